#pragma once
// The report model shared by the list window, the printed reports, the
// command-line tool and the benchmark: which claims a report walks and in
// what order, which of them it selects, their amounts and totals, the title,
// and the screen text of the list window.  No widget and no file write: the
// same inputs always give the same text, wherever it is shown.
//
// A report is asked for with a ReportInput (what the main window holds when
// the user presses a report button) and walks the rows a RowProvider gives
// for the sort order it is built in.

#include "platform/file_ops.h"
#include "reports/report_columns.h"
#include "store/claim_store.h"
#include "store/records.h"
#include "store/report_input.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vx {

// The claims of one walk, in order.  Copies share the claims they point to.
struct ReportRowSet {
    SortOrder sortOrder = SortOrder::Date;
    std::vector<const ClaimRecord*> rows;
    // Sort order 3: the claim file's record count, which becomes ClaimCount.
    int recordCount = -1;
    // Keeps alive claims read for this walk (sort order 3).
    std::shared_ptr<const std::vector<ClaimRecord>> owned;
};

// Gives the rows of a sort order 0..3.
using RowProvider = std::function<FileStatus(SortOrder sortOrder, ReportRowSet& out)>;

// The program's rows: orders 0..2 are positions 1..ClaimCount of the store's
// ordered tables as last loaded (never beyond what the tables hold); order 3
// is the claim file in record order, read as it now is.  Writes nothing: a
// missing claim file gives no rows and a record count of 0, and the store's
// ClaimCount is left to the caller (ClaimStore::recount).
FileStatus ReportRows(const ClaimStore& store, SortOrder sortOrder, ReportRowSet& out);
RowProvider storeRows(const ClaimStore& store);
// Rows from claims already in memory (record order) and their orders, e.g.
// ClaimStore::computeOrders when the index files cannot be trusted.  The
// claims and orders must outlive the provider and the row sets it gives.
RowProvider claimRows(const std::vector<ClaimRecord>& claims, const ClaimStore::Orders& orders);

// The sort order a report is built in: kind 5 in name order and kind 6 in
// provider order switch to date order (*switched tells; the caller then sets
// SortOrder to 0 as if the user had chosen it).
SortOrder effectiveSortOrder(ReportKind kind, SortOrder sortOrder, bool* switched = nullptr);

// Paid - PrimaryAmount - SecondaryAmount, exact.
Money NetAmount(const ClaimRecord& claim);

// Whether claims belong to a report.  The dates are read once, by the one
// date rule; a claim date that names no calendar day is in no date-range
// report (kinds 2..6), and report dates that name none select nothing.
class ReportSelection {
  public:
    explicit ReportSelection(const ReportInput& in);
    bool IsSelected(const ClaimRecord& claim) const;
    bool datesValid() const { return datesValid_; }

  private:
    ReportKind kind_;
    QDate today_;
    bool datesValid_ = false;
    qint64 start_ = 0;
    qint64 end_ = 0;
    QByteArray name_;     // selected name, trailing blanks removed
    QByteArray provider_; // first 26 characters, trailing blanks removed
};
bool IsSelected(const ReportInput& in, const ClaimRecord& claim);

// "RECORDS LIST - ALL DATES", "ALL RECORDS 1/1/26 TO 12/21/26", ...
QString ReportTitle(const ReportInput& in);
// "VORANTIX" for kind 1, "VORANTIX REPORTS" for the reports.
QString reportWindowTitle(ReportKind kind);
// The list window's help topic: 12, 6, 9, 9, 7, 7.
int reportHelpTopic(ReportKind kind);
// The list window's column heading of a kind in the order it is built in.
QString reportHeading(ReportKind kind, SortOrder builtSortOrder);

// What the list window shows.
struct ScreenReport {
    QString title;     // Label1
    QString heading;   // Label5
    QString sortLabel; // LblSort: "DATE", "NAME", "PROVIDER", "#"
    QString text;      // Text3, every line ended by CR LF
    int rowCount = 0;  // Label2
    bool switchedToDate = false;
    SortOrder sortOrder = SortOrder::Date; // the order it was built in
    int recordCount = -1;                  // sort order 3: the claim file's record count
    Money billedTotal = 0;                 // reports only
    Money costTotal = 0;
};

// Builds the list window's content: applies the switch to date order, takes
// the rows of that order and lays out the records list (kind 1) or the
// report (kinds 2..6).  A failed read gives the status and no rows.
FileStatus makeScreenReport(const RowProvider& rows, const ReportInput& in, ScreenReport& out);
FileStatus makeScreenReport(const ClaimStore& store, const ReportInput& in, ScreenReport& out);
// The layout of rows already taken; rows.sortOrder must be the built order.
ScreenReport buildScreenReport(const ReportInput& in, const ReportRowSet& rows);

} // namespace vx
