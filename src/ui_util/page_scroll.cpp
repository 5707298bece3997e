/*
 * Wraps one page in a scroll area that moves only vertically. The size hints come from the page
 * plus the scroll bar's width, and each focus change in the application may move the bar.
 */
#include "ui_util/page_scroll.h"

#include <QApplication>
#include <QScrollBar>

namespace vx {

PageScroll::PageScroll(QWidget* page, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(page);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            bringIntoSight(now);
    });
}

QSize PageScroll::sizeHint() const {
    if (!widget())
        return QScrollArea::sizeHint();
    // QScrollArea caps its own hint at a size taken from the font, which would make a tall page
    // scroll needlessly.
    return QSize(widget()->sizeHint().width() + barWidth(), widget()->minimumSizeHint().height());
}

QSize PageScroll::minimumSizeHint() const {
    const QSize least = QScrollArea::minimumSizeHint();
    if (!widget())
        return least;
    return QSize(widget()->minimumSizeHint().width() + barWidth(), least.height());
}

void PageScroll::bringIntoSight(const QWidget* w) {
    // The whole control with half a line around it where there is room; one
    // higher than the sight, its middle.
    const QRect at(w->mapTo(widget(), QPoint(0, 0)), w->size());
    const int sight = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (at.height() > sight) {
        bar->setValue(at.center().y() - sight / 2);
        return;
    }
    // The margin shrinks when room is short: sight 100 and height 94 leave at most 3 on each side.
    const int margin = qMin(fontMetrics().height() / 2, (sight - at.height()) / 2);
    if (at.top() - margin < bar->value())
        bar->setValue(at.top() - margin);
    else if (at.bottom() + margin > bar->value() + sight - 1)
        bar->setValue(at.bottom() + margin - sight + 1);
}

int PageScroll::barWidth() const {
    return verticalScrollBar()->sizeHint().width();
}

} // namespace vx
