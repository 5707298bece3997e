#pragma once
// The year summary: what the claims of one year cost the household, grouped
// by family member, by provider or by month, with a totals row, the series of
// its two charts (net cost per month stacked by family member, and the ten
// years up to the chosen one) and the deduction helper.  No widget and no
// file: one value in, the figures out, so the window, the printed pages and
// the command-line tool show the same numbers.
//
// A claim counts in the year of its claim date, read by the program's one
// date rule (store/dates.h); a claim whose date cannot be read is counted
// apart.  Family members and providers are grouped the way the reports of
// one name or one provider select their claims: the stored text with its
// trailing blanks removed, compared character for character (capital and
// small letters differ, leading blanks count), providers on the 26
// characters a claim holds.  So a row of the summary has the same claims as
// that report over the same year.
//
// Amounts are exact integer sums of the stored ten-thousandths.

#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vx {

enum class SummaryGrouping { Name, Provider, Month };

struct SummaryInput {
    std::span<const ClaimRecord> claims;
    // The year to sum; 0 takes the default year (defaultSummaryYear).
    int year = 0;
    SummaryGrouping grouping = SummaryGrouping::Name;
    // Today, for two-digit years and the default year; invalid means the
    // program clock's today.
    QDate today;
};

// The sums of a group of claims.
struct SummaryFigures {
    int claims = 0;
    Money cost = 0;      // billed
    Money paid = 0;      // paid by the household
    Money primary = 0;   // paid back by the primary insurer
    Money secondary = 0; // paid back by the secondary insurer
    // Paid - primary - secondary: the reports' net amount; negative when the
    // insurers paid back more than the household paid.
    Money net = 0;

    void add(const ClaimRecord& claim);
    bool operator==(const SummaryFigures&) const = default;
};

struct SummaryRow {
    // Name or provider as stored, trailing blanks removed (CP1252 bytes); for
    // a month row the month 1..12 as text.
    QByteArray key;
    int month = 0; // 1..12 for month rows, 0 otherwise
    SummaryFigures figures;
};

// One year of the trend chart.
struct TrendPoint {
    int year = 0;
    Money billed = 0;   // sum of Cost
    Money paidBack = 0; // primary + secondary
    Money net = 0;      // Paid - paid back
    bool operator==(const TrendPoint&) const = default;
};

// Net cost of one family member in each month of the year (index 0 is
// January).
struct MemberMonths {
    QByteArray name; // as grouped, trailing blanks removed
    std::array<Money, 12> net{};
    bool operator==(const MemberMonths&) const = default;
};

struct YearSummary {
    int year = 0;
    SummaryGrouping grouping = SummaryGrouping::Name;
    // Groups that have claims in the year: names and providers in the order
    // of the program's lists (compareTextKeys), months January to December.
    std::vector<SummaryRow> rows;
    SummaryFigures totals;
    // Claims of the whole set whose claim date names no calendar day.
    int undated = 0;
    // Every year that has claims, ascending.
    std::vector<int> years;
    // The ten years ending with the chosen one, oldest first.
    std::vector<TrendPoint> trend;
    // Family members of the year in list order, with their net per month.
    std::vector<MemberMonths> monthsByMember;
    // Family members of every year, in list order: a member's place here
    // gives its chart colour, the same in every year.
    std::vector<QByteArray> members;
};

YearSummary buildYearSummary(const SummaryInput& in);

// The claims a row of the summary sums (`row` null: the totals row, every
// claim of the year), as indexes into in.claims, in the order of in.claims;
// the same claims by the same rules as buildYearSummary.
std::vector<size_t> summaryRowClaims(const SummaryInput& in, int year, const SummaryRow* row);

// The default year: the current year when it has claims, otherwise the
// latest year that has claims, otherwise (no dated claim) the current year.
int defaultSummaryYear(const std::vector<int>& years, const QDate& today);

// The text a row is shown by: the name or provider ("(blank)" for a blank
// one), or the month's name ("January").
QString summaryRowLabel(SummaryGrouping grouping, const SummaryRow& row);
// "Family member", "Provider", "Month".
QString summaryGroupingCaption(SummaryGrouping grouping);
// "3 claims without a readable date are not included"; empty when none.
QString undatedLine(int undated);
// "Year 2026: 1 family member and the totals", for a screen reader.
QString summaryTableDescription(const YearSummary& s);

// The adjusted gross income as typed: digits with at most one point and
// at most two digits after it ("40000", "40000.5", ".75"); empty for any
// other text ("1.2.3", "12.345", ".").
std::optional<Money> incomeAmount(const QString& typed);

// ---- deduction helper ----

// Adjusted gross incomes above this are refused (keeps the arithmetic exact).
constexpr Money MaxAdjustedGrossIncome = 99999999999900; // 9999999999.99

struct DeductionLine {
    Money income = 0;    // the adjusted gross income typed
    Money threshold = 0; // 7.5 % of it, rounded half away from zero to the cent
    Money net = 0;       // the year's net cost
    Money excess = 0;    // net - threshold: above the line when > 0
};
// Empty when the income is negative or above MaxAdjustedGrossIncome.
std::optional<DeductionLine> deductionLine(Money adjustedGrossIncome, Money yearNet);
// "7.5 % of 40000.00 is 3000.00." and "The net cost is 250.00 above it." /
// "... below it." / "... equals it."
QString deductionText(const DeductionLine& d);
// The sentence on tax years and claim dates.
QString deductionNote();

// ---- renderings ----

// The table as plain text, lines ended by a line feed: a title line, the
// column heading, one line per row, the totals line and, when there are
// undated claims, the undated line.  Amounts as the reports show them.
QByteArray summaryText(const YearSummary& s);
// The table as CSV (store/csv.h): a header row, one row per group, the
// totals row; amounts with two decimals.
QByteArray summaryCsv(const YearSummary& s);

// ---- the monthly chart ----

// The chart stacks this many family members by name; the rest of the year's
// family members share one set, so that the colours stay few enough to tell
// apart.
constexpr size_t MonthChartNamedMembers = 6;

// Colours of the monthly chart: one per named set, the last for "Others".
constexpr int MonthChartColours = int(MonthChartNamedMembers) + 1;

struct MonthChartSet {
    QString label;               // the name ("(blank)"), or "Others (34)"
    std::array<Money, 12> net{}; // index 0 is January
    int members = 1;             // family members in the set
    // 0 .. MonthChartColours - 1: a member's colour follows its place among
    // the members of every year, so it is the same in every year (when two
    // members of the year would share one, the later takes the next free
    // colour); "Others" has the last.
    int colour = 0;
    bool operator==(const MonthChartSet&) const = default;
};
// The sets of the monthly chart: when there are more family members than
// MonthChartNamedMembers + 1, those with the largest net cost of the year
// (ties in list order) by name, largest first, then "Others (n)" with the
// sum of the rest; otherwise every member in list order.
std::vector<MonthChartSet> monthChartSets(const YearSummary& s);

// The charts' figures in words, for a screen reader.
QString monthChartDescription(const YearSummary& s);
QString trendChartDescription(const YearSummary& s);

// "YEAR SUMMARY 2026 BY FAMILY MEMBER"
QString summaryTitle(const YearSummary& s);

} // namespace vx
