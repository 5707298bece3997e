/*
 * Leads Enter to a button and shortcut keys to a handler. Enter is caught by event filters, each a
 * child of the widget it watches and so destroyed with it; a filter that returns true ends the
 * key's way. Each call of a setter adds one more filter and replaces none.
 */
#include "ui_util/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace vx {

namespace {

// The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter keeps another
// bit and is refused.
bool isPlainEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterKey : public QObject {
  public:
    EnterKey(QWidget* window, QPushButton* button) : QObject(window), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || !isPlainEnter(event))
            return false;
        auto* window = static_cast<QWidget*>(parent());
        // The focused button goes first, so Enter on Cancel does not press the window's own
        // button.
        if (auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
            focused && focused->isEnabled() && focused->isVisible()) {
            focused->click();
            return true;
        }
        if (button_ && button_->isEnabled() && button_->isVisible()) {
            button_->click();
            return true;
        }
        return false;
    }

  private:
    // Becomes null when the button is destroyed, so a later Enter finds no button rather than a
    // dangling pointer.
    QPointer<QPushButton> button_;
};

// Enter in one box: taken there, so the window's Enter never sees it.
class BoxEnterKey : public QObject {
  public:
    BoxEnterKey(QWidget* box, QPushButton* button) : QObject(box), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || !isPlainEnter(event))
            return false;
        if (button_ && button_->isEnabled())
            button_->click();
        // Taken even when the button is disabled or gone, or the key would go on to the window.
        return true;
    }

  private:
    QPointer<QPushButton> button_;
};

} // namespace

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, window, [h = std::move(handler)] { h(); });
    return action;
}

} // namespace vx

namespace vx {

void setEnterButton(QWidget* window, QPushButton* button) {
    window->installEventFilter(new EnterKey(window, button));
}

void setBoxEnterButton(QLineEdit* box, QPushButton* button) {
    box->installEventFilter(new BoxEnterKey(box, button));
}

} // namespace vx
