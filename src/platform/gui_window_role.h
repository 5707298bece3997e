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

// The role a screen reader announces a control with, for a widget that
// paints something Qt has no role for (a chart); named by its accessible
// name, described by its accessible description.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Leaves a decorative widget (a line, a rule of underscores) out of what a
// screen reader meets: the interface of its parent, a window marked with
// setWindowRole, a group box or a tool bar, does not list it among its
// children.
void hideFromScreenReaders(QWidget* decoration);

// Drops the accessible interface Qt may already have made for the object
// (a label given its text while it is built gets one at once), so that the
// next request makes it anew from the object's present marks.
void renewAccessibleInterface(QObject* object);

} // namespace vx
