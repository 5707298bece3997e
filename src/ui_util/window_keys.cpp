#include "ui_util/window_keys.h"

#include <QAction>
#include <QWidget>

namespace vx {

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [h = std::move(handler)] { h(); });
    return action;
}

} // namespace vx
