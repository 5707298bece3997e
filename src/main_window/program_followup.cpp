// The follow-up window and the start-up notice of claims that are due.
#include "main_window/program.h"

#include "claims/frm_insurers.h"
#include "claims/frm_update.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "store/preferences.h"
#include "ui_util/window_places.h"

namespace vx {

void Program::openFollowUp() {
    if (!followUp) {
        followUp = new FrmFollowUp(*this, main);
        // A claim chosen in the window is shown in the update window; when
        // that window is done the claim file may have changed.
        connect(followUp, &FrmFollowUp::openClaimRequested, this, [this](int recordNumber) {
            if (store().claimCount() > 0)
                updateWindow()->openWindowAt(recordNumber);
        });
        // An update window made later is connected when it is made.
        if (update_)
            connect(update_, &FrmUpdate::finished, followUp, &FrmFollowUp::refresh);
    }
    if (!followUp->isVisible())
        placeOnScreen(followUp, *this, std::nullopt, true);
    followUp->show();
    followUp->raise();
    followUp->activateWindow();
}

void Program::openInsurers() {
    if (editInsurerProfiles(*this, main) && followUp)
        followUp->insurersChanged();
}

void Program::remindFollowUp() {
    // Off unless the file says so; a damaged file is reported when the
    // window is opened, not in the way of the start-up.
    const LoadedPreferences prefs = runPreferences(dir()).load();
    if (!prefs.preferences.flag(Preferences::RemindKey, false))
        return;
    // A denied or closed claim is not waiting for its insurer.
    FollowUpInput in = followUpInput(prefs.preferences);
    addDetails(in, store().details(), store().claimBytes());
    showFollowUpReminder(buildFollowUp(store().claimBytes(), in), main, [this] { openFollowUp(); });
}

} // namespace vx
