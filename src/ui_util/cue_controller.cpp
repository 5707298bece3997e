#include "ui_util/cue_controller.h"

#include "platform/gui_twips.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

namespace vx {

CueController::CueController(std::function<bool()> cuesOff, QObject* parent)
    : QObject(parent), cuesOff_(std::move(cuesOff)) {
    // Watching the whole application, not each area: a disabled control
    // swallows the mouse events that belong to the surface it sits on.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void CueController::watch(QWidget* area, QList<QWidget*> hide, QList<QWidget*> show) {
    if (!area)
        return;
    Rule rule;
    for (QWidget* w : hide)
        rule.hide.append(w);
    QStringList said;
    for (QWidget* w : show) {
        rule.show.append(w);
        if (const auto* cue = qobject_cast<const QLabel*>(w))
            said.append(cue->text().simplified());
    }
    // A screen reader says what the cue says, without the mouse.
    if (!said.isEmpty())
        area->setAccessibleDescription(said.join(QLatin1Char(' ')));
    if (!rules_.contains(area)) {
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
// when the mouse is on the area itself, not on a control placed on it.  A
// disabled control takes no mouse events: the mouse over it is over the
// surface it sits on.
bool CueController::mouseIsOnArea(QWidget* area, const QPoint& pos, bool entering) const {
    QWidget* under = area->childAt(pos);
    while (under && under != area && !under->isEnabled())
        under = under->parentWidget();
    if (!under || under == area)
        return true;
    // A watched control under the mouse gets its own events.
    for (QWidget* w = under; w && w != area; w = w->parentWidget())
        if (isWatched(w))
            return false;
    // Entering an area whose inside is covered by its own parts (a list's
    // viewport) is entering the area; a move over a child that nobody watches
    // (a caption, an unwatched list) changes nothing.
    return entering;
}

void CueController::hideCuesOver(QWidget* control) {
    const QRect covered(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const Rule& rule : std::as_const(rules_))
        for (const QPointer<QWidget>& cue : rule.show)
            if (cue && cue->isVisible() && !cue->isWindow() && cue->window() == control->window() &&
                QRect(cue->mapToGlobal(QPoint(0, 0)), cue->size()).intersects(covered))
                cue->hide();
}

bool CueController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && watched->isWidgetType()) {
        hideCuesOver(static_cast<QWidget*>(watched));
        return false;
    }
    if ((type != QEvent::Enter && type != QEvent::MouseMove) || !watched->isWidgetType())
        return false;
    auto* area = static_cast<QWidget*>(watched);
    if (!area->isEnabled()) {
        QWidget* surface = area->parentWidget();
        while (surface && !surface->isEnabled())
            surface = surface->parentWidget();
        if (surface && isWatched(surface))
            apply(surface);
        return false;
    }
    if (!isWatched(area))
        return false;
    if (type == QEvent::Enter) {
        if (mouseIsOnArea(area, static_cast<QEnterEvent*>(event)->position().toPoint(), true))
            apply(area);
    } else if (mouseIsOnArea(area, static_cast<QMouseEvent*>(event)->position().toPoint(), false)) {
        apply(area);
    }
    return false;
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
    // A cue only tells: a click on it goes to whatever lies under it, so a
    // cue shown over a box never keeps the user from clicking into the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

void makeCueLabels(std::span<QLabel*> labels, std::span<const CueLabelDef> defs) {
    Q_ASSERT(labels.size() == defs.size());
    for (std::size_t i = 0; i < labels.size() && i < defs.size(); ++i) {
        const CueLabelDef& d = defs[i];
        labels[i] =
            makeCueLabel(d.parent, QStringLiteral("LblCue%1").arg(i), QString::fromLatin1(d.text));
        placeTwips(labels[i], d.left, d.top, d.width, d.height);
        labels[i]->raise();
    }
}

QList<QWidget*> cueLabels(std::span<QLabel* const> labels, std::initializer_list<int> numbers) {
    QList<QWidget*> out;
    for (int i : numbers)
        out.append(labels[std::size_t(i)]);
    return out;
}

} // namespace vx
