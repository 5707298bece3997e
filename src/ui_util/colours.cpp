/*
 * Both functions change a copy of the widget's palette and set it back, so the other roles keep
 * their colours. Three colour groups are written so that the pair also holds in inactive windows
 * and disabled controls.
 */
#include "ui_util/colours.h"

#include <QPalette>
#include <QWidget>

namespace vx {

void setSurfaceColours(QWidget* w, const QColor& background, const QColor& text) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, background);
        pal.setColor(g, QPalette::WindowText, text);
    }
    w->setPalette(pal);
    // Without this a plain child widget does not paint its Window colour and the parent shows
    // through.
    w->setAutoFillBackground(true);
}

void setBaseColours(QWidget* w, const QColor& base, const QColor& text) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, base);
        pal.setColor(g, QPalette::Text, text);
    }
    w->setPalette(pal);
}

} // namespace vx
