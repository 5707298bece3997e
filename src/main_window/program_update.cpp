// The update window.
#include "main_window/program.h"

#include "claims/frm_update.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"

#include <QLineEdit>

namespace vx {

FrmUpdate* Program::updateWindow() {
    if (update_)
        return update_;
    update_ = new FrmUpdate(*this, main);
    // The lists windows serve the update window as pickers; they cut
    // themselves down to their list and Select button.
    connect(update_, &FrmUpdate::namePickerRequested, this,
            [this](QLineEdit* target) { namesWindow()->showSelectionMode(target); });
    connect(update_, &FrmUpdate::providerPickerRequested, this,
            [this](QLineEdit* target) { providersWindow()->showSelectionMode(target); });
    connect(update_, &FrmUpdate::pickersDismissed, this, [this] {
        // Not made yet: nothing to hide.
        for (Names* w : {providers_, names_})
            if (w)
                w->hide();
    });
    // A follow-up window refreshes when the update window is done.
    if (followUp)
        connect(update_, &FrmUpdate::finished, followUp, &FrmFollowUp::refresh);
    return update_;
}

void Program::openUpdate() {
    if (store().claimCount() == 0)
        return;
    updateWindow()->openWindow();
}

} // namespace vx
