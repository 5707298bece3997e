/*
 * Draws concentric one-pixel rings just outside a control's edges, on the widget the painter is
 * already working on. The control's rectangle is first turned into that widget's coordinates, then
 * the rings grow outward from it, with the light and dark sides swapped between the raised and the
 * sunken look.
 */
#include "ui_util/draw_frame_3d.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace vx {

void DrawFrame3D(QPainter& painter, QWidget* control, const QString& style, int width) {
    if (!control)
        return;
    width = std::clamp(width, 1, 8);

    // The control's rectangle in the coordinates of the widget being painted.
    QRect r = control->geometry();
    auto* surface = dynamic_cast<QWidget*>(painter.device());
    // geometry() is relative to the control's parent, so for a control in a nested container both
    // origins are taken to the window and subtracted.
    if (surface && control->parentWidget() != surface)
        r = QRect(control->mapTo(surface->window(), QPoint(0, 0)), control->size())
                .translated(-surface->mapTo(surface->window(), QPoint(0, 0)));
    const int left = r.x();
    const int top = r.y();
    const int w0 = r.width();
    const int h0 = r.height();

    const QColor gray(128, 128, 128);
    const QColor white(255, 255, 255);
    const bool raised = style.compare(QLatin1String("raised"), Qt::CaseInsensitive) == 0;
    const QColor upperLeft = raised ? white : gray;
    const QColor lowerRight = raised ? gray : white;

    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);

    // Ring i lies i pixels outside the control: at x 10 and 50 wide, ring 1 runs from x 9 to 9 +
    // 51 = 60, one past the control's last column, 59.
    auto ring = [&](int i, const QColor& ul, const QColor& lr) {
        const int x0 = left - i;
        const int y0 = top - i;
        const int w = w0 + 2 * i - 1;
        const int h = h0 + 2 * i - 1;
        painter.setPen(QPen(ul, 1));
        painter.drawLine(x0, y0, x0 + w, y0);
        painter.setPen(QPen(lr, 1));
        painter.drawLine(x0 + w, y0, x0 + w, y0 + h);
        painter.drawLine(x0 + w, y0 + h, x0, y0 + h);
        painter.setPen(QPen(ul, 1));
        painter.drawLine(x0, y0 + h, x0, y0);
    };
    for (int i = 1; i <= width; ++i)
        ring(i, upperLeft, lowerRight);
    if (width > 2)
        ring(width + 1, Qt::black, Qt::black);

    painter.restore();
}

} // namespace vx
