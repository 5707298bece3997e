#include "ui_util/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace vx {

namespace {

const char* const OwnEnterProperty = "vxOwnEnter";

class EnterKey : public QObject {
  public:
    EnterKey(QWidget* window, QPushButton* button) : QObject(window), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* window = static_cast<QWidget*>(parent());
        if (const QWidget* focused = window->focusWidget();
            focused && focused->property(OwnEnterProperty).toBool())
            return true;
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
    QPointer<QPushButton> button_;
};

} // namespace

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [h = std::move(handler)] { h(); });
    return action;
}

} // namespace vx

namespace vx {

void setEnterButton(QWidget* window, QPushButton* button) {
    window->installEventFilter(new EnterKey(window, button));
}

void setBoxEnterButton(QLineEdit* box, QPushButton* button) {
    box->setProperty(OwnEnterProperty, true);
    QObject::connect(box, &QLineEdit::returnPressed, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

} // namespace vx
