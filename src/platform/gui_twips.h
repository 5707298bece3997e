#pragma once
// Window geometry in twips (1440 to the inch), scaled by the screen's logical
// DPI, so window code reads like the layout tables.

#include <QRect>

class QWidget;

namespace vx {

int twipsX(int twips);
int twipsY(int twips);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* w, int left, int top, int width, int height);
void resizeTwips(QWidget* w, int width, int height);

} // namespace vx
