#include "tool/report_command.h"

#include "reports/report_model.h"
#include "store/claim_store.h"

namespace vx {

bool renderReport(const QString& dir, const ReportRequest& request, QByteArray& text,
                  QString& problem) {
    // The orders of the index files as they are; where one is missing or
    // damaged, the order a rebuild would give, in memory only.
    ClaimStore store(dir);
    store.setReadOnly(true);
    FileStatus st = store.load();
    ReportInput in;
    in.kind = request.kind;
    in.sortOrder = request.sortOrder;
    in.startDate = request.startDate;
    in.endDate = request.endDate;
    in.name = request.name;
    in.provider = request.provider;
    ScreenReport report;
    if (st)
        st = makeScreenReport(store, in, report);
    if (!st) {
        problem = st.message();
        return false;
    }
    QString body = report.text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = (report.title + QLatin1Char('\n') + report.heading + QLatin1Char('\n') + body).toUtf8();
    return true;
}

} // namespace vx
