/*
 * Turns categories and sets of values into a painted bar chart. Setting the figures first fixes
 * the stacked spans and the axis ticks, then lays out the texts and asks for a repaint. Positions
 * are not stored: the layout is worked out from the size given and the measured texts, and bars,
 * labels and legend are placed inside it, so painting and the position queries agree. The painting
 * takes its painter and size from the caller, so screen and printout share one path. A font change
 * lays the texts out again, since their widths decide where the plot begins.
 */
#include "summary/gui_bar_chart.h"

#include "platform/gui_window_role.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr double Margin = 4;     // between the frame and everything inside
constexpr double Pad = 6;        // between the title, the bars and the legend
constexpr double LabelGap = 4;   // between an axis and its labels
constexpr double BarShare = 0.5; // of a category's width taken by its bars
constexpr double LegendGap = 14; // between two entries of a legend row
constexpr int TicksWanted = 5;

// Plain text keeps a name containing something like "<b>" from being read as markup. Preparing
// with the font makes size() measure for that font, so the text has to be painted with the same
// one.
QStaticText shaped(const QString& text, const QFont& font) {
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.prepare(QTransform(), font);
    return t;
}

// The font in pixels: the chart keeps its proportions on a printer, whose
// points are many more pixels than the screen's.
QFont inPixels(const QFont& f) {
    QFont out = f;
    // QFontInfo gives the pixel size even when the font was set in points. Qt refuses a pixel size
    // of zero or less, hence the floor of 1.
    out.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
    return out;
}

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    // The chart paints all of itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleRole(this, QAccessible::Chart);
    // Sets the label font and height before any layout is asked for, even if no figures ever
    // arrive.
    shapeTexts();
}

void BarChart::setTitle(const QString& title) {
    title_ = title;
    titleText_ = shaped(title_, labelFont_);
    update();
}

void BarChart::setData(Mode mode, const QStringList& categories, std::vector<ChartSet> sets,
                       const QStringList& shortCategories) {
    mode_ = mode;
    categories_ = categories;
    // Long and short labels share one index, so a short list of another length is dropped as a
    // whole.
    shortCategories_ =
        shortCategories.size() == categories.size() ? shortCategories : QStringList();
    sets_ = std::move(sets);
    std::vector<std::vector<double>> values;
    values.reserve(sets_.size());
    for (ChartSet& s : sets_) {
        // Makes the number of values match the categories: with 12 categories and 10 values the
        // last two become 0, and surplus values are cut. barIn relies on this when it indexes by
        // category.
        s.values.resize(size_t(categories_.size()), 0.0);
        values.push_back(s.values);
    }
    // Side by side bars start at zero and need no spans; barIn reads spans_ only when stacked.
    spans_ = stacked() ? stackSpans(values) : std::vector<std::vector<BarSpan>>();
    const ValueRange range = barRange(values, stacked());
    ticks_ = niceTicks(range.low, range.high, TicksWanted);
    ++dataVersion_;
    // Has to come after the sets and ticks are in place, because it shapes the legend and tick
    // texts from them.
    shapeTexts();
    update();
}

void BarChart::setLegendVisible(bool shown) {
    legendShown_ = shown;
    update();
}

void BarChart::setLegendAlignment(Qt::Alignment alignment) {
    legendAlignment_ = alignment;
    update();
}

void BarChart::setColours(ChartColours colours) {
    // setColour takes the set's number modulo the list size, so the list must hold at least one
    // colour.
    if (colours.sets.empty())
        colours.sets.push_back(colours.text);
    colours_ = std::move(colours);
    update();
}

QColor BarChart::setColour(size_t set) const {
    return colours_.sets[set % colours_.sets.size()];
}

// Measures everything with one font, so the font comes first. Clearing the vectors invalidates the
// text pointers that categoryLabelsIn handed out earlier.
void BarChart::shapeTexts() {
    labelFont_ = inPixels(font());
    labelHeight_ = QFontMetricsF(labelFont_).height();
    titleText_ = shaped(title_, labelFont_);
    categoryTexts_.clear();
    for (const QString& c : categories_)
        categoryTexts_.push_back(shaped(c, labelFont_));
    shortTexts_.clear();
    for (const QString& c : shortCategories_)
        shortTexts_.push_back(shaped(c, labelFont_));
    legendTexts_.clear();
    for (const ChartSet& s : sets_)
        legendTexts_.push_back(shaped(s.label, labelFont_));
    shapeTicks();
}

// Also finds the widest tick text, which layoutFor uses to place the left edge of the plot.
void BarChart::shapeTicks() {
    tickTexts_.clear();
    tickWidth_ = 0;
    for (int i = 0; i < ticks_.count; ++i) {
        double v = ticks_.min + i * ticks_.step;
        // Adding up steps can leave the zero tick at something like -1e-15, which "%.0f" would
        // print with a minus sign.
        if (std::abs(v) < ticks_.step / 2)
            v = 0; // never "-0"
        tickTexts_.push_back(shaped(QString::asprintf("%.0f", v), labelFont_));
        tickWidth_ = std::max(tickWidth_, tickTexts_.back().size().width());
    }
}

// Works inwards from the borders: the title takes from the top, the legend from the right or the
// bottom, then the category labels and tick texts take their strips. What remains is the plot.
BarChart::Layout BarChart::layoutFor(const QSizeF& size) const {
    Layout l;
    const double w = size.width(), h = size.height();
    double top = Margin + Pad;
    if (!title_.isEmpty()) {
        const QSizeF t = titleText_.size();
        l.titleAt = QPointF((w - t.width()) / 2, top);
        top += t.height() + Pad;
    }
    double right = w - Margin - Pad;
    double bottom = h - Margin - Pad;
    l.marker = std::round(labelHeight_ * 0.7);
    // Beside the bars the entries stand a little apart, as list entries.
    l.legendRowHeight = legendAlignment_ & Qt::AlignRight ? legendRowHeight() : labelHeight_;
    if (legendShown_ && !sets_.empty()) {
        if (legendAlignment_ & Qt::AlignRight) {
            double widest = 0;
            for (const QStaticText& t : legendTexts_)
                widest = std::max(widest, l.marker + LabelGap + t.size().width());
            const double height = double(sets_.size()) * l.legendRowHeight;
            // Centred in the height left over; a legend taller than that starts at the top instead
            // of sliding up over the title.
            l.legend = QRectF(right - widest, top + std::max(0.0, (bottom - top - height) / 2),
                              widest, height);
            right -= widest + 2 * Pad;
        } else {
            // As many rows as the entries need at this width.
            const double room = w - 2 * (Margin + Pad);
            // A trial run at y = 0 to learn the height: the last entry's y plus one row. Two rows
            // of 15 put the last entry at 15, giving 30. There is a last entry because sets_ is
            // not empty here.
            const std::vector<QPointF> at =
                legendPlaces(QRectF(Margin + Pad, 0, room, 0), l.marker);
            const double height = at.back().y() + l.legendRowHeight;
            l.legend = QRectF(Margin + Pad, bottom - height, room, height);
            bottom -= height + 2 * Pad;
        }
    }
    bottom -= labelHeight_ + LabelGap;
    const double left = Margin + Pad + tickWidth_ + LabelGap;
    // At least 1 by 1, so that a tiny widget gives no negative plot and no category width of zero
    // to divide by.
    l.plot = QRectF(left, top, std::max(1.0, right - left), std::max(1.0, bottom - top));
    return l;
}

QRectF BarChart::plotArea(const QSizeF& size) const {
    return layoutFor(size).plot;
}

QRectF BarChart::legendArea(const QSizeF& size) const {
    return layoutFor(size).legend;
}

double BarChart::legendRowHeight() const {
    return std::round(labelHeight_ * 1.5);
}

// Values grow upwards while y grows downwards. With ticks from 0 to 100 and a plot 100 high ending
// at y = 200, the value 25 lies at 175.
double BarChart::yOf(const QRectF& plot, double value) const {
    const double span = ticks_.max - ticks_.min;
    return plot.bottom() - (value - ticks_.min) / span * plot.height();
}

QRectF BarChart::barRect(const QSizeF& size, size_t set, int category) const {
    return barIn(layoutFor(size).plot, set, category);
}

// Takes the plot ready-made, so a paint works out the layout once and not again for each bar.
QRectF BarChart::barIn(const QRectF& plot, size_t set, int category) const {
    if (set >= sets_.size() || category < 0 || category >= categories_.size())
        return {};
    const double cw = plot.width() / double(categories_.size());
    const double group = cw * BarShare;
    // Half of the unused share goes on either side of the group. A plot 240 wide with 4 categories
    // gives 60 each, a group of 30 and 15 of air left and right; with three sets side by side, set
    // 1 of category 2 starts at 120 + 15 + 10 = 145.
    double x = plot.left() + category * cw + (cw - group) / 2;
    double width = group, from = 0, to = 0;
    if (stacked()) {
        from = spans_[set][size_t(category)].from;
        to = spans_[set][size_t(category)].to;
    } else {
        width = group / double(sets_.size());
        x += double(set) * width;
        to = sets_[set].values[size_t(category)];
    }
    const double y1 = yOf(plot, from), y2 = yOf(plot, to);
    // A value below zero ends lower than it starts, so the upper edge is the smaller y of the two.
    return QRectF(x, std::min(y1, y2), width, std::abs(y1 - y2));
}

// The pointers lead into categoryTexts_ or shortTexts_ and hold until the texts are shaped again.
std::vector<std::pair<const QStaticText*, QRectF>>
BarChart::categoryLabelsIn(const QRectF& plot) const {
    std::vector<std::pair<const QStaticText*, QRectF>> out;
    const int n = int(std::min(size_t(categories_.size()), categoryTexts_.size()));
    if (n == 0)
        return out;
    const double cw = plot.width() / n;
    // Two neighbours stand at least a space apart: each label is centred
    // under its category, so the widest one plus a space must fit in the
    // distance from one shown label to the next.
    const double space = std::ceil(QFontMetricsF(labelFont_).horizontalAdvance(QLatin1Char(' ')));
    auto widest = [](const std::vector<QStaticText>& texts) {
        double w = 0;
        for (const QStaticText& t : texts)
            w = std::max(w, t.size().width());
        return w;
    };
    const std::vector<QStaticText>* texts = &categoryTexts_;
    double need = widest(categoryTexts_) + space;
    if (need > cw && !shortTexts_.empty()) {
        texts = &shortTexts_;
        need = widest(shortTexts_) + space;
    }
    // When only some fit, the last category (the newest year) keeps its label.
    const int every = std::max(1, int(std::ceil(need / cw - 1e-9)));
    // Starting at the remainder makes the steps end on the last category: 10 categories in steps
    // of 2 show 1, 3, 5, 7 and 9, counted from 0.
    for (int c = (n - 1) % every; c < n; c += every) {
        const QSizeF t = (*texts)[size_t(c)].size();
        out.emplace_back(
            &(*texts)[size_t(c)],
            QRectF(QPointF(plot.left() + (c + 0.5) * cw - t.width() / 2, plot.bottom() + LabelGap),
                   t));
    }
    return out;
}

std::vector<QRectF> BarChart::categoryLabelRects(const QSizeF& size) const {
    std::vector<QRectF> out;
    for (const auto& label : categoryLabelsIn(layoutFor(size).plot))
        out.push_back(label.second);
    return out;
}

std::vector<QPointF> BarChart::legendPlaces(const QRectF& legend, double marker) const {
    std::vector<QPointF> at(legendTexts_.size());
    if (legendAlignment_ & Qt::AlignRight) {
        for (size_t s = 0; s < at.size(); ++s)
            at[s] = QPointF(legend.left(), legend.top() + double(s) * legendRowHeight());
        return at;
    }
    // Rows filled left to right as far as the width allows, each centred.
    size_t first = 0;
    double y = legend.top();
    while (first < at.size()) {
        size_t end = first;
        double width = 0;
        while (end < at.size()) {
            const double item = marker + LabelGap + legendTexts_[end].size().width();
            // The first entry of a row is accepted even when it is too wide; otherwise the row
            // would stay empty and the outer loop would not advance.
            if (end > first && width + item > legend.width())
                break;
            at[end] = QPointF(width, y);
            width += item + LegendGap;
            ++end;
        }
        // The x values so far count from 0 and the width includes a gap after the last entry.
        // Entries of 50 and 60 add up to 138, less 14 is 124, so in a legend 200 wide the row
        // starts 38 in.
        const double left = legend.left() + (legend.width() - (width - LegendGap)) / 2;
        for (size_t s = first; s < end; ++s)
            at[s].rx() += left;
        first = end;
        // The same row height as layoutFor reserves for a legend below the bars; the two must
        // change together.
        y += labelHeight_;
    }
    return at;
}

void BarChart::paintChart(QPainter& p, const QSizeF& size) const {
    const Layout l = layoutFor(size);
    const QRectF& plot = l.plot;
    p.save();
    // Upright rectangles and straight lines: no antialiasing needed.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Fills the whole area, as the opaque paint attribute demands: Qt does not clear the widget
    // beforehand.
    p.fillRect(QRectF(QPointF(0, 0), size), colours_.background);
    p.setPen(QPen(colours_.grid, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));

    // Grid: a line at every tick and at every border between categories.
    const int n = int(categories_.size());
    const double cw = n > 0 ? plot.width() / n : plot.width();
    for (int i = 0; i < ticks_.count; ++i) {
        const double y = yOf(plot, ticks_.min + i * ticks_.step);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (int c = 0; c <= n; ++c) {
        const double x = plot.left() + c * cw;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    // Bars, each framed in the background colour so that neighbours and
    // stacked parts stay apart.
    p.setPen(QPen(colours_.background, 1));
    for (size_t s = 0; s < sets_.size(); ++s) {
        p.setBrush(setColour(s));
        for (int c = 0; c < n; ++c) {
            const QRectF r = barIn(plot, s, c);
            // An empty bar would still get its frame, a line in the background colour across the
            // grid.
            if (r.height() > 0)
                p.drawRect(r);
        }
    }
    p.setBrush(Qt::NoBrush);
    // Drawn after the bars so that their frames do not cover it.
    if (ticks_.min < 0) {
        p.setPen(QPen(colours_.text, 1));
        const double y = yOf(plot, 0);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    p.setPen(colours_.text);
    p.setFont(labelFont_);
    if (!title_.isEmpty())
        p.drawStaticText(l.titleAt, titleText_);
    for (size_t i = 0; i < tickTexts_.size(); ++i) {
        const QSizeF t = tickTexts_[i].size();
        const double y = yOf(plot, ticks_.min + double(i) * ticks_.step);
        p.drawStaticText(QPointF(plot.left() - LabelGap - t.width(), y - t.height() / 2),
                         tickTexts_[i]);
    }
    for (const auto& [text, at] : categoryLabelsIn(plot))
        p.drawStaticText(at.topLeft(), *text);

    if (!l.legend.isEmpty()) {
        const std::vector<QPointF> at = legendPlaces(l.legend, l.marker);
        for (size_t s = 0; s < at.size(); ++s) {
            const double markerTop = at[s].y() + (labelHeight_ - l.marker) / 2;
            p.fillRect(QRectF(at[s].x(), markerTop, l.marker, l.marker), setColour(s));
            p.drawStaticText(QPointF(at[s].x() + l.marker + LabelGap, at[s].y()), legendTexts_[s]);
        }
    }
    p.restore();
}

// The focus frame is painted here and not in paintChart, which keeps it off the printout.
void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintChart(p, QSizeF(size()));
    if (hasFocus()) {
        // Where the keyboard is: the palette's highlight round the chart.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
    }
}

void BarChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        shapeTexts();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vx
