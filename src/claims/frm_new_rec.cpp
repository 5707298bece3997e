#include "claims/frm_new_rec.h"

namespace vx {

FrmNewRec::FrmNewRec(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmNewRec"));
}

} // namespace vx
