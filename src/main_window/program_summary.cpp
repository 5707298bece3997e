// The year summary window.
#include "main_window/program.h"

#include "claims/frm_update.h"
#include "main_window/frm_main.h"
#include "summary/frm_year_summary.h"
#include "ui_util/window_places.h"

namespace vx {

// One window; choosing the menu item again shows it with the claims as they
// are now, keeping the chosen year and table.
void Program::openYearSummary() {
    if (!yearSummary) {
        yearSummary = new FrmYearSummary(claimsOfStore(store()), QDate(), main);
        // A claim chosen in a row's list is shown in the update window; the
        // summary shows the claims as they are when that window is done.
        connect(yearSummary, &FrmYearSummary::openClaimRequested, this, [this](int recordNumber) {
            if (store().claimCount() == 0)
                return;
            FrmUpdate* update = updateWindow();
            connect(
                update, &FrmUpdate::finished, yearSummary,
                [this] {
                    if (yearSummary)
                        yearSummary->setClaims(claimsOfStore(store()));
                },
                Qt::SingleShotConnection);
            update->openWindowAt(recordNumber);
        });
    } else
        yearSummary->setClaims(claimsOfStore(store()));
    if (!yearSummary->isVisible())
        placeOnScreen(yearSummary, *this, std::nullopt, true);
    yearSummary->show();
    yearSummary->raise();
    yearSummary->activateWindow();
}

} // namespace vx
