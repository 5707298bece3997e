/*
 * Converts lengths in twips, 1440 to the inch, to pixels at the primary screen's logical
 * resolution, and places or sizes widgets with them.
 */
#include "platform/gui_twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vx {

namespace {
double dpiX() {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchX();
    // Used when there is no screen.
    return 96.0;
}
double dpiY() {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchY();
    return 96.0;
}
// At 96 dpi 15 twips are one pixel; 100 twips give 6.67, rounded to 7.
int scale(int twips, double dpi) {
    return int(std::lround(twips * dpi / 1440.0));
}
} // namespace

int twipsX(int twips) {
    return scale(twips, dpiX());
}
int twipsY(int twips) {
    return scale(twips, dpiY());
}

// Each value is rounded by itself, so left plus width can differ by a pixel from the converted
// sum.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsX(left), twipsY(top), twipsX(width), twipsY(height));
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsRect(left, top, width, height));
}

void resizeTwips(QWidget* w, int width, int height) {
    w->resize(twipsX(width), twipsY(height));
}

} // namespace vx
