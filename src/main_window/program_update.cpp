// The update window.
#include "main_window/program.h"

#include "claims/frm_update.h"
#include "main_window/frm_main.h"
#include "name_lists/names.h"

#include <QLineEdit>

namespace vx {

void Program::createUpdateWindows() {
    update = new FrmUpdate(*this, main);
    // The lists windows serve the update window as pickers; they cut
    // themselves down to their list and Select button.
    connect(update, &FrmUpdate::namePickerRequested, this,
            [this](QLineEdit* target) { names->showSelectionMode(target); });
    connect(update, &FrmUpdate::providerPickerRequested, this,
            [this](QLineEdit* target) { providers->showSelectionMode(target); });
    connect(update, &FrmUpdate::pickersDismissed, this, [this] {
        providers->hide();
        names->hide();
    });
}

void Program::openUpdate() {
    if (store().claimCount() == 0 || !update)
        return;
    update->openWindow();
}

} // namespace vx
