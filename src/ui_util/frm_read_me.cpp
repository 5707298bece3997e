#include "ui_util/frm_read_me.h"

namespace vx {

FrmReadMe::FrmReadMe(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmReadMe"));
}

} // namespace vx
