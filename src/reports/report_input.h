#pragma once
// What a report is asked for with: the kind, the sort order, the report
// dates and the selected family member or provider.  The main window's
// report controls fill it, the context holds it, and the report model, the
// printout and the command-line tool take it as their one input.

#include "store/claim_store.h"

#include <QDate>
#include <QString>

namespace vx {

// Report kinds; the numbers are the ones the report windows and the
// printed reports have always been known by.
enum class ReportKind {
    RecordsList = 1,
    AllRecords = 2,
    UnpaidPrimary = 3,
    UnpaidSecondary = 4,
    RecordsOfName = 5,
    RecordsOfProvider = 6,
};

struct ReportInput {
    ReportKind kind = ReportKind::RecordsList;
    SortOrder sortOrder = SortOrder::Date; // when the report is asked for
    QString startDate;                     // ReportStartDate, as held
    QString endDate;                       // ReportEndDate, as held
    QString name;                          // selected family member ("" when none), kind 5
    QString provider;                      // selected provider ("" when none), kind 6
    // Today for the two-digit year rule and the printed date; an invalid
    // date means the program clock's today.
    QDate today;

    QDate effectiveToday() const;
};

} // namespace vx
