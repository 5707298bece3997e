// The CHAMPUS data window.
#include "main_window/program.h"

#include "champus/frm_ch_data.h"
#include "main_window/frm_main.h"

namespace vx {

// A fresh window each time: opening starts again at record 1 and closing
// discards whatever was typed and not written.
void Program::openChampus() {
    if (chData) {
        chData->show();
        chData->raise();
        chData->activateWindow();
        return;
    }
    chData = new FrmChData(*this, main);
    chData->setAttribute(Qt::WA_DeleteOnClose);
    chData->show();
}

} // namespace vx
