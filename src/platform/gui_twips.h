#pragma once
// Window geometry in twips (1440 to the inch), scaled by the screen's logical
// DPI and by the font in use, so window code reads like the layout tables.
//
// The tables were drawn for the desktop's 9-point sans.  As dialog units
// follow a dialog's font, every position and size grows by the font in use
// against that one: across by the width of its average letter, down by the
// height of its line.  A font no larger than the one the tables were drawn
// for leaves them as drawn, so texts that fit there fit everywhere.

#include <QRect>
#include <QSizeF>

class QFont;
class QWidget;

namespace vx {

int twipsX(int twips);
int twipsY(int twips);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* w, int left, int top, int width, int height);
void resizeTwips(QWidget* w, int width, int height);

// How much the layout grows for a font (width across, height down); 1 for
// the font the tables were drawn for and for anything smaller.
QSizeF twipsFontScale(const QFont& font);
// The same for the application's font, the one windows lay their texts out
// in; twipsX and twipsY scale by it.
QSizeF twipsFontScale();

// A font the tables give a size of (a title, the report's fixed face): its
// size grown as the layout grows, so its texts keep their share of their
// boxes.  How wide a text of it is then comes from its own metrics.
QFont scaledFont(QFont font);

} // namespace vx
