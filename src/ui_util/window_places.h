#pragma once
// Windows that open where they do not hide the main window, and come back
// where the user last put them.  The places are kept in "vorantix.cfg"
// under "window.<object name>" as "x,y,width,height" (the frame's top left
// and the window's own size); they are written when a window the user
// moved (or resized, where it may be) is hidden or closed, never for a
// window the program or the window system alone placed.

#include <QPoint>

#include <optional>

class QWidget;

namespace vx {

class AppContext;

// Moves the window (and, when it may be resized, sizes it) before it is
// shown: see placeWindow.  firstPlace is the window's own first place, for
// a window that has one; without it a window first opens beside the window
// it serves: `beside`, or the main window when that is null.  The window
// opens wholly on the screen of the window it serves.
void placeOnScreen(QWidget* window, AppContext& context,
                   std::optional<QPoint> firstPlace = std::nullopt, bool resizable = false,
                   QWidget* beside = nullptr);

} // namespace vx
