// Restore, the information windows and help.
#include "main_window/program.h"

#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "reports/frm_mem_dates.h"
#include "store/backup.h"
#include "ui_util/frm_about.h"
#include "ui_util/frm_read_me.h"

namespace vx {

void Program::restoreDatabase() {
    finishStartUp();
    if (messageBox(main,
                   QStringLiteral("Selecting YES will remove database changes made this session, "
                                  "are you sure?"),
                   QStringLiteral("RESTORE DATABASE"), Buttons::YesNo, Icon::Question,
                   DefaultButton::Second) != Answer::Yes)
        return;
    BusyCursor busy;
    bool claimsRestored = false;
    const FileStatus restored = RestoreClaimFile(dir(), &claimsRestored);
    if (!claimsRestored) {
        // The claim file and the tables are as they were; an index file that
        // was deleted is rebuilt by the next load.
        check(restored, main);
        return;
    }
    // Once the claim file is back the tables must follow it.
    main->setSurfaceText(QStringLiteral("RESTORING DATABASE"), 1000, 5500);
    const FileStatus rebuilt = store().RebuildIndexes();
    main->setSurfaceText(QString(), 1000, 5500);
    if (!check(rebuilt, main))
        return;
    messageBox(main, QStringLiteral("Database restored"), QStringLiteral("INFORMATION"),
               Buttons::Ok, Icon::Information);
}

void Program::openAbout() {
    if (!about)
        about = new FrmAbout(main);
    about->show();
    about->raise();
    about->activateWindow();
}

void Program::openReadMe() {
    if (!readMe)
        readMe = new FrmReadMe(*this, main);
    readMe->LoadReadMe();
}

void Program::helpContents() {
    HelpViewer::instance().contents(main);
}
void Program::helpIndex() {
    HelpViewer::instance().search(main, QString());
}
void Program::helpUsingHelp() {
    HelpViewer::instance().helpOnHelp(main);
}

void Program::onMainResized() {
    // The pickers and the memorized-dates window close; each fills its list
    // from its file again when it is next shown.
    for (QWidget* w : {static_cast<QWidget*>(names), static_cast<QWidget*>(providers),
                       static_cast<QWidget*>(memDates)})
        if (w && w->isVisible())
            w->close();
}

} // namespace vx
