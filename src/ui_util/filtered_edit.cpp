#include "ui_util/filtered_edit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace vx {

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent) {}
void FilteredLineEdit::setKeyFilter(KeyFilter f) {
    filter_ = std::move(f);
}
void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
}
void FilteredLineEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    Q_EMIT clicked();
}
void FilteredLineEdit::onTextEdited(const QString&) {}

FilteredTextEdit::FilteredTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}
void FilteredTextEdit::setKeyFilter(KeyFilter f) {
    filter_ = std::move(f);
}
void FilteredTextEdit::setMaxLength(int chars) {
    maxLength_ = chars;
}
void FilteredTextEdit::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
}
void FilteredTextEdit::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT clicked();
}
void FilteredTextEdit::insertFromMimeData(const QMimeData* source) {
    QPlainTextEdit::insertFromMimeData(source);
}
QString FilteredTextEdit::filtered(const QString& text) const {
    return text;
}

int displayedLineCount(const QPlainTextEdit* edit) {
    return edit->document()->lineCount();
}

} // namespace vx
