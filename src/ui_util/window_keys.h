#pragma once
// Keys that work anywhere in a window: Escape for its Done or Cancel, F1 for
// its help, Ctrl+Q for Exit, Ctrl+P for Print.  Each is an action of the
// window, so it works whichever control has the focus.

#include <QKeySequence>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vx {

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler);

// Enter (Return or the keypad's Enter) that no control of the window took:
// presses the button that has the focus, else the window's button (when
// there is one).  A box of several lines keeps Enter for its line breaks.
void setEnterButton(QWidget* window, QPushButton* button);

// Enter in this box presses its own button (Go To # beside the number box,
// Add below the name box), whatever the window's button is.
void setBoxEnterButton(QLineEdit* box, QPushButton* button);

} // namespace vx
