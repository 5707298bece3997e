#pragma once
// The printed form of a report (kinds 2..6): a dated first page with the
// centred title and the column headings, three lines per selected claim,
// twenty claims to a page, "Page No. n" and the headings on every further
// page, and the totals.  Everything is placed by character columns in
// "courier new" 10 point, so the page is a grid like the screen text.

#include "reports/report_model.h"

namespace vx {

class Printer;

struct PrintSummary {
    int pages = 0;
    int rowCount = 0;
    Money billedTotal = 0;
    Money costTotal = 0;
};

// Prints the report of `in` (kinds 2..6) walking `rows` (taken for the order
// the report is built in, effectiveSortOrder) and ends the document.  The
// title is `title` when given, otherwise ReportTitle(in); the date at the
// top is in.effectiveToday().  False when the printer failed
// (printer.errorText() says why).
bool printReport(Printer& printer, const ReportInput& in, const ReportRowSet& rows,
                 const QString& title = QString(), PrintSummary* summary = nullptr);

} // namespace vx
