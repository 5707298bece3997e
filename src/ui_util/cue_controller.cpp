#include "ui_util/cue_controller.h"

#include <QEvent>
#include <QLabel>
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
        area->setAttribute(Qt::WA_Hover, true);
        connect(area, &QObject::destroyed, this, [this](QObject* o) {
            rules_.remove(o);
            if (last_ == o)
                last_ = nullptr;
        });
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

bool CueController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        apply(watched);
        break;
    default:
        break;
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
