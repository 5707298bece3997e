#pragma once
// The role a screen reader announces a top-level window with.  Qt gives a
// plain widget window the role of a blank panel ("filler"); a window marked
// here is announced as a frame (QAccessible::Window) or a dialog
// (QAccessible::Dialog), named by its accessible name, else its title.
// Call it while the window is built, before its accessible interface is
// first asked for.

#include <QAccessible>

class QWidget;

namespace vx {

void setWindowRole(QWidget* window, QAccessible::Role role);

} // namespace vx
