#include "reports/frm_list.h"

namespace vx {

FrmList::FrmList(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmList"));
}

} // namespace vx
