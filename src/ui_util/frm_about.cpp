#include "ui_util/frm_about.h"

namespace vx {

FrmAbout::FrmAbout(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmAbout"));
}

} // namespace vx
