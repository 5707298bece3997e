#include "name_lists/names.h"

#include <QLineEdit>

namespace vx {

Names::Names(Program& program, Kind kind, QWidget* parent)
    : QWidget(parent), program_(program), kind_(kind) {
    setObjectName(kind == Kind::FamilyMembers ? QStringLiteral("Names") : QStringLiteral("Providers"));
}

void Names::showMaintenanceMode() { show(); }

void Names::showSelectionMode(QLineEdit*) { show(); }

} // namespace vx
