// Restore, the information windows and help.
#include "main_window/program.h"

#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "platform/gui_help_viewer.h"
#include "reports/frm_mem_dates.h"

namespace vx {

void Program::restoreDatabase() {}
void Program::openAbout() {}
void Program::openReadMe() {}
void Program::helpContents() { HelpViewer::instance().contents(main); }
void Program::helpIndex() { HelpViewer::instance().search(main, QString()); }
void Program::helpUsingHelp() { HelpViewer::instance().helpOnHelp(main); }

void Program::onMainResized() {
    // The pickers and the memorized-dates window close; each fills its list
    // from its file again when it is next shown.
    for (QWidget* w : {static_cast<QWidget*>(names), static_cast<QWidget*>(providers),
                       static_cast<QWidget*>(memDates)})
        if (w && w->isVisible())
            w->close();
}

} // namespace vx
