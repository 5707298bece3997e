#pragma once
// The program's style: the style Qt chose for the desktop (or the one the
// user asked for with -style or QT_STYLE_OVERRIDE), unchanged but for one
// thing.  The menu bar asks its style for the icon of its overflow button
// when it is made; reading that icon makes Qt load every image plugin it
// has to find the one that reads it, a millisecond or more of the program's
// start-up, for a button that shows only when the menus do not fit.  This
// style hands out that icon unread: it is read when first painted.

namespace vx {

// Wraps QApplication's style.  Call once, after the QApplication exists and
// before the first window.
void installProgramStyle();

} // namespace vx
