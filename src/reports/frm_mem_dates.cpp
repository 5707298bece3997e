#include "reports/frm_mem_dates.h"

namespace vx {

FrmMemDates::FrmMemDates(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName(QStringLiteral("FrmMemDates"));
}

} // namespace vx
