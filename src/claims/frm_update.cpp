#include "claims/frm_update.h"

namespace vx {

FrmUpdate::FrmUpdate(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmUpdate"));
}

} // namespace vx
