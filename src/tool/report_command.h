#pragma once
// The records list and the reports of the list window, as text for the
// command line.

#include <QByteArray>
#include <QString>

namespace vx {

struct ReportRequest {
    int kind = 1;      // 1 records list, 2 all, 3 primary, 4 secondary, 5 name, 6 provider
    int sortOrder = 0; // 0 date, 1 name, 2 provider, 3 record number
    QString startDate;
    QString endDate;
    QString name;     // kind 5
    QString provider; // kind 6
};

// The title, the column heading and the text of the list window, each line
// ended by a line feed.  Reads the data files of dir and writes nothing.
bool renderReport(const QString& dir, const ReportRequest& request, QByteArray& text,
                  QString& problem);

} // namespace vx
