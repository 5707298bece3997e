#include "ui_util/plain_label.h"

#include <QStyle>

namespace vx {

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) {
    // Program texts and stored fields, never markup.
    setTextFormat(Qt::PlainText);
}

bool PlainLabel::measuredHere() const {
    return !text().isEmpty() && textFormat() == Qt::PlainText && !wordWrap() && margin() == 0 &&
           indent() < 0 && frameWidth() == 0 && minimumWidth() == 0 &&
           !(buddy() && text().contains(u'&'));
}

QSize PlainLabel::measured() const {
    // The measure QLabel takes of such a text: the bounding box of its
    // lines in the label's font and horizontal alignment, the contents
    // margins around it.
    ensurePolished();
    const int align = int(QStyle::visualAlignment(
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment()));
    if (size_.isValid() && text_ == text() && font_ == font() && alignment_ == align)
        return size_;
    text_ = text();
    font_ = font();
    alignment_ = align;
    const QRect box = fontMetrics().boundingRect(
        0, 0, 2000, 2000, align & ~(Qt::AlignVCenter | Qt::AlignHCenter), text_);
    const QMargins m = contentsMargins();
    size_ = QSize(box.width() + m.left() + m.right(), box.height() + m.top() + m.bottom())
                .expandedTo(minimumSize());
    return size_;
}

QSize PlainLabel::sizeHint() const {
    return measuredHere() ? measured() : QLabel::sizeHint();
}

QSize PlainLabel::minimumSizeHint() const {
    return measuredHere() ? measured() : QLabel::minimumSizeHint();
}

} // namespace vx
