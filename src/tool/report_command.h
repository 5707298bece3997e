#pragma once
// The records list and the reports of the list window, as text for the
// command line.

#include "reports/report_input.h"

#include <QByteArray>
#include <QString>

namespace vx {

struct ReportRequest {
    ReportKind kind = ReportKind::RecordsList;
    SortOrder sortOrder = SortOrder::Date;
    QString startDate;
    QString endDate;
    QString name;     // RecordsOfName
    QString provider; // RecordsOfProvider
};

// The title, the column heading and the text of the list window, each line
// ended by a line feed.  Reads the data files of dir and writes nothing.
bool renderReport(const QString& dir, const ReportRequest& request, QByteArray& text,
                  QString& problem);

} // namespace vx
