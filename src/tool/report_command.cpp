#include "tool/report_command.h"

namespace vx {

bool renderReport(const QString&, const ReportRequest&, QByteArray&, QString& problem) {
    problem = QStringLiteral("reports are not available yet");
    return false;
}

} // namespace vx
