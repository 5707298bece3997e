#include "ui_util/cue_controller.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

namespace vx {

CueController::CueController(std::function<bool()> cuesOff, QObject* parent)
    : QObject(parent), cuesOff_(std::move(cuesOff)) {}

void CueController::watch(QWidget* area, QList<QWidget*> hide, QList<QWidget*> show) {
    if (!area)
        return;
    Rule rule;
    for (QWidget* w : hide)
        rule.hide.append(w);
    for (QWidget* w : show)
        rule.show.append(w);
    if (!rules_.contains(area)) {
        area->installEventFilter(this);
        area->setMouseTracking(true);
        connect(area, &QObject::destroyed, this, [this](QObject* o) { rules_.remove(o); });
    }
    rules_.insert(area, rule);
}

void CueController::apply(QObject* area) {
    const auto it = rules_.constFind(area);
    if (it == rules_.constEnd())
        return;
    for (const QPointer<QWidget>& w : it->hide)
        if (w)
            w->hide();
    if (cuesOff_ && cuesOff_())
        return;
    for (const QPointer<QWidget>& w : it->show)
        if (w)
            w->show();
}

bool CueController::isWatched(const QObject* o) const {
    return rules_.contains(const_cast<QObject*>(o));
}

// Mouse events of a control that does not take them travel on to its
// parents, and a parent is never told when the mouse comes back to it from a
// child.  So every watched area decides from the position alone: it acts
// when the mouse is on the area itself, not on a control placed on it.
bool CueController::mouseIsOnArea(QWidget* area, const QPoint& pos, bool entering) const {
    QWidget* child = area->childAt(pos);
    if (!child)
        return true;
    // A watched control under the mouse gets its own events.
    for (QWidget* w = child; w && w != area; w = w->parentWidget())
        if (isWatched(w))
            return false;
    // Entering an area whose inside is covered by its own parts (a list's
    // viewport) is entering the area; a move over a child that nobody watches
    // (a caption, an unwatched list) changes nothing.
    return entering;
}

bool CueController::eventFilter(QObject* watched, QEvent* event) {
    auto* area = qobject_cast<QWidget*>(watched);
    if (area) {
        switch (event->type()) {
        case QEvent::Enter:
            if (mouseIsOnArea(area, static_cast<QEnterEvent*>(event)->position().toPoint(), true))
                apply(area);
            break;
        case QEvent::MouseMove:
            if (mouseIsOnArea(area, static_cast<QMouseEvent*>(event)->position().toPoint(), false))
                apply(area);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

QLabel* makeCueLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->hide();
    return label;
}

} // namespace vx
