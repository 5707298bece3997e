#pragma once
// The follow-up model: which claims the insurers still owe, which are ready
// for the secondary insurer, which were never filed and how long is left to
// file them, and which stored dates need correcting.  Shared by the
// follow-up window, its print-out, the command-line tool and the benchmark.
// No widget and no file access: the same claims and the same input always
// give the same sections and the same text.
//
// Sections, each sorted oldest first:
//   1 waiting for the primary insurer: sent, not returned;
//   2 waiting for the secondary insurer: sent, not returned;
//   3 ready for the secondary insurer: returned by the primary with part of
//     the cost left unpaid, not sent to the secondary; shown only when some
//     claim was ever sent to a secondary insurer; the filing period runs
//     from the primary's returned date; in deadline order as section 4;
//   4 not yet filed: never sent to the primary insurer, with the filing
//     deadline; past the deadline first, then due within 60 days, the rest;
//   5 dates to check: dates that cannot be read, a returned date before its
//     sent date, dates after the as-of day, and claims whose dates contradict
//     each other (returned but never sent, sent to the secondary but never
//     to the primary).
// A claim belongs to sections 1 to 4 by whether its fields are empty (ten
// blanks), as in the reports; a date those sections need but cannot use
// (unreadable, or after the as-of day) leaves the days unknown, places the
// claim after the dated ones and lists the field under dates to check.  A
// claim whose dates contradict each other is in none of sections 1 to 4.
//
// A further section of claims is a new FollowUpKind before DatesToCheck,
// with its place in the per-section tables (titles, tab captions, CSV keys,
// columns) and in the scan, which fills one pending list per kind.

#include "store/details_db.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vx {

struct FollowUpInput {
    QDate asOf; // invalid: the program clock's today
    // Days after the date of service to file a claim.
    int filingDays = Preferences::FilingDays.defaultValue;
    // Waiting longer than this needs a call.
    int thresholdDays = Preferences::FollowUpDays.defaultValue;
    // Threads that read a large claim file side by side; 0: as many as the
    // machine has cores for, up to four.  Any number gives the same report.
    int threads = 0;
    // The claims' statuses at the insurers (store/details_db.h), by
    // position; none when the claims have no details.  A claim closed at the
    // primary insurer leaves every section, one closed at the secondary its
    // sections; a claim denied by an insurer leaves waiting for it and is
    // listed under "Denied: appeal by", its deadline the EOB date and the
    // insurer's appeal period; "more information requested" is marked, and
    // so is a claim returned by an insurer (waiting for the secondary after
    // the primary's return, ready for the secondary, denied) without an EOB
    // attached (any EOB counts as the primary's).
    std::shared_ptr<const std::vector<PositionStatus>> statuses;
    std::array<int, 2> appealDays{180, 180};
    QDate effectiveAsOf() const;
};
// The statuses and the insurers' periods of the claims' details: the
// primary insurer's filing period, when one is set, in place of the
// preferences'.
// `claims`: the records the report is built from (whole records); the
// statuses are used only when the details are paired with exactly those.
void addDetails(FollowUpInput& in, DetailsDb& details, const QByteArray& claims);
// The periods of the preferences file.
FollowUpInput followUpInput(const Preferences& prefs, const QDate& asOf = QDate());

enum class FollowUpKind {
    WaitingPrimary = 0,
    WaitingSecondary = 1,
    ReadySecondary = 2,
    NotFiled = 3,
    DatesToCheck = 4,
    DeniedAppeal = 5, // shown when the claims have details
};
constexpr int FollowUpSectionCount = 6;

// The mark of a waiting claim whose insurer asked for more information.
inline const QString InfoRequestedMark = QStringLiteral("INFO REQUESTED");
// The mark of a returned claim without an EOB attached.
inline const QString NoEobMark = QStringLiteral("NO EOB");

// Unfiled claims whose deadline is this close are due soon.
constexpr int DueSoonDays = 60;
// The start-up reminder counts unfiled claims this close to the deadline.
constexpr int RemindDeadlineDays = 30;

// Aging groups of the days since a claim was sent (or returned).
enum class AgingGroup { Days0To30, Days31To60, Days61To90, Over90, Unknown };
AgingGroup agingGroup(std::optional<int> days);
// "0-30", "31-60", "61-90", "over 90", "" for unknown.
QString agingGroupText(AgingGroup g);

// Place of an unfiled claim in the deadline order.
enum class DeadlineGroup { Past, DueSoon, Later, Unknown };

// Why a stored date is listed under dates to check.
enum class DateProblem { Unreadable, BeforeSent, InFuture, NeverSent, PrimaryNeverSent };
// "cannot be read", "before the sent date", "after today", "returned but
// never sent", "primary never sent"
QString dateProblemText(DateProblem p);

// One claim of sections 1 to 4.  The texts are read from the claim when
// asked for, so that a section of thirty thousand claims costs no strings
// until its rows are shown.
struct FollowUpRow {
    const ClaimRecord* claim = nullptr; // one of FollowUpReport::claims
    int recordNumber = 0;
    Money cost = 0;
    Money paid = 0;
    Money primaryPaid = 0; // section 3: what the primary paid back
    // Section 3: what the primary left of the cost.
    Money left() const { return Money(quint64(cost) - quint64(primaryPaid)); }
    // Sections 1 and 2: the sent date; section 3: the primary's returned
    // date; section 4: none (width 0).
    TextField dateField{0, 0};
    // Days from that date (1..3) to the as-of day; unknown when the date
    // cannot be used.
    std::optional<int> days;
    AgingGroup aging = AgingGroup::Unknown;
    bool overTwiceMedian = false; // sections 1 and 2
    bool overThreshold = false;   // sections 1 and 2
    bool infoRequested = false;   // sections 1 and 2: the insurer asked for more
    bool noEob = false;           // returned by an insurer, no EOB attached
    // Sections 3 and 4: the filing deadline; "Denied: appeal by": the appeal
    // deadline.
    QDate deadline;
    std::optional<int> daysLeft;
    DeadlineGroup deadlineGroup = DeadlineGroup::Unknown;

    // The stored texts, trailing blanks removed.
    QString claimDate() const;
    QString name() const;
    QString provider() const;
    QString dateText() const; // empty in section 4
};

struct DateToCheck {
    const ClaimRecord* claim = nullptr; // one of FollowUpReport::claims
    int recordNumber = 0;
    QString field;  // "claim date", "primary sent", ...
    QString stored; // the field's ten characters as stored
    DateProblem problem = DateProblem::Unreadable;

    // The claim's texts, trailing blanks removed.
    QString claimDate() const;
    QString name() const;
    QString provider() const;
};

// The rows of a section in their order.  Counted at once; sorted and made
// the first time a row is asked for (a window shows one section at a time),
// and then kept, also for copies of the report.
class FollowUpRows {
  public:
    struct Source;
    size_t size() const;
    bool empty() const { return size() == 0; }
    const FollowUpRow& operator[](size_t i) const { return made()[i]; }
    const FollowUpRow& back() const { return made().back(); }
    std::vector<FollowUpRow>::const_iterator begin() const { return made().begin(); }
    std::vector<FollowUpRow>::const_iterator end() const { return made().end(); }
    const std::vector<FollowUpRow>& made() const;

    std::shared_ptr<Source> source; // set by buildFollowUp
};

struct FollowUpSection {
    FollowUpKind kind = FollowUpKind::WaitingPrimary;
    bool shown = true;
    FollowUpRows rows;              // sections 1..4
    std::vector<DateToCheck> dates; // section 5
    int count() const {
        return kind == FollowUpKind::DatesToCheck ? int(dates.size()) : int(rows.size());
    }
    Money cost = 0; // sums over the rows
    Money paid = 0;
    Money primaryPaid = 0; // section 3
    Money left() const { return Money(quint64(cost) - quint64(primaryPaid)); }
};

// Days from sent to returned over the claims an insurer has returned.
struct InsurerMedian {
    int returned = 0;    // claims counted
    int twiceMedian = 0; // twice the median, a whole number of days
    bool known() const { return returned > 0; }
    // "14" or "21.5"
    QString text() const;
};

struct FollowUpReport {
    // The claims the rows point into (records side by side), shared by
    // copies of the report.
    QByteArray claims;
    QDate asOf;
    int filingDays = Preferences::FilingDays.defaultValue;
    int thresholdDays = Preferences::FollowUpDays.defaultValue;
    InsurerMedian primary;
    InsurerMedian secondary;
    std::array<FollowUpSection, FollowUpSectionCount> sections;
    // Claims, each counted once: waiting longer than the threshold at an
    // insurer (sections 1 and 2); unfiled or ready for the secondary
    // 0..RemindDeadlineDays days before their deadline, or past it; ready
    // for the secondary; any of these.
    int overThreshold = 0;
    int deadlineSoon = 0;
    int pastDeadline = 0;
    int readySecondary = 0;
    int due = 0;
    int claimCount = 0;

    const FollowUpSection& section(FollowUpKind k) const { return sections[size_t(k)]; }
    // What the start-up reminder counts; 0 means nothing is due.
    int dueCount() const { return due; }
};

// `records`: whole claim records side by side, as the claim file and the
// store's tables hold them (a trailing partial record is left out).  The
// report keeps them.
FollowUpReport buildFollowUp(const QByteArray& records, const FollowUpInput& in);
FollowUpReport buildFollowUp(const std::vector<ClaimRecord>& claims, const FollowUpInput& in);

// buildFollowUp in two steps, for a caller that has other work meanwhile:
// pool threads start reading a large claim file at once; finish(), called
// once, reads what is left on the calling thread and gives the report
// buildFollowUp gives.  Given up without finish(), the threads still
// reading stop by themselves.
class FollowUpBuild {
  public:
    FollowUpBuild(const QByteArray& records, const FollowUpInput& in);
    ~FollowUpBuild();
    FollowUpBuild(const FollowUpBuild&) = delete;
    FollowUpBuild& operator=(const FollowUpBuild&) = delete;
    FollowUpReport finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Where the window's settings come from, in one sentence: "Settings from
// vorantix.cfg.", "vorantix.cfg not written yet: defaults are shown.", or
// for a damaged file which values it gave and which are defaults.
// `damaged`: the file could not be read whole; `exists`: there is a file.
QString followUpSettingsSource(const Preferences& prefs, bool damaged, bool exists);

// ---- the columns of the window's lists ----

enum class FollowUpColumn {
    Record,
    ClaimDate,
    Name,
    Provider,
    Cost,
    Paid,
    PrimaryPaid,
    Left,
    Sent,
    Days,
    Age,
    Mark,
    Deadline,
    DaysLeft,
    Status,
    Field,
    Stored,
    Problem,
};
// The columns of a section's list, left to right.
std::vector<FollowUpColumn> followUpColumns(FollowUpKind k);
// As the report shows them: ready for the secondary has a mark column only
// when the claims have details.
std::vector<FollowUpColumn> followUpColumns(const FollowUpReport& r, FollowUpKind k);
// "#", "Claim date", ...
QString followUpColumnHeading(FollowUpColumn c);
// Amounts and day counts stand right.
bool followUpColumnIsNumber(FollowUpColumn c);
// The text of a cell: a row of sections 1 to 4, a date to check.
QString followUpCell(const FollowUpRow& row, FollowUpColumn c);
QString followUpCell(const DateToCheck& d, FollowUpColumn c);
// The section's rows (indexes into rows or dates) ordered by one column:
// numbers and dates by their value, names in the order of the program's
// lists; rows without a value last; equal rows keep the section's order.
std::vector<int> followUpSortOrder(const FollowUpReport& r, FollowUpKind k, FollowUpColumn c,
                                   bool descending);

// ---- the text of the window's print-out and of the tool ----

// "WAITING FOR THE PRIMARY INSURER", ...
QString followUpSectionTitle(FollowUpKind k);
// "CLAIMS TO FOLLOW UP AS OF 12-21-2026"
QString followUpTitle(const FollowUpReport& r);
// The lines above the sections: periods, medians, what the mark means, the
// counts the reminder uses.
QStringList followUpPreamble(const FollowUpReport& r);
// The column heading of a section and one row's line, in fixed columns.
QString followUpHeading(FollowUpKind k);
QString followUpRowLine(FollowUpKind k, const FollowUpRow& row);
QString followUpDateLine(const DateToCheck& d);
// The mark column of a row: "*" waiting longer than twice the median, "!"
// longer than the threshold, both, or empty; then "INFO REQUESTED" and
// "NO EOB" when they apply.
QString followUpMark(const FollowUpRow& row);
// "3 claims   COST 123.00   PAID 45.00" (sections 1..4), "2 dates" (5);
// "none" when empty.
QString followUpTotals(const FollowUpSection& s);
// Title, preamble, then each shown section: title, heading, rows, totals,
// separated by empty lines; every line ended by LF.
QString followUpText(const FollowUpReport& r);
// The start-up notice: "3 claims need following up: 2 waiting longer than
// 60 days for an insurer, 1 within 30 days of the filing deadline, ..."; empty
// when nothing is due.
QString followUpReminderText(const FollowUpReport& r);
// One CSV table, header first: every row of every shown section, or only
// the rows of section `only`, in the order `order` gives (indexes into the
// section's rows; empty: the section's own order).
QByteArray followUpCsv(const FollowUpReport& r);
QByteArray followUpCsv(const FollowUpReport& r, FollowUpKind only,
                       const std::vector<int>& order = {});

} // namespace vx
