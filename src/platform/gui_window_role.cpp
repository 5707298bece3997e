/*
 * Carries a window's accessible role in a dynamic property, which the installed factory reads when
 * Qt builds the window's accessible interface. Storing a role also discards an interface already
 * built.
 */
#include "platform/gui_window_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace vx {

namespace {

const char* const RoleProperty = "vxAccessibleRole";

QAccessibleInterface* windowFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    const QVariant role = w->property(RoleProperty);
    // Returning null leaves the object to Qt's other factories, so child widgets and unmarked
    // windows keep their usual interface.
    if (!role.isValid() || !w->isWindow())
        return nullptr;
    return new QAccessibleWidget(w, QAccessible::Role(role.toInt()));
}

} // namespace

void setWindowRole(QWidget* window, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(RoleProperty, int(role));
    renewAccessibleInterface(window);
}

void renewAccessibleInterface(QObject* object) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace vx
