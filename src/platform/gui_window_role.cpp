/*
 * Changes what a screen reader is told about marked widgets. The marks are dynamic properties set
 * on the widgets themselves; each setter writes its mark and then drops the accessible interface
 * Qt had cached. Qt's next request reaches windowFactory, which reads the marks and builds a
 * WithoutDecoration for the widget. Widgets it has no answer for are left to Qt's own factories.
 */
#include "platform/gui_window_role.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QGroupBox>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace vx {

namespace {

const char* const RoleProperty = "vxAccessibleRole";
const char* const DecorationProperty = "vxDecoration";
const char* const HoldsDecorationProperty = "vxHoldsDecoration";

// A widget whose children are its child widgets, as Qt lists them, less
// those marked as decoration.
class WithoutDecoration : public QAccessibleWidget {
  public:
    WithoutDecoration(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    // Count, child and index are all worked out from a fresh children() list, so they agree with
    // each other as long as no child is added, removed or marked in between.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = children();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object())
            return -1;
        // Gives -1 for a decoration, for a widget that is no child, and for an object that is no
        // widget, as none of them is in the list.
        return int(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    // An accessible name set on the widget wins over the title; without one, a group box titled
    // "&Paper" is named "Paper".
    QString text(QAccessible::Text t) const override {
        // A group box is named by its title, as Qt names it.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto* box = qobject_cast<QGroupBox*>(widget()))
                return QString(box->title()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

  private:
    // Keeps the order of the QObject children; layouts and other non-widgets fail the cast and
    // drop out, as do child dialogs, which are windows of their own.
    QList<QWidget*> children() const {
        QList<QWidget*> out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || qobject_cast<QFocusFrame*>(w) || qobject_cast<QMenu*>(w) ||
                w->property(DecorationProperty).toBool() ||
                o->objectName() == QLatin1String("qt_rubberband") ||
                o->objectName() == QLatin1String("qt_qmainwindow_extended_splitter") ||
                o->objectName() == QLatin1String("qt_spinbox_lineedit"))
                continue;
            out.append(w);
        }
        return out;
    }
};

QAccessibleInterface* windowFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    const QVariant role = w->property(RoleProperty);
    // An explicit role goes first, so a group box given one keeps it and still leaves out its
    // decorations.
    if (role.isValid())
        return new WithoutDecoration(w, QAccessible::Role(role.toInt()));
    if (w->property(HoldsDecorationProperty).toBool()) {
        if (qobject_cast<QGroupBox*>(w))
            return new WithoutDecoration(w, QAccessible::Grouping);
        if (qobject_cast<QToolBar*>(w))
            return new WithoutDecoration(w, QAccessible::ToolBar);
    }
    // A null result makes Qt try its other factories.
    return nullptr;
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setWindowRole(QWidget* window, QAccessible::Role role) {
    installFactory();
    window->setProperty(RoleProperty, int(role));
    renewAccessibleInterface(window);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installFactory();
    widget->setProperty(RoleProperty, int(role));
    renewAccessibleInterface(widget);
}

void hideFromScreenReaders(QWidget* decoration) {
    installFactory();
    decoration->setProperty(DecorationProperty, true);
    // Only the parent at this moment is marked, so call this once the widget sits in its final
    // parent.
    if (QWidget* parent = decoration->parentWidget()) {
        parent->setProperty(HoldsDecorationProperty, true);
        renewAccessibleInterface(parent);
    }
}

// The query makes an interface when none is cached, and it is then deleted along with its cache
// entry. A pointer to the object's interface obtained earlier dangles after this call.
void renewAccessibleInterface(QObject* object) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace vx
