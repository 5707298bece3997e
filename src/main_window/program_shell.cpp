// Restore, the information windows and help.
#include "main_window/program.h"

#include "claims/frm_saved_copies.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "reports/frm_mem_dates.h"
#include "store/backup.h"
#include "store/backups.h"
#include "store/claim_documents.h"
#include "store/details_db.h"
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
    const FileStatus restored = restoreClaimFile(dir(), &claimsRestored);
    if (!claimsRestored) {
        // The claim file and the tables are as they were; an index file that
        // was deleted is rebuilt by the next load.
        check(restored, main);
        return;
    }
    // Once the claim file is back the tables must follow it.
    rebuildAfterRestore(main);
}

void Program::rebuildAfterRestore(QWidget* owner) {
    main->setSurfaceText(QStringLiteral("RESTORING DATABASE"), 1000, 5500);
    const FileStatus rebuilt = store().RebuildIndexes();
    main->setSurfaceText(QString(), 1000, 5500);
    if (rebuilt) {
        restoredMessage();
        return;
    }
    // The tables follow the restored claim file even so; an index that
    // could not be written is missing or does not match it, and the next
    // load rebuilds it.
    messageBox(owner,
               QStringLiteral("The claims were restored, but the indexes could not be written:\n"
                              "%1\nVORANTIX rebuilds them at the next start.")
                   .arg(rebuilt.message()),
               QStringLiteral("FILE ERROR"), Buttons::Ok, Icon::Exclamation);
}

void Program::tellKeptProblem(const QString& problem, QWidget* owner) {
    if (problem.isEmpty() || keptProblemTold_)
        return;
    keptProblemTold_ = true;
    messageBox(owner, problem, QStringLiteral("SETTINGS FILE"), Buttons::Ok, Icon::Exclamation);
}

void Program::restoredMessage() {
    messageBox(main, QStringLiteral("Database restored"), QStringLiteral("INFORMATION"),
               Buttons::Ok, Icon::Information);
}

void Program::openSavedCopies() {
    // The start-up's copies come first: they must hold the claims as they
    // were before anything is put back.
    finishStartUp();
    std::vector<backups::SavedCopy> copies;
    if (!check(backups::listSavedCopies(dir(), copies), main))
        return;
    if (copies.empty()) {
        messageBox(main,
                   QStringLiteral("There are no saved copies of the claims yet. VORANTIX keeps "
                                  "one at each start when the claims have changed."),
                   QStringLiteral("RESTORE FROM A SAVED COPY"), Buttons::Ok, Icon::Information);
        return;
    }
    if (!savedCopies) {
        savedCopies = new FrmSavedCopies(main);
        connect(savedCopies, &FrmSavedCopies::restoreRequested, this, &Program::restoreSavedCopy);
    }
    savedCopies->setCopies(copies);
    savedCopies->show();
    savedCopies->raise();
    savedCopies->activateWindow();
}

void Program::restoreSavedCopy(const QString& name) {
    QWidget* owner = savedCopies ? static_cast<QWidget*>(savedCopies.data()) : main;
    const backups::SavedCopy* copy = savedCopies ? savedCopies->chosen() : nullptr;
    const QString what = copy && copy->name == name ? backups::listText(*copy).simplified() : name;
    if (messageBox(owner,
                   QStringLiteral("Selecting YES replaces the claims with the saved copy of %1. "
                                  "The claims as they are now are kept as one more saved copy. "
                                  "Are you sure?")
                       .arg(what),
                   QStringLiteral("RESTORE FROM A SAVED COPY"), Buttons::YesNoDefaultNo,
                   Icon::Question) != Answer::Yes)
        return;
    BusyCursor busy;
    const backups::KeptCopies kept = backups::copiesKept(dir());
    const backups::RestoreOutcome restored =
        backups::restoreSavedCopy(dir(), name, clock::now(), kept.count, copiesMadeThisRun_);
    if (!restored.made.isEmpty())
        copiesMadeThisRun_ << restored.made;
    if (restored.keepFailed) {
        // Nothing was put back: without a copy of the claims as they are,
        // the restore could not be undone.
        messageBox(owner,
                   QStringLiteral("%1\nThe saved copy was not restored: the claims as they are "
                                  "now could not be kept as a saved copy first.")
                       .arg(restored.status.message()),
                   QStringLiteral("FILE ERROR"), Buttons::Ok, Icon::Stop);
        return;
    }
    if (!restored.claimsRestored) {
        // The claim file and the tables are as they were; an index file that
        // was deleted is rebuilt by the next load.
        check(restored.status, owner);
        return;
    }
    if (savedCopies)
        savedCopies->accept();
    // The details as they were go back with the claims (a copy made before
    // the claims had details leaves those of now, paired again by the
    // rebuild).
    check(store().details().restoreFrom(backups::detailsCopyPath(dir(), name)), main);
    rebuildAfterRestore(main);
    // Deleting the oldest copies came last; the claims are back all the same.
    check(restored.status, main);
    tellKeptProblem(kept.problem, main);
    // The documents are not in the saved copies: those the restored details
    // name and the folder lacks are said.
    if (const QString note = restoredDocumentsNote(store().details(), dir()); !note.isEmpty())
        messageBox(main, note, QStringLiteral("RESTORE FROM A SAVED COPY"), Buttons::Ok,
                   Icon::Exclamation);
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
    for (QWidget* w : {static_cast<QWidget*>(names_), static_cast<QWidget*>(providers_),
                       static_cast<QWidget*>(memDates_)})
        if (w && w->isVisible())
            w->close();
}

} // namespace vx
