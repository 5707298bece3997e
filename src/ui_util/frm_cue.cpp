/*
 * Shows a small yellow text window while another widget, the anchor, has the focus. setAnchor
 * makes that widget reachable by Tab and installs this object as its event filter; the filter
 * shows and hides the window, and showEvent moves it beside the anchor. The derived classes only
 * supply texts. setAnchor copies the accessible name, which they set in their constructor bodies,
 * so it has to be called on a finished object.
 */
#include "ui_util/frm_cue.h"

#include "platform/gui_twips.h"
#include "ui_util/accessibility.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vx {

FrmCue::FrmCue(const QString& objectName, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(objectName);
    accessibility::setWindowRole(this, QAccessible::Dialog);
    // A help window explains; it never takes the focus from the field the
    // user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    // Background and text colour are set together: the light text of a dark desktop palette would
    // be hard to read on yellow.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    label_ = new QLabel(text, this);
    label_->setObjectName(objectName + QStringLiteral("Text"));
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(label_);
    // The text wraps, so the height depends on the width and is worked out after it.
    const int width = twipsX(3000);
    setFixedWidth(width);
    setFixedHeight(layout->totalHeightForWidth(width));
}

void FrmCue::setAnchor(QWidget* anchor) {
    if (anchor_)
        anchor_->removeEventFilter(this);
    anchor_ = anchor;
    if (!anchor)
        return;
    anchor->setFocusPolicy(Qt::TabFocus);
    // The icon is read as a button named by what it opens; pressing it
    // opens that, as the focus does.
    anchor->setAccessibleName(accessibleName());
    anchor->setAccessibleDescription(text());
    // show() is called as well because setFocus sends no FocusIn when the anchor already has the
    // focus.
    accessibility::exposeAsButton(anchor, [this] {
        if (anchor_)
            anchor_->setFocus(Qt::OtherFocusReason);
        show();
    });
    anchor->installEventFilter(this);
}

// Only watches: the base class's answer is returned, so the anchor still handles its own events.
bool FrmCue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_) {
        if (event->type() == QEvent::FocusIn)
            show();
        else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

QString FrmCue::text() const {
    return label_->text();
}

void FrmCue::showEvent(QShowEvent* event) {
    // Below the help icon, its right edges lined up, kept on the screen.
    if (anchor_) {
        QPoint at = anchor_->mapToGlobal(QPoint(anchor_->width() - width(), anchor_->height() + 2));
        if (const QScreen* s = anchor_->screen()) {
            const QRect area = s->availableGeometry();
            // The inner qMax keeps the upper bound from falling below the lower one when the
            // window is wider than the screen. With the anchor at x 100 and 16 wide, and a window
            // 200 wide, x is 100 + 16 - 200 = -84, moved to 0 on a screen that starts at 0.
            at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
            at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
        }
        move(at);
    }
    QWidget::showEvent(event);
}

FrmCue1::FrmCue1(QWidget* parent)
    : FrmCue(QStringLiteral("FrmCue1"),
             QStringLiteral("These fields are normally filled in using the new record  "
                            "procedure.  To edit, click EDIT, then enter data in the "
                            "appropriate field."),
             parent) {
    setAccessibleName(QStringLiteral("Help on the claim fields"));
}

FrmCue2::FrmCue2(QWidget* parent)
    : FrmCue(QStringLiteral("FrmCue2"),
             QStringLiteral("Primary and secondary field data  is entered directly in the "
                            "appropriate text box."),
             parent) {
    setAccessibleName(QStringLiteral("Help on the insurer fields"));
}

} // namespace vx
