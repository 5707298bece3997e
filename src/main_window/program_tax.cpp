// The tax year window.
#include "main_window/program.h"

#include "claims/frm_update.h"
#include "main_window/frm_main.h"
#include "tax/frm_tax_year.h"
#include "ui_util/window_places.h"

namespace vx {

void Program::openTaxYear() {
    if (!taxYear) {
        taxYear = new FrmTaxYear(*this, main);
        // A claim chosen in the window is shown in the update window.
        connect(taxYear, &FrmTaxYear::openClaimRequested, this, [this](int recordNumber) {
            if (store().claimCount() > 0)
                updateWindow()->openWindowAt(recordNumber);
        });
    } else {
        taxYear->refresh();
    }
    if (!taxYear->isVisible())
        placeOnScreen(taxYear, *this, std::nullopt, true);
    taxYear->show();
    taxYear->raise();
    taxYear->activateWindow();
}

} // namespace vx
