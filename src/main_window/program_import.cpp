// Import Claims and Undo Last Import.
#include "main_window/program.h"

#include "import/frm_import.h"
#include "import/import_memory.h"
#include "main_window/frm_main.h"
#include "platform/clock.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_message_box.h"
#include "store/claim_import.h"
#include "store/list_files.h"
#include "store/preferences.h"

namespace vx {

void Program::reloadNameLists(QWidget* owner) {
    QStringList names, providers;
    check(readNames(dir(), names), owner);
    check(readProviders(dir(), providers), owner);
    familyMembers.setTexts(names);
    providerNames.setTexts(providers);
}

void Program::openImport(const QString& file) {
    // The start-up's saved copy comes first: it must hold the claims as
    // they were before the import.
    finishStartUp();
    import::PlanInput household;
    if (!check(store().readAllClaims(household.claims), main) ||
        !check(readNames(dir(), household.members), main) ||
        !check(readProviders(dir(), household.providers), main))
        return;
    // The claim numbers the details keep, for either insurer the user picks.
    (void)storedClaimNumbers(store(), 0, household.claimNumbers);
    (void)storedClaimNumbers(store(), 1, household.secondaryClaimNumbers);
    if (!importWindow) {
        importWindow = new FrmImport(main);
        connect(importWindow, &FrmImport::importRequested, this, &Program::importClaims);
    }
    importWindow->setHousehold(household, loadPreferences(dir()).preferences);
    if (!file.isEmpty())
        importWindow->openFile(file);
    importWindow->show();
    importWindow->raise();
    importWindow->activateWindow();
}

void Program::importClaims() {
    if (!importWindow)
        return;
    const import::ImportPlan plan = importWindow->plan();
    if (!plan.changesClaims())
        return;
    BusyCursor busy;
    // What the user chose is remembered even when the claims cannot be
    // written; a preferences file that cannot be written does not stop the
    // import.
    check(savePreferences(dir(), importWindow->rememberedPreferences()), importWindow);
    FileStatus details;
    const ChangeStatus done = applyImport(store(), import::changeOf(plan), clock::now(), &details);
    if (!check(done.status, importWindow)) {
        for (const FileStatus& c : done.cleanup)
            check(c, importWindow);
        return;
    }
    if (!details)
        messageBox(importWindow,
                   QStringLiteral("The claims were imported, but their claim numbers and statuses "
                                  "could not be written to the claim details (%1: %2).")
                       .arg(details.fileName, details.reason),
                   QStringLiteral("FILE ERROR"), Buttons::Ok, Icon::Exclamation);
    // The lists of every window follow the list files, which may have
    // gained names.
    reloadNameLists(importWindow);
    importWindow->accept();
    messageBox(main,
               QStringLiteral("%1 claims were added and %2 filled in. File > Undo Last Import "
                              "puts the claims back as they were.")
                   .arg(plan.adds.size())
                   .arg(plan.fills.size()),
               QStringLiteral("IMPORT CLAIMS"), Buttons::Ok, Icon::Information);
}

void Program::undoLastImport() {
    finishStartUp();
    QString why;
    if (!importUndoAvailable(dir(), &why)) {
        messageBox(main, why, QStringLiteral("UNDO LAST IMPORT"), Buttons::Ok, Icon::Information);
        return;
    }
    if (messageBox(main,
                   QStringLiteral("Selecting YES puts the claims and the lists of names back as "
                                  "they were before the last import. The claims as they are now "
                                  "are kept as a saved copy. Are you sure?"),
                   QStringLiteral("UNDO LAST IMPORT"), Buttons::YesNoDefaultNo,
                   Icon::Question) != Answer::Yes)
        return;
    BusyCursor busy;
    const ChangeStatus undone = vx::undoLastImport(store(), clock::now());
    check(undone.status, main);
    for (const FileStatus& c : undone.cleanup)
        check(c, main);
    reloadNameLists(main);
}

} // namespace vx
