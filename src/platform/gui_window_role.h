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

// Drops the accessible interface Qt may already have made for the object
// (a label given its text while it is built gets one at once), so that the
// next request makes it anew from the object's present marks.
void renewAccessibleInterface(QObject* object);

} // namespace vx
