#pragma once
// Text boxes with a per-character typing filter that applies to every way
// text enters the box: typed characters, Backspace (character 8), paste
// (keys, context menu, middle button), drop and input-method text.  Text
// set by the program (setText / setPlainText) is never filtered.

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace vx {

// Returns the character code to accept, or 0 to drop the character.
using KeyFilter = std::function<int(int code)>;

class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);
    // An empty filter accepts everything.
    void setKeyFilter(KeyFilter f);

    // Inserts the clipboard's text as a paste does, through the filter.
    void pasteFiltered();

  Q_SIGNALS:
    // A mouse press inside the box.
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    QString filtered(const QString& text) const;

    KeyFilter filter_;
};

class FilteredTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit FilteredTextEdit(QWidget* parent = nullptr);
    // An empty filter accepts everything.  Enter reaches it as character 13.
    void setKeyFilter(KeyFilter f);
    // The most characters the box takes from typing and pasting; 0 means no
    // limit.  Text set by the program is not cut.
    void setMaxLength(int chars);
    int maxLength() const { return maxLength_; }
    // What one line break counts for in maxLength: 1 by default, 2 when the
    // text is stored with CR LF line breaks.
    void setLineBreakLength(int chars);

    // Characters of the text as counted for maxLength.
    int textLength() const;

    // The text with "\n" line breaks and every other character as it is
    // (toPlainText would give a non-breaking space as a plain blank).
    QString text() const;

  Q_SIGNALS:
    // A mouse press inside the box.
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    QString filtered(const QString& text) const;
    // How many more characters fit when the selection is replaced.
    int room() const;
    int countedLength(const QString& text) const;
    // Cuts text to fit into room(), never splitting a line break.
    QString fitted(const QString& text) const;

    KeyFilter filter_;
    int maxLength_ = 0;
    int lineBreakLength_ = 1;
};

// Lines of the box as laid out on screen, wrapped lines counted.
int displayedLineCount(const QPlainTextEdit* edit);

} // namespace vx
