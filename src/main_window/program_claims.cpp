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

// Fills a list with texts and selects entry 0 when there is one, as a click
// would.  The list takes its entries in one step.
void fillList(QListWidget* list, const QStringList& texts) {
    list->clear();
    list->addItems(texts);
    if (list->count() > 0)
        list->setCurrentRow(0);
}

} // namespace

// The main window's lists at start-up: the family members sorted, the
// providers in file order.  The texts are kept for the lists windows
// (sorted) and the new-claim window (file order), made later.
void Program::loadNameLists() {
    check(readNames(dir(), nameRecords_));
    sortedNames_ = sortedListTexts(nameRecords_);
    fillList(main->ListNames, sortedNames_);
}

void Program::loadProviderLists() {
    // Only the lists window shows them sorted: they are sorted when it is
    // made.
    check(readProviders(dir(), providerRecords_));
    fillList(main->ListProv, providerRecords_);
}

void Program::createClaimWindows() {
    if (newRec_)
        return;
    newRec_ = new FrmNewRec(*this, main);
    names_ = new Names(*this, Names::Kind::FamilyMembers, main);
    providers_ = new Names(*this, Names::Kind::Providers, main);
    // Nothing can have changed the lists since start-up: they change only
    // through these windows.
    fillList(names_->list(), sortedNames_);
    fillList(newRec_->ListNames, nameRecords_);
    fillList(providers_->list(), sortedListTexts(providerRecords_));
    fillList(newRec_->ListProv, providerRecords_);
    nameRecords_.clear();
    sortedNames_.clear();
    providerRecords_.clear();
    // The main window's and the new-claim window's lists follow the lists
    // window of their kind: the family members sorted, the providers in
    // file order.
    connect(names_, &Names::nameAdded, this, [this](const QString& shown) {
        insertSorted(main->ListNames, shown);
        newRec_->ListNames->addItem(shown);
    });
    connect(providers_, &Names::nameAdded, this, [this](const QString& shown) {
        main->ListProv->addItem(shown);
        newRec_->ListProv->addItem(shown);
    });
    connect(names_, &Names::nameRemoved, this, [this](const QString& text) {
        removeMatching(main->ListNames, text);
        removeMatching(newRec_->ListNames, text);
    });
    connect(providers_, &Names::nameRemoved, this, [this](const QString& text) {
        removeMatching(main->ListProv, text);
        removeMatching(newRec_->ListProv, text);
    });
}

FrmNewRec* Program::newRecWindow() {
    createClaimWindows();
    return newRec_;
}

Names* Program::namesWindow() {
    createClaimWindows();
    return names_;
}

Names* Program::providersWindow() {
    createClaimWindows();
    return providers_;
}

void Program::openNewClaim() {
    FrmNewRec* newRec = newRecWindow();
    if (!newRec->isVisible())
        placeOnScreen(newRec, *this, std::nullopt, true);
    newRec->show();
    newRec->raise();
    newRec->activateWindow();
}

void Program::openNamesMaintenance() {
    namesWindow()->showMaintenanceMode();
}

void Program::openProvidersMaintenance() {
    providersWindow()->showMaintenanceMode();
}

} // namespace vx
