// New claims and the family member and provider lists.
#include "main_window/program.h"

#include "claims/frm_new_rec.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "store/list_files.h"
#include "ui_util/list_widgets.h"
#include "ui_util/window_places.h"

#include <QListWidget>

namespace vx {

namespace {

// Fills the window's own list (sorted), the main window's list (sorted or
// not) and the new-claim window's list (file order) from the file's
// records, and selects entry 0 of each when there is one, as a click would.
// The order is worked out once for both sorted lists, and each list takes
// its entries in one step.
void fillLists(const QStringList& records, QListWidget* own, QListWidget* mainList, bool mainSorted,
               QListWidget* newRecList) {
    const QStringList sorted = sortedListTexts(records);
    own->clear();
    mainList->clear();
    newRecList->clear();
    own->addItems(sorted);
    mainList->addItems(mainSorted ? sorted : records);
    newRecList->addItems(records);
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
    // The main window's and the new-claim window's lists follow the lists
    // window of their kind: the family members sorted, the providers in
    // file order.
    connect(names, &Names::nameAdded, this, [this](const QString& shown) {
        insertSorted(main->ListNames, shown);
        newRec->ListNames->addItem(shown);
    });
    connect(providers, &Names::nameAdded, this, [this](const QString& shown) {
        main->ListProv->addItem(shown);
        newRec->ListProv->addItem(shown);
    });
    connect(names, &Names::nameRemoved, this, [this](const QString& text) {
        removeMatching(main->ListNames, text);
        removeMatching(newRec->ListNames, text);
    });
    connect(providers, &Names::nameRemoved, this, [this](const QString& text) {
        removeMatching(main->ListProv, text);
        removeMatching(newRec->ListProv, text);
    });
}

void Program::loadNameLists() {
    QStringList records;
    check(readNames(dir(), records));
    fillLists(records, names->list(), main->ListNames, true, newRec->ListNames);
}

void Program::loadProviderLists() {
    QStringList records;
    check(readProviders(dir(), records));
    fillLists(records, providers->list(), main->ListProv, false, newRec->ListProv);
}

void Program::openNewClaim() {
    if (!newRec->isVisible())
        placeOnScreen(newRec, *this, std::nullopt, true);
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
