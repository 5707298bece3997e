#include "platform/gui_help_viewer.h"

#include <QWidget>

namespace vx {

class HelpWindow : public QWidget {};

HelpViewer& HelpViewer::instance() {
    static HelpViewer viewer;
    return viewer;
}
void HelpViewer::setHelpFile(const QString& path) {
    path_ = path;
}
HelpWindow* HelpViewer::ensureWindow(QWidget*) {
    return nullptr;
}
void HelpViewer::contents(QWidget*) {}
void HelpViewer::search(QWidget*, const QString&) {}
void HelpViewer::helpOnHelp(QWidget*) {}
void HelpViewer::showTopic(QWidget*, int) {}
void HelpViewer::quit() {}
bool HelpViewer::isShown() const {
    return false;
}
QWidget* HelpViewer::window() const {
    return nullptr;
}

} // namespace vx
