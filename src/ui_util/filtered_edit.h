#pragma once
// Text boxes with a per-character typing filter that applies to every way
// text enters the box: typing, Backspace (character 8), paste and drop.
// Text set by the program (setText / setPlainText) is never filtered.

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
    void setKeyFilter(KeyFilter f);

  Q_SIGNALS:
    // A mouse press inside the box.
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void onTextEdited(const QString& text);

    KeyFilter filter_;
    QString before_;
    bool fixing_ = false;
};

class FilteredTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit FilteredTextEdit(QWidget* parent = nullptr);
    void setKeyFilter(KeyFilter f);
    // Characters; 0 means no limit.
    void setMaxLength(int chars);
    int maxLength() const { return maxLength_; }

  Q_SIGNALS:
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    QString filtered(const QString& text) const;

    KeyFilter filter_;
    int maxLength_ = 0;
};

// Lines of the box as laid out on screen, wrapped lines counted.
int displayedLineCount(const QPlainTextEdit* edit);

} // namespace vx
