#pragma once
// Colours a layout fixes for a control.  A fixed background always comes
// with its text colour, so the control stays readable whatever palette the
// desktop uses (a dark theme gives light text, which would vanish on a light
// fixed background).

#include <QColor>

class QWidget;

namespace vx {

// The window background of a control (a label, a window) and the text on it.
void setSurfaceColours(QWidget* w, const QColor& background, const QColor& text);

// The background of an input or list control (its base) and the text in it.
void setBaseColours(QWidget* w, const QColor& base, const QColor& text);

} // namespace vx
