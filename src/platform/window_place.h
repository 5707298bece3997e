#pragma once
// Where a window opens: where the user last put it, else at its own first
// place when it has one, else beside the window it serves (the main
// window, or the window a picker fills a box of); always wholly inside a
// screen.  And the text that remembers a place in the
// preferences file ("x,y,width,height").

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace vx {

// The preferences key of a window's place: "window.<name>".
QString windowPlaceKey(const QString& windowName);

// "x,y,width,height" in whole pixels.
QString windowPlaceText(const QRect& place);
// The place written by windowPlaceText; nullopt for anything else (a
// missing number, a size below 1 or a number too large for a screen).
std::optional<QRect> parseWindowPlace(const QString& text);

struct PlaceRequest {
    QRect screen; // the free area of the screen of the window it serves
    // The free areas of the other screens, where a remembered place may lie.
    QList<QRect> otherScreens;
    // The window it serves (the main window, or the window whose box a
    // picker fills), with its frame; empty when none.
    QRect mainWindow;
    QSize size; // the window's size with its frame
    // Where the user last put it (its size is used by the caller when the
    // window may be resized).
    std::optional<QPoint> remembered;
    // The window's own first place, used when nothing is remembered.
    std::optional<QPoint> firstPlace;
};

// The window's place with its frame.  A remembered place is kept on the
// screen it lies most on, moved only as far as needed to lie wholly on it;
// one that lies on no screen (a screen since taken away) is not used.  A
// first place is kept the same way on the screen.  Otherwise the first of
// right of, below, left of and above the window it serves that lies wholly
// on the screen; when none does, the one of those (moved onto the screen)
// that covers the least of that window.  A window larger than its screen
// is put at the screen's top left.
QRect placeWindow(const PlaceRequest& request);

} // namespace vx
