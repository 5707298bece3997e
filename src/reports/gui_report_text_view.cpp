/*
 * Splits a report text once into a table of lines, then paints, selects, copies and hit-tests by
 * looking lines up in that table. A table entry holds two offsets: where the line starts in the
 * stored text, and where it starts in the text a screen reader gets, in which a CR LF counts as
 * one character. Keys and mouse points become a line and column, which are clamped to the table
 * and kept in anchor_ and cursor_. The accessible object converts the same positions to and from
 * reader offsets. The vertical scroll bar counts lines, the horizontal one pixels.
 */
#include "reports/gui_report_text_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The report text for a screen reader: read-only text with a caret and one
// selection, every range computed from the view's lines when it is asked for.
class ReportTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // The role is editable text, the role for text with a caret; state() adds readOnly, which
    // tells a reader that it cannot be changed.
    explicit ReportTextAccessible(ReportTextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    // The fallback name applies only while the widget has no accessible name of its own.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && view()->accessibleName().isEmpty())
            return QStringLiteral("Report text");
        return QAccessibleWidget::text(t);
    }
    // The text interface is a second base class, so the cast must come before the pointer turns
    // into void*: it moves the pointer to that base, and without it the caller would read the
    // wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int selectionIndex, int* start, int* end) const override {
        *start = *end = 0;
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        // The anchor lies after the cursor when the selection was made backwards, while the
        // interface wants start before end.
        const qsizetype anchor = view()->readerOffset(view()->anchorPosition());
        const qsizetype cursor = view()->readerOffset(view()->cursorPosition());
        *start = int(std::min(anchor, cursor));
        *end = int(std::max(anchor, cursor));
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    // The view holds a single selection, so adding one replaces the one that is there.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection onto the cursor, which leaves the caret where it was.
    void removeSelection(int) override {
        const ReportTextView::Pos c = view()->cursorPosition();
        view()->setSelection(c, c);
    }
    // The start becomes the anchor and the end the cursor. Offsets outside the text are pulled in
    // by readerPosition, so they need no check here.
    void setSelection(int, int start, int end) override {
        view()->setSelection(view()->readerPosition(start), view()->readerPosition(end));
    }
    int cursorPosition() const override {
        return int(view()->readerOffset(view()->cursorPosition()));
    }
    void setCursorPosition(int position) override {
        const ReportTextView::Pos p = view()->readerPosition(position);
        view()->setSelection(p, p);
        // setSelection does not scroll, so the new caret position has to be brought into sight
        // separately.
        view()->showPosition(p);
    }
    QString text(int start, int end) const override { return view()->readerText(start, end); }
    int characterCount() const override { return int(view()->readerLength()); }
    // cellRect answers in viewport coordinates and the interface needs screen coordinates. An
    // offset scrolled out of sight gives a rectangle outside the viewport.
    QRect characterRect(int offset) const override {
        const QRect cell = view()->cellRect(view()->readerPosition(offset));
        return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        // The test comes first because positionAt gives some position for every point, even one
        // far outside the view.
        if (!view()->viewport()->rect().contains(local))
            return -1;
        return int(view()->readerOffset(view()->positionAt(local)));
    }
    void scrollToSubstring(int start, int) override {
        view()->showPosition(view()->readerPosition(start));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

    // Lines and words are found from the lines themselves, never from a copy
    // of the whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        const auto [a, b] = boundaries(offset, type);
        *start = int(a);
        *end = int(b);
        return view()->readerText(a, b);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        // The unit before is the one holding the character just before the current unit. In "ab
        // cd" the word at offset 4 is [3, 5), so offset 2 is looked up and gives "ab " as [0, 3).
        // A current unit that starts at 0 has nothing before it, which is answered with -1 for
        // both ends.
        const qsizetype at = boundaries(offset, type).first;
        if (at <= 0 || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return QString();
        }
        return textAtOffset(int(at - 1), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        // Units are half-open, so the end of the current one is the first offset of the next. An
        // end at the length of the text means there is no next unit.
        const qsizetype at = boundaries(offset, type).second;
        if (at >= view()->readerLength() || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return QString();
        }
        return textAtOffset(int(at), type, start, end);
    }

  private:
    // The cast holds because reportTextFactory creates this object only when the class name of the
    // view has matched.
    ReportTextView* view() const { return static_cast<ReportTextView*>(widget()); }

    // The unit around an offset: [first, second).  A line takes its line
    // feed with it.
    std::pair<qsizetype, qsizetype> boundaries(qsizetype offset,
                                               QAccessible::TextBoundaryType type) const {
        const qsizetype length = view()->readerLength();
        // The length itself stays a valid offset: it is the caret position after the last
        // character.
        offset = std::clamp<qsizetype>(offset, 0, length);
        if (type == QAccessible::NoBoundary || length == 0)
            return {0, length};
        // At the very end of the text this gives an empty range, as there is no character to
        // return.
        if (type == QAccessible::CharBoundary)
            return {offset, std::min(offset + 1, length)};
        const ReportTextView::Pos p = view()->readerPosition(offset);
        const qsizetype lineStart = view()->readerOffset({p.line, 0});
        const QString line = view()->line(p.line);
        // The + 1 takes in the line feed, and the minimum removes it again for the last line,
        // which has none. For "ab" and "cd" the length is 5, and the lines are [0, 3) and [3, 5).
        const qsizetype lineEnd = std::min(lineStart + line.size() + 1, length);
        // Sentence and paragraph requests are answered with the line as well.
        if (type != QAccessible::WordBoundary)
            return {lineStart, lineEnd};
        // A word is a run of non-blanks with the blanks after it.
        int a = std::min<int>(p.column, int(line.size()));
        while (a > 0 && line[a - 1] != QLatin1Char(' '))
            --a;
        int b = a;
        while (b < line.size() && line[b] != QLatin1Char(' '))
            ++b;
        while (b < line.size() && line[b] == QLatin1Char(' '))
            ++b;
        // A word that reaches the end of its line takes the line feed too, so that the next unit
        // starts on the next line. In "ab cd", followed by another line, the word at offset 3 is
        // [3, 6).
        if (b == line.size())
            return {lineStart + a, lineEnd};
        return {lineStart + a, lineStart + b};
    }
};

// Qt asks with a class name, which includes the namespace. A null answer leaves the object to the
// other factories, so this must answer for no other class.
QAccessibleInterface* reportTextFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("vx::ReportTextView") && object && object->isWidgetType())
        return new ReportTextAccessible(static_cast<ReportTextView*>(object));
    return nullptr;
}

} // namespace

ReportTextView::ReportTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A static local is initialised once, so the factory is installed with the first view and not
    // again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(reportTextFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the bar always there, the viewport keeps its width whether or not the text fits in its
    // height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent draws only text, selection and caret. It relies on Qt having filled the viewport
    // with the base colour first; without that, old text would show through.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    updateMetrics();
}

// Builds the line table in one pass. "AB", CR LF, "C" gives two lines: the first starts at 0 in
// both texts with length 2, the second at 4 in the stored text and at 3 in the reader's.
void ReportTextView::setText(const QString& text) {
    text_ = text;
    lines_.clear();
    longest_ = 0;
    const QChar* chars = text_.constData();
    const qsizetype n = text_.size();
    qsizetype start = 0;
    qsizetype reader = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (chars[i] != QLatin1Char('\n'))
            continue;
        qsizetype end = i;
        // Only a CR directly before the line feed is dropped. The end > start test keeps an empty
        // first line from reading the character before the text.
        if (end > start && chars[end - 1] == QLatin1Char('\r'))
            --end;
        lines_.push_back({start, reader, int(end - start)});
        longest_ = std::max(longest_, int(end - start));
        // The line's characters plus one line feed, whether the stored break is one character or
        // two.
        reader += end - start + 1;
        start = i + 1;
    }
    // A text that ends in a line break has start == n here and gets no extra empty line; an empty
    // text gets no lines at all.
    if (start < n) {
        lines_.push_back({start, reader, int(n - start)});
        longest_ = std::max(longest_, int(n - start));
    }
    // The old positions may lie beyond the new lines, and paintEvent and the key handler use them
    // as indexes, so they go back to the start together with the table.
    anchor_ = cursor_ = Pos{};
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

qsizetype ReportTextView::readerLength() const {
    if (lines_.empty())
        return 0;
    // The last line's end is the length of the whole text, as no line feed follows it.
    return lines_.back().reader + lines_.back().length;
}

qsizetype ReportTextView::readerOffset(Pos p) const {
    if (lines_.empty())
        return 0;
    p = clamped(p);
    return lines_[size_t(p.line)].reader + p.column;
}

ReportTextView::Pos ReportTextView::readerPosition(qsizetype offset) const {
    if (lines_.empty() || offset <= 0)
        return Pos{};
    // The last line that starts at or before the offset; an offset on a
    // line feed stands at the end of its line.
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                        [](qsizetype o, const Line& l) { return o < l.reader; });
    // There is a line before "after": the first line starts at 0 and the offset is above 0 here.
    const Line& l = *(after - 1);
    // An offset past the end of the text lands on the last line with too large a column, which
    // clamped cuts to the line's length.
    return clamped(Pos{int(after - lines_.begin()) - 1, int(offset - l.reader)});
}

// Joins only the lines that the range touches. With lines "AB" and "C", the range 1 to 4 takes
// "B", adds a line feed and takes "C".
QString ReportTextView::readerText(qsizetype from, qsizetype to) const {
    const qsizetype length = readerLength();
    from = std::clamp<qsizetype>(from, 0, length);
    // The lower bound is from, so a reversed range comes out empty instead of with a negative
    // length.
    to = std::clamp<qsizetype>(to, from, length);
    QString out;
    if (from == to)
        return out;
    out.reserve(to - from);
    const Pos first = readerPosition(from);
    for (int i = first.line; i < lineCount(); ++i) {
        const Line& l = lines_[size_t(i)];
        const qsizetype a = std::max(from, l.reader);
        const qsizetype lineEnd = l.reader + l.length;
        out += lineView(i).mid(a - l.reader, std::min(to, lineEnd) - a);
        if (to <= lineEnd)
            break;
        out += QLatin1Char('\n');
        if (to == lineEnd + 1)
            break;
    }
    return out;
}

QRect ReportTextView::cellRect(Pos p) const {
    p = clamped(p);
    const double x = margin_ - horizontalScrollBar()->value() + p.column * charWidth_;
    // Rows are counted from the top line in sight, so a position above it gets a negative top.
    // paintEvent places its lines by the same formula, and the two must agree.
    const int top = margin_ + (p.line - firstVisibleLine()) * lineHeight_;
    return QRect(int(std::floor(x)), top, std::max(1, int(std::ceil(charWidth_))), lineHeight_);
}

void ReportTextView::tellReaderCursor() const {
    if (!QAccessible::isActive())
        return;
    // The accessibility events take a non-const object, though nothing in the view is changed
    // here.
    auto* self = const_cast<ReportTextView*>(this);
    // A selection is announced by its ordered ends, which do not show which end the caret is at;
    // the cursor event that follows does.
    if (hasSelection()) {
        const qsizetype anchor = readerOffset(anchor_);
        const qsizetype cursor = readerOffset(cursor_);
        QAccessibleTextSelectionEvent selection(self, int(std::min(anchor, cursor)),
                                                int(std::max(anchor, cursor)));
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent moved(self, int(readerOffset(cursor_)));
    QAccessible::updateAccessibility(&moved);
}

// Does not check the index, and the result points into text_, so it is good only until the next
// setText. line() is the checked, copying form.
QStringView ReportTextView::lineView(int i) const {
    const Line& l = lines_[size_t(i)];
    return QStringView(text_).mid(l.start, l.length);
}

QString ReportTextView::line(int i) const {
    if (i < 0 || i >= lineCount())
        return QString();
    return lineView(i).toString();
}

int ReportTextView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

int ReportTextView::visibleLineCount() const {
    return std::max(1, (viewport()->height() - margin_) / lineHeight_);
}

void ReportTextView::updateMetrics() {
    const QFontMetricsF fm(font());
    // One width stands for all characters: columns are placed by multiplication, which is right
    // only for a fixed-pitch font. The fraction is kept, since rounding would add up along a long
    // line.
    charWidth_ = fm.horizontalAdvance(QLatin1Char('M'));
    // positionAt divides by this width, and visibleLineCount by the height below, so neither may
    // be zero.
    if (charWidth_ <= 0)
        charWidth_ = 8;
    lineHeight_ = std::max(1, int(std::ceil(fm.lineSpacing())));
    ascent_ = int(std::ceil(fm.ascent()));
}

void ReportTextView::updateScrollBars() {
    const int visible = visibleLineCount();
    QScrollBar* v = verticalScrollBar();
    // The highest value puts the last line at the bottom of the view: 100 lines with 10 in sight
    // give 0 to 90. A text that fits gives 0 to 0.
    v->setRange(0, std::max(0, lineCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    // In pixels: 80 characters of width 8 and two margins of 3 make 646, so a viewport 400 wide
    // can scroll by 246.
    const int contentWidth = int(std::ceil(longest_ * charWidth_)) + 2 * margin_;
    h->setRange(0, std::max(0, contentWidth - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, int(charWidth_)));
}

void ReportTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The metrics must be renewed before the scroll bars, whose ranges are computed from them.
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

void ReportTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void ReportTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ReportTextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const int first = firstVisibleLine();
    // The rows past the whole ones cover a line cut off at the bottom edge. Without any lines,
    // last is -1 and the loop does not run.
    const int last = std::min(lineCount() - 1, first + visibleLineCount() + 1);
    const double x0 = margin_ - horizontalScrollBar()->value();
    const Pos from = std::min(anchor_, cursor_);
    const Pos to = std::max(anchor_, cursor_);
    for (int i = first; i <= last; ++i) {
        const int top = margin_ + (i - first) * lineHeight_;
        const QStringView text = lineView(i);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPointF(x0, top + ascent_), text.toString());
        if (from == to || i < from.line || i > to.line)
            continue;
        // The selected part of the line, drawn over the plain text; a line
        // break inside the selection shows as one more character cell.
        const int c0 = i == from.line ? from.column : 0;
        const int c1 = i == to.line ? to.column : int(text.size()) + 1;
        // A selection that ends at column 0 of a line covers nothing on it, so no highlight is
        // drawn there.
        if (c1 <= c0)
            continue;
        // On a line of 5 characters selected from column 3 onwards into the next line, c1 is 6, so
        // three cells are filled: two characters and the line break.
        const QRectF r(x0 + c0 * charWidth_, top, (c1 - c0) * charWidth_, lineHeight_);
        p.fillRect(r, pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::HighlightedText));
        // The cell of the line break has no character in the text, so the drawn part stops at the
        // line's length.
        const int visibleEnd = std::min<int>(c1, int(text.size()));
        if (visibleEnd > c0)
            p.drawText(QPointF(r.left(), top + ascent_), text.mid(c0, visibleEnd - c0).toString());
    }
    if (hasFocus() && lineCount() > 0 && cursor_.line >= first && cursor_.line <= last) {
        const int top = margin_ + (cursor_.line - first) * lineHeight_;
        const double x = x0 + cursor_.column * charWidth_;
        p.setPen(pal.color(QPalette::Text));
        p.drawLine(QPointF(x, top), QPointF(x, top + lineHeight_ - 1));
    }
}

// A column equal to the line's length is allowed: it is the caret's place after the last
// character. The line is settled first, because its length limits the column.
ReportTextView::Pos ReportTextView::clamped(Pos p) const {
    if (lines_.empty())
        return Pos{};
    p.line = std::clamp(p.line, 0, lineCount() - 1);
    p.column = std::clamp(p.column, 0, lines_[size_t(p.line)].length);
    return p;
}

ReportTextView::Pos ReportTextView::positionAt(const QPoint& pt) const {
    Pos p;
    // Rounds down, not towards zero, so a point above the text gives a negative row and a drag
    // past the top edge reaches the lines above.
    const int row = int(std::floor(double(pt.y() - margin_) / lineHeight_));
    p.line = firstVisibleLine() + row;
    const double x = pt.x() - margin_ + horizontalScrollBar()->value();
    // Rounds to the nearest gap between characters: with a width of 8, x = 13 is 1.6 cells and
    // gives column 2.
    p.column = int(std::lround(x / charWidth_));
    // A point below the last line means the end of the text, whatever its x.
    if (p.line >= lineCount() && lineCount() > 0)
        return Pos{lineCount() - 1, lines_.back().length};
    if (p.line < 0)
        return Pos{};
    return clamped(p);
}

QString ReportTextView::selectedText() const {
    if (!hasSelection())
        return QString();
    const Pos from = std::min(anchor_, cursor_);
    const Pos to = std::max(anchor_, cursor_);
    QString out;
    for (int i = from.line; i <= to.line; ++i) {
        const QStringView text = lineView(i);
        const int c0 = i == from.line ? from.column : 0;
        const int c1 = i == to.line ? to.column : int(text.size());
        // The lines are cut from the table, without their breaks, so a stored CR LF comes out as
        // the single line feed added below.
        out += text.mid(c0, std::max(0, c1 - c0));
        if (i < to.line)
            out += QLatin1Char('\n');
    }
    return out;
}

void ReportTextView::setSelection(Pos anchor, Pos cursor) {
    anchor_ = clamped(anchor);
    cursor_ = clamped(cursor);
    viewport()->update();
    tellReaderCursor();
}

void ReportTextView::selectAll() {
    if (lines_.empty())
        return;
    setSelection(Pos{}, Pos{lineCount() - 1, lines_.back().length});
}

void ReportTextView::copy() const {
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void ReportTextView::ensureVisible(Pos p) {
    QScrollBar* v = verticalScrollBar();
    if (p.line < v->value())
        v->setValue(p.line);
    else if (p.line >= v->value() + visibleLineCount())
        v->setValue(p.line - visibleLineCount() + 1);
    QScrollBar* h = horizontalScrollBar();
    const int x = int(p.column * charWidth_);
    // Leaves space for both margins and one character, so that the character at the caret is in
    // sight as well.
    const int room = viewport()->width() - 2 * margin_ - int(charWidth_);
    if (x < h->value())
        h->setValue(x);
    else if (x > h->value() + room)
        h->setValue(x - room);
}

void ReportTextView::moveCursor(Pos to, bool extend) {
    cursor_ = clamped(to);
    // Without extend the anchor follows the cursor, which drops any selection.
    if (!extend)
        anchor_ = cursor_;
    ensureVisible(cursor_);
    viewport()->update();
    tellReaderCursor();
}

void ReportTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // The cases below index lines_ by the cursor, so they need at least one line.
    if (lines_.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The cases below may push the line out of range, as Up does on the first line; moveCursor
    // clamps it. The column is cut on a shorter line and not remembered: passing a line of 10
    // characters from column 40 leaves the caret at 10.
    Pos p = cursor_;
    const int page = visibleLineCount();
    switch (event->key()) {
    case Qt::Key_Left:
        if (p.column > 0)
            --p.column;
        else if (p.line > 0)
            p = Pos{p.line - 1, lines_[size_t(p.line - 1)].length};
        break;
    case Qt::Key_Right:
        if (p.column < lines_[size_t(p.line)].length)
            ++p.column;
        else if (p.line + 1 < lineCount())
            p = Pos{p.line + 1, 0};
        break;
    case Qt::Key_Up:
        --p.line;
        break;
    case Qt::Key_Down:
        ++p.line;
        break;
    case Qt::Key_PageUp:
        p.line -= page;
        // The bar moves by the same number of lines as the caret, so the caret keeps its row in
        // the view except near the ends of the text.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
        break;
    case Qt::Key_PageDown:
        p.line += page;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        break;
    case Qt::Key_Home:
        p = ctrl ? Pos{} : Pos{p.line, 0};
        break;
    case Qt::Key_End:
        p = ctrl ? Pos{lineCount() - 1, lines_.back().length}
                 : Pos{p.line, lines_[size_t(p.line)].length};
        break;
    default:
        // Keys not handled here go to the base class, and the caret stays.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveCursor(p, extend);
    event->accept();
}

void ReportTextView::mousePressEvent(QMouseEvent* event) {
    // Only the left button moves the caret. A right click keeps the selection, so the context menu
    // can copy it.
    if (event->button() == Qt::LeftButton) {
        const Pos p = positionAt(event->position().toPoint());
        cursor_ = p;
        // With Shift the old anchor stays, so the selection stretches to the point clicked.
        if (!(event->modifiers() & Qt::ShiftModifier))
            anchor_ = p;
        dragging_ = true;
        viewport()->update();
        tellReaderCursor();
    }
    Q_EMIT clicked();
    event->accept();
}

void ReportTextView::mouseMoveEvent(QMouseEvent* event) {
    // A double click does not set dragging_, so moving the pointer with the button still down
    // leaves the selected word alone.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pt = event->position().toPoint();
    QScrollBar* v = verticalScrollBar();
    if (pt.y() < 0)
        v->setValue(v->value() - 1);
    else if (pt.y() > viewport()->height())
        v->setValue(v->value() + 1);
    // Taken after the scrolling above, so the cursor lands on the line now under the pointer.
    cursor_ = positionAt(pt);
    viewport()->update();
}

void ReportTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void ReportTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Selects the word (a run of non-blanks) under the pointer.
    const Pos p = positionAt(event->position().toPoint());
    if (lines_.empty())
        return;
    const QStringView text = lineView(p.line);
    int a = std::min<int>(p.column, int(text.size()));
    int b = a;
    // Spreads from the click in both directions up to a blank or the end of the line. A click
    // among blanks, with none but blanks on either side, gives an empty selection.
    while (a > 0 && text[a - 1] != QLatin1Char(' '))
        --a;
    while (b < text.size() && text[b] != QLatin1Char(' '))
        ++b;
    setSelection(Pos{p.line, a}, Pos{p.line, b});
    Q_EMIT clicked();
}

void ReportTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &ReportTextView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is offered only with a selection, and Select All only with text, the same conditions
    // under which the two slots do anything.
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select &All"), this, &ReportTextView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!lines_.empty());
    menu.exec(event->globalPos());
}

} // namespace vx
