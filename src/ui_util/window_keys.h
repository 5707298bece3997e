#pragma once
// Keys that work anywhere in a window: Escape for its Done or Cancel, F1 for
// its help, Ctrl+Q for Exit, Ctrl+P for Print.  Each is an action of the
// window, so it works whichever control has the focus.

#include <QKeySequence>

#include <functional>

class QAction;
class QWidget;

namespace vx {

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler);

} // namespace vx
