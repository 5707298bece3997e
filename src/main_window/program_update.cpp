// The update window.
#include "main_window/program.h"

#include "claims/frm_update.h"
#include "main_window/frm_main.h"

namespace vx {

void Program::createUpdateWindows() {
    update = new FrmUpdate(*this, main);
}

void Program::openUpdate() {
    if (store().ClaimCount() == 0 || !update)
        return;
    update->openWindow();
}

} // namespace vx
