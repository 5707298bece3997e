// New claims and the family member and provider lists.
#include "main_window/program.h"

#include "claims/frm_new_rec.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"
#include "store/list_files.h"
#include "ui_util/window_places.h"

namespace vx {

// The context's lists at start-up; every list box of them shows them.
void Program::loadNameLists() {
    QStringList names;
    // The result of check is not used here, so the list is set even after a failed read, with
    // whatever names then holds.
    check(readNames(dir(), names));
    familyMembers.setTexts(names);
}

void Program::loadProviderLists() {
    QStringList providers;
    check(readProviders(dir(), providers));
    providerNames.setTexts(providers);
}

void Program::createClaimWindows() {
    // newRec_ stands for all three pointers: they must be set together here, or a getter could
    // return null or a second set of windows be made.
    if (newRec_)
        return;
    newRec_ = new FrmNewRec(*this, main);
    names_ = new Names(*this, Names::Kind::FamilyMembers, main);
    providers_ = new Names(*this, Names::Kind::Providers, main);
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
    // Only a hidden window is placed, so choosing the action again leaves an open one where the
    // user moved it and just brings it forward.
    if (!newRec->isVisible())
        placeOnScreen(newRec, *this, std::nullopt, true);
    newRec->show();
    newRec->raise();
    newRec->activateWindow();
}

void Program::openNamesMaintenance() {
    // The first call also builds the new-claim and providers windows, through createClaimWindows.
    namesWindow()->showMaintenanceMode();
}

void Program::openProvidersMaintenance() {
    providersWindow()->showMaintenanceMode();
}

} // namespace vx
