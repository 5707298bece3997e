#include "champus/frm_ch_data.h"

namespace vx {

FrmChData::FrmChData(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmChData"));
}

} // namespace vx
