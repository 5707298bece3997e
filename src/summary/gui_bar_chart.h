#pragma once
// A bar chart the program paints itself: a title, a value axis with round
// ticks and grid lines (and a zero line when bars go below zero), a label
// under each category, the bars of each set side by side or stacked, and a
// legend below or beside the bars.  The figures are set once per fill; the
// texts are laid out then, so a paint only places rectangles and texts.

#include "summary/chart_axis.h"

#include <QColor>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

namespace vx {

// One set of bars: its name in the legend and a value per category.
struct ChartSet {
    QString label;
    std::vector<double> values;
    bool operator==(const ChartSet&) const = default;
};

// The colours a chart paints with: its background, its texts, its grid and
// frame lines, and the bars of each set (the list repeats when there are
// more sets than colours).
struct ChartColours {
    QColor background = Qt::white;
    QColor text = Qt::black;
    QColor grid = Qt::gray;
    std::vector<QColor> sets{QColor(0x00, 0x72, 0xB2)};
};

class BarChart : public QWidget {
    Q_OBJECT
  public:
    enum class Mode { SideBySide, Stacked };

    explicit BarChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The figures: categories along the bottom, and for each set one value
    // per category (missing values count as zero).  Where the labels would
    // run into each other the short ones are drawn ("J" for "Jan"), when
    // given; where those would too, every second (third, ...) label.
    void setData(Mode mode, const QStringList& categories, std::vector<ChartSet> sets,
                 const QStringList& shortCategories = {});
    void setLegendVisible(bool shown);
    // Qt::AlignBottom (the default) or Qt::AlignRight.
    void setLegendAlignment(Qt::Alignment alignment);
    void setColours(ChartColours colours);

    QString title() const { return title_; }
    bool stacked() const { return mode_ == Mode::Stacked; }
    const QStringList& categories() const { return categories_; }
    const std::vector<ChartSet>& series() const { return sets_; }
    const ValueTicks& ticks() const { return ticks_; }
    bool legendVisible() const { return legendShown_; }
    const ChartColours& colours() const { return colours_; }
    QColor setColour(size_t set) const;
    // Grows by one each time figures are set.
    quint64 dataVersion() const { return dataVersion_; }

    // Where the chart, drawn into a rectangle of the given size, puts the
    // bars' area, the legend (empty when hidden) and the bar (or stacked
    // part) of one set in one category.
    QRectF plotArea(const QSizeF& size) const;
    QRectF legendArea(const QSizeF& size) const;
    QRectF barRect(const QSizeF& size, size_t set, int category) const;
    // Where the labels under the bars are drawn, left to right: only those
    // shown.
    std::vector<QRectF> categoryLabelRects(const QSizeF& size) const;

    // Paints the chart into (0, 0, size) of the painter's coordinates; a
    // scaled painter draws it at another scale (the printout).
    void paintChart(QPainter& p, const QSizeF& size) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Layout {
        QRectF plot;
        QRectF legend;
        QPointF titleAt;
        double legendRowHeight = 0;
        double marker = 0; // the side of a legend entry's colour square
    };
    Layout layoutFor(const QSizeF& size) const;
    double legendRowHeight() const; // beside the bars
    double yOf(const QRectF& plot, double value) const;
    QRectF barIn(const QRectF& plot, size_t set, int category) const;
    // The labels under the bars in a plot area: the text, and where.
    std::vector<std::pair<const QStaticText*, QRectF>> categoryLabelsIn(const QRectF& plot) const;
    // The top left of each legend entry, in a legend area at that place.
    std::vector<QPointF> legendPlaces(const QRectF& legend, double marker) const;
    void shapeTexts();
    void shapeTicks();

    Mode mode_ = Mode::SideBySide;
    QString title_;
    QStringList categories_;
    std::vector<ChartSet> sets_;
    std::vector<std::vector<BarSpan>> spans_; // stacked parts
    ValueTicks ticks_;
    bool legendShown_ = true;
    Qt::Alignment legendAlignment_ = Qt::AlignBottom;
    ChartColours colours_;
    quint64 dataVersion_ = 0;

    // The texts laid out once for the fonts below.
    QFont labelFont_;
    QStaticText titleText_;
    std::vector<QStaticText> tickTexts_;
    QStringList shortCategories_;
    std::vector<QStaticText> categoryTexts_;
    std::vector<QStaticText> shortTexts_;
    std::vector<QStaticText> legendTexts_;
    double labelHeight_ = 0;
    double tickWidth_ = 0;
};

} // namespace vx
