// New claims and the family member and provider lists.
#include "main_window/program.h"

#include "claims/frm_new_rec.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "store/list_files.h"

#include <QListWidget>

namespace vx {

namespace {

// Fills the window's own list (sorted), the main window's list (sorted or
// not) and the new-claim window's list (file order) from the file's
// records, and selects entry 0 of each when there is one, as a click would.
void fillLists(const QStringList& records, QListWidget* own, QListWidget* mainList, bool mainSorted,
               QListWidget* newRecList) {
    own->clear();
    mainList->clear();
    newRecList->clear();
    for (const QString& r : records) {
        insertSorted(own, r);
        if (mainSorted)
            insertSorted(mainList, r);
        else
            mainList->addItem(r);
        newRecList->addItem(r);
    }
    if (own->count() > 0)
        for (QListWidget* list : {own, mainList, newRecList})
            list->setCurrentRow(0);
}

} // namespace

void Program::createClaimWindows() {
    if (!newRec)
        newRec = new FrmNewRec(*this, main);
    if (!names)
        names = new Names(*this, Names::Kind::FamilyMembers, main);
    if (!providers)
        providers = new Names(*this, Names::Kind::Providers, main);
}

void Program::loadNameLists() {
    QStringList records;
    check(ReadNames(dir_, records));
    fillLists(records, names->list(), main->ListNames, true, newRec->ListNames);
}

void Program::loadProviderLists() {
    QStringList records;
    check(ReadProviders(dir_, records));
    fillLists(records, providers->list(), main->ListProv, false, newRec->ListProv);
}

void Program::openNewClaim() {
    newRec->show();
    newRec->raise();
    newRec->activateWindow();
}

void Program::openNamesMaintenance() {
    names->showMaintenanceMode();
}

void Program::openProvidersMaintenance() {
    providers->showMaintenanceMode();
}

} // namespace vx
