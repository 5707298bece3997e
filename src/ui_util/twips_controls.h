#pragma once
// Buttons and labels placed by the twips layout tables, named as the
// program's controls are named, so window code reads like the tables.

#include "platform/gui_twips.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>

namespace vx::controls {

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, int l, int t,
                           int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    placeTwips(b, l, t, w, h);
    return b;
}

inline QLabel* label(QWidget* parent, const QString& name, const QString& caption, int l, int t,
                     int w, int h) {
    auto* lb = new QLabel(caption, parent);
    lb->setObjectName(name);
    placeTwips(lb, l, t, w, h);
    return lb;
}

// The grey sort-order panel: grey with black text on any palette.  A
// palette, as a style sheet would give the window a style of its own, which
// costs its start-up time.
inline void greyPanel(QLabel* lb) {
    lb->setAutoFillBackground(true);
    QPalette pal = lb->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    lb->setPalette(pal);
}

} // namespace vx::controls
