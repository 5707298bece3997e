#pragma once
// A read-only, fixed-pitch text view for report text of any length.  Only
// the lines in sight are laid out and painted, so a report of a hundred
// thousand lines shows as fast as one of ten.  Text can be selected with the
// mouse or the keyboard (Shift + arrows, Page Up/Down, Home/End, Ctrl+A) and
// copied (Ctrl+C, context menu); copied lines are separated by line feeds.
// A screen reader reads it through a text interface ("Report text"): the
// lines joined by line feeds, handed out by range as they are asked for.

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

namespace vx {

class ReportTextView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ReportTextView(QWidget* parent = nullptr);

    // Lines are separated by CR LF (or LF); a line break at the very end
    // closes the last line and adds none.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void clear() { setText(QString()); }

    int lineCount() const { return int(lines_.size()); }
    QString line(int i) const;
    // The first line shown at the top.
    int firstVisibleLine() const;
    // How many whole lines fit in the view.
    int visibleLineCount() const;

    // A position in the text: line and character column.
    struct Pos {
        int line = 0;
        int column = 0;
        friend bool operator==(const Pos&, const Pos&) = default;
        friend auto operator<=>(const Pos&, const Pos&) = default;
    };
    bool hasSelection() const { return anchor_ != cursor_; }
    QString selectedText() const;
    void setSelection(Pos anchor, Pos cursor);
    Pos cursorPosition() const { return cursor_; }
    Pos anchorPosition() const { return anchor_; }
    // The position under a point of the viewport.
    Pos positionAt(const QPoint& viewportPoint) const;

    // The text as a screen reader gets it: the lines joined by line feeds,
    // no line break after the last line.  Offsets count characters of it.
    qsizetype readerLength() const;
    QString readerText(qsizetype from, qsizetype to) const;
    qsizetype readerOffset(Pos p) const;
    Pos readerPosition(qsizetype offset) const;
    // The character cell of a position, in viewport coordinates.
    QRect cellRect(Pos p) const;
    // Scrolls so that a position is in sight.
    void showPosition(Pos p) { ensureVisible(clamped(p)); }

  public Q_SLOTS:
    void selectAll();
    void copy() const;

  Q_SIGNALS:
    // A mouse press inside the view.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct Line {
        qsizetype start;  // in text_
        qsizetype reader; // in the reader's text
        int length;
    };
    void updateMetrics();
    void updateScrollBars();
    void moveCursor(Pos to, bool extend);
    void ensureVisible(Pos p);
    Pos clamped(Pos p) const;
    QStringView lineView(int i) const;
    void tellReaderCursor() const;

    QString text_;
    std::vector<Line> lines_;
    int longest_ = 0; // characters of the longest line
    double charWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    int margin_ = 3;
    Pos anchor_;
    Pos cursor_;
    bool dragging_ = false;
};

} // namespace vx
