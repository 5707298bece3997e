#include "platform/gui_twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The font the tables were drawn for, DejaVu Sans at 9 points, measured at
// 96 dots per inch: its 52 letters take 385.0625 pixels (7.4 a letter) and
// its line is 13.97 pixels high.
constexpr double DrawnDpi = 96.0;
constexpr double DrawnLettersWidth = 385.0625;
constexpr double DrawnLineHeight = 13.96875;

const QString& letters() {
    static const QString text =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return text;
}

double dpiX() {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchX();
    return 96.0;
}
double dpiY() {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchY();
    return 96.0;
}

// The application font's scale, measured again only when the font changes.
const QSizeF& applicationScale() {
    static QFont measured;
    static QSizeF scale(1, 1);
    static bool known = false;
    const QFont font = QGuiApplication::font();
    if (!known || !(font == measured)) {
        scale = twipsFontScale(font);
        measured = font;
        known = true;
    }
    return scale;
}

int scale(int twips, double dpi, double fontScale) {
    return int(std::lround(twips * dpi / 1440.0 * fontScale));
}

} // namespace

QSizeF twipsFontScale(const QFont& font) {
    // The metrics are in pixels of the screen's logical DPI, the tables'
    // font in pixels of 96 dots per inch: both are compared at 96.
    const QFontMetricsF m(font);
    const double across = m.horizontalAdvance(letters()) * DrawnDpi / dpiX() / DrawnLettersWidth;
    const double down = m.height() * DrawnDpi / dpiY() / DrawnLineHeight;
    return QSizeF(std::max(1.0, across), std::max(1.0, down));
}

QSizeF twipsFontScale() {
    return applicationScale();
}

QFont scaledFont(QFont font) {
    const double grown = applicationScale().height();
    if (grown != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * grown);
    return font;
}

int twipsX(int twips) {
    return scale(twips, dpiX(), applicationScale().width());
}
int twipsY(int twips) {
    return scale(twips, dpiY(), applicationScale().height());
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
