#pragma once
// Bevelled rings around a control, drawn by its window on its own surface
// from the window's paintEvent.

#include <QString>

class QPainter;
class QWidget;

namespace vx {

// style "sunken" or "raised" (any case); width rings of one pixel, clamped to
// 1..8, plus a black outer ring when width > 2.  The painter's state is the
// same after the call.
void DrawFrame3D(QPainter& painter, QWidget* control, const QString& style, int width);

} // namespace vx
