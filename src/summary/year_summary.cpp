/*
 * Condenses claims into the figures of one year and words them for table, chart, text and CSV.
 * buildYearSummary reads each claim's date once, then fills the trend, the totals, the rows and
 * the net per member and month from the dated claims. The labels, text, CSV, chart sets and chart
 * descriptions work from that finished YearSummary and need no claims. summaryRowClaims goes back
 * to the claims and repeats the same date and key tests, so a row lists the claims that were
 * summed into it. Sums go through plus and minus, and member names are sorted and looked up by one
 * comparison.
 */
#include "summary/year_summary.h"

#include "platform/clock.h"
#include "store/claim_store.h"
#include "store/csv.h"
#include "store/dates.h"
#include "store/money.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vx {

namespace {

const char* const MonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

// Sums wrap instead of overflowing into undefined behaviour on a damaged
// record; real amounts (32 767 claims of at most 99999.99) are far inside.
Money plus(Money a, Money b) {
    // Unsigned arithmetic wraps by definition in C++, whereas signed overflow is undefined.
    return Money(quint64(a) + quint64(b));
}
Money minus(Money a, Money b) {
    return Money(quint64(a) - quint64(b));
}

// A claim with its date already worked out, so that later passes need not parse it again. The
// pointer leads into the input's claims and is valid only while they stay in place.
struct Dated {
    const ClaimRecord* claim;
    int year;
    int month;
};

// A text wider than its column is kept whole, so it pushes the rest of the line to the right and
// no digit is lost.
QString rightAligned(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// Two decimals with a leading zero, for spreadsheets: "12.50", "0.50", "-0.50".
QString csvAmount(Money m) {
    QString s = FormatAmount(m);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

int labelWidth(SummaryGrouping g) {
    switch (g) {
    case SummaryGrouping::Name:
        return 13; // "FAMILY MEMBER"; names are 10 characters
    case SummaryGrouping::Provider:
        return 26; // the stored provider field
    case SummaryGrouping::Month:
        break;
    }
    return 9; // "September"
}

// The claim date as year and month; false when it names no calendar day.
// Read by the program's one reader of stored dates.
bool claimYearMonth(const ClaimRecord& c, const QDate& today, int& year, int& month) {
    // The key is a Julian day number. today goes along because it decides the century of a
    // two-digit year; year and month stay untouched when there is no date.
    const qint64 key = claimDateKey(
        c.view().sliced(ClaimRecord::ClaimDate.offset, ClaimRecord::ClaimDate.width), today);
    if (key == NoDateKey)
        return false;
    const QDate d = QDate::fromJulianDay(key);
    year = d.year();
    month = d.month();
    return true;
}

// A text field of the claim without its trailing blanks, as a view into the
// claim.
std::string_view fieldKey(const ClaimRecord& c, TextField f) {
    const char* p = c.data() + f.offset;
    size_t n = size_t(f.width);
    // A field of nothing but blanks ends up as an empty key, which the labels show as "(blank)".
    // Leading blanks stay and count as part of the key.
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return {p, n};
}

QString memberLabel(const QByteArray& name) {
    return name.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(name);
}

// Wide enough for the heading "CLAIMS" as well as for a five-digit count.
constexpr int CountWidth = 6;
constexpr int AmountWidth = 13; // 32 767 claims of 99999.99: "3276699672.33"

} // namespace

// The net is what was paid less both repayments; the cost does not enter into it. Paid 100.00 with
// 60.00 and 15.00 back gives 25.00. The net goes below zero when more came back than was paid.
void SummaryFigures::add(const ClaimRecord& c) {
    ++claims;
    const Money p = c.money(ClaimRecord::Paid);
    const Money a = c.money(ClaimRecord::PrimaryAmount);
    const Money b = c.money(ClaimRecord::SecondaryAmount);
    cost = plus(cost, c.money(ClaimRecord::Cost));
    paid = plus(paid, p);
    primary = plus(primary, a);
    secondary = plus(secondary, b);
    net = plus(net, minus(minus(p, a), b));
}

// This year when it has claims or when there are no claims at all, otherwise the latest year that
// has some: with 2019 and 2021 on file and today in 2024 the answer is 2021. The list need not be
// sorted.
int defaultSummaryYear(const std::vector<int>& years, const QDate& today) {
    if (years.empty() || std::find(years.begin(), years.end(), today.year()) != years.end())
        return today.year();
    return *std::max_element(years.begin(), years.end());
}

// Works in passes: dates and years first, since the default year depends on them, then the trend,
// then the groups of the chosen year. The maps hold views into in.claims, while the result gets
// copies of the texts and can outlive the input.
YearSummary buildYearSummary(const SummaryInput& in) {
    const QDate today = in.today.isValid() ? in.today : clock::today();
    YearSummary s;
    s.grouping = in.grouping;

    std::vector<Dated> dated;
    dated.reserve(in.claims.size());
    // The date rule reads at most four digits of a year: years lie in 1..9999.
    std::vector<bool> hasYear(10000);
    std::unordered_set<std::string_view> everyMember;
    for (const ClaimRecord& c : in.claims) {
        int year = 0, month = 0;
        if (!claimYearMonth(c, today, year, month)) {
            // An undated claim is counted here and left out of everything else, the member list
            // included.
            ++s.undated;
            continue;
        }
        dated.push_back({&c, year, month});
        // Members are collected over all years, not just the chosen one, so that a member's place
        // in the list, and the colour derived from it, does not shift when another year is picked.
        everyMember.insert(fieldKey(c, ClaimRecord::Name));
        if (year > 0 && year < 10000)
            hasYear[size_t(year)] = true;
    }
    // Walking the flags upwards yields the years in ascending order and without duplicates.
    for (int y = 1; y < 10000; ++y)
        if (hasYear[size_t(y)])
            s.years.push_back(y);
    // Zero stands for no choice. A chosen year without claims is kept as it is and gives no rows
    // and zero totals.
    s.year = in.year != 0 ? in.year : defaultSummaryYear(s.years, today);

    // The trend: ten years ending with the chosen one.
    s.trend.resize(10);
    for (int i = 0; i < 10; ++i)
        s.trend[size_t(i)].year = s.year - 9 + i;
    for (const Dated& d : dated) {
        // The place in the ten years: for 2024 the trend starts at 2015, so a claim of 2020 goes
        // to point 5. Earlier and later years fall outside 0 to 9 and are skipped.
        const int i = d.year - (s.year - 9);
        if (i < 0 || i > 9)
            continue;
        TrendPoint& t = s.trend[size_t(i)];
        const ClaimRecord& c = *d.claim;
        const Money back =
            plus(c.money(ClaimRecord::PrimaryAmount), c.money(ClaimRecord::SecondaryAmount));
        t.billed = plus(t.billed, c.money(ClaimRecord::Cost));
        t.paidBack = plus(t.paidBack, back);
        // Gives the same net as SummaryFigures::add, with the two repayments summed first.
        t.net = plus(t.net, minus(c.money(ClaimRecord::Paid), back));
    }

    // The year's groups, keyed first by the stored text (trailing blanks
    // removed) as it lies in the claim, then put in list order once.
    using Key = std::string_view;
    std::unordered_map<Key, SummaryFigures> groups;
    std::unordered_map<Key, std::array<Money, 12>> members;
    std::array<SummaryFigures, 12> months{};
    for (const Dated& d : dated) {
        if (d.year != s.year)
            continue;
        const ClaimRecord& c = *d.claim;
        s.totals.add(c);
        // A claim's own net is taken from SummaryFigures::add, so the monthly chart and the table
        // follow one rule.
        SummaryFigures one;
        one.add(c);
        // Filled whatever the grouping, because the monthly chart is stacked by member even when
        // the table lists providers or months. A member seen for the first time starts with twelve
        // zeros.
        Money& m = members[fieldKey(c, ClaimRecord::Name)][size_t(d.month - 1)];
        m = plus(m, one.net);
        switch (in.grouping) {
        case SummaryGrouping::Name:
            groups[fieldKey(c, ClaimRecord::Name)].add(c);
            break;
        case SummaryGrouping::Provider:
            groups[fieldKey(c, ClaimRecord::Provider)].add(c);
            break;
        case SummaryGrouping::Month:
            months[size_t(d.month - 1)].add(c);
            break;
        }
    }
    // Months without claims get no row. The loop already runs in calendar order, so these rows
    // need no sorting.
    if (in.grouping == SummaryGrouping::Month) {
        for (int m = 1; m <= 12; ++m)
            if (months[size_t(m - 1)].claims > 0)
                s.rows.push_back({QByteArray::number(m), m, months[size_t(m - 1)]});
    } else {
        for (const auto& [key, f] : groups)
            s.rows.push_back({QByteArray(key.data(), qsizetype(key.size())), 0, f});
        // The hash map yields its groups in no particular order; sorting makes the table the same
        // from one run to the next.
        std::sort(s.rows.begin(), s.rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
            return compareTextKeys(a.key, b.key) < 0;
        });
    }
    // Holds just the members with claims in the chosen year, unlike s.members below, which covers
    // all years.
    for (const auto& [name, net] : members)
        s.monthsByMember.push_back({QByteArray(name.data(), qsizetype(name.size())), net});
    std::sort(s.monthsByMember.begin(), s.monthsByMember.end(),
              [](const MemberMonths& a, const MemberMonths& b) {
                  return compareTextKeys(a.name, b.name) < 0;
              });
    s.members.reserve(everyMember.size());
    for (std::string_view name : everyMember)
        s.members.push_back(QByteArray(name.data(), qsizetype(name.size())));
    // placeColours does a binary search in this list and must use the same comparison.
    std::sort(s.members.begin(), s.members.end(),
              [](const QByteArray& a, const QByteArray& b) { return compareTextKeys(a, b) < 0; });
    return s;
}

// Returns positions in in.claims, in that order; a null row means the whole year. The input needs
// the grouping and the today the row was built with, otherwise the key is compared with the wrong
// field or a two-digit year lands elsewhere. The year is passed separately because in.year may be
// 0.
std::vector<size_t> summaryRowClaims(const SummaryInput& in, int year, const SummaryRow* row) {
    const QDate today = in.today.isValid() ? in.today : clock::today();
    const std::string_view key =
        row ? std::string_view(row->key.constData(), size_t(row->key.size())) : std::string_view();
    std::vector<size_t> out;
    for (size_t i = 0; i < in.claims.size(); ++i) {
        const ClaimRecord& c = in.claims[i];
        int y = 0, month = 0;
        if (!claimYearMonth(c, today, y, month) || y != year)
            continue;
        bool in_row = true;
        if (row) {
            switch (in.grouping) {
            case SummaryGrouping::Name:
                // Compares the trimmed key exactly as the grouping did, so the row's key has to be
                // the stored text and not its label.
                in_row = fieldKey(c, ClaimRecord::Name) == key;
                break;
            case SummaryGrouping::Provider:
                in_row = fieldKey(c, ClaimRecord::Provider) == key;
                break;
            case SummaryGrouping::Month:
                in_row = month == row->month;
                break;
            }
        }
        if (in_row)
            out.push_back(i);
    }
    return out;
}

// An empty key would leave a blank cell, so it gets a visible word; a month outside 1 to 12 gives
// an empty label instead of reading past the names.
QString summaryRowLabel(SummaryGrouping grouping, const SummaryRow& row) {
    if (grouping == SummaryGrouping::Month)
        return row.month >= 1 && row.month <= 12 ? QString::fromLatin1(MonthNames[row.month - 1])
                                                 : QString();
    return row.key.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(row.key);
}

QString summaryGroupingCaption(SummaryGrouping grouping) {
    switch (grouping) {
    case SummaryGrouping::Name:
        return QStringLiteral("Family member");
    case SummaryGrouping::Provider:
        return QStringLiteral("Provider");
    case SummaryGrouping::Month:
        break;
    }
    return QStringLiteral("Month");
}

QString undatedLine(int undated) {
    if (undated <= 0)
        return {};
    if (undated == 1)
        return QStringLiteral("1 claim without a readable date is not included");
    return QStringLiteral("%1 claims without a readable date are not included").arg(undated);
}

QString summaryTableDescription(const YearSummary& s) {
    const char* one = s.grouping == SummaryGrouping::Name
                          ? "family member"
                          : (s.grouping == SummaryGrouping::Provider ? "provider" : "month");
    const char* many = s.grouping == SummaryGrouping::Name
                           ? "family members"
                           : (s.grouping == SummaryGrouping::Provider ? "providers" : "months");
    const size_t n = s.rows.size();
    return QStringLiteral("Year %1: %2 %3 and the totals")
        .arg(s.year)
        .arg(n)
        .arg(QLatin1String(n == 1 ? one : many));
}

// Accepts digits with at most one point and two decimals: "1250.50", ".5" and "5." pass, while an
// empty text, ".", "12.345", signs, commas and blanks give no amount.
std::optional<Money> incomeAmount(const QString& typed) {
    int digits = 0, points = 0, decimals = 0;
    for (QChar ch : typed) {
        if (ch == QLatin1Char('.')) {
            ++points;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            ++digits;
            // points is 0 before the point and 1 after it, so this counts just the digits behind
            // the point.
            decimals += points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1 || decimals > 2)
        return std::nullopt;
    return AmountValue(typed);
}

// Money counts ten-thousandths here. An income of 0.10 is 1000: 3000 + 2000 is 5000, divided by
// 4000 gives 1 cent, times 100 is 100, or 0.01. The range check comes first, because adding half
// the divisor rounds correctly only for amounts that are not negative.
std::optional<DeductionLine> deductionLine(Money income, Money yearNet) {
    if (income < 0 || income > MaxAdjustedGrossIncome)
        return std::nullopt;
    DeductionLine d;
    d.income = income;
    // 7.5 % = 3/40; in cents that is income * 3 / 4000 ten-thousandths,
    // rounded half away from zero (income is never negative here).
    d.threshold = (income * 3 + 2000) / 4000 * 100;
    d.net = yearNet;
    // Negative when the net cost stays below the threshold; deductionText turns that sign into
    // words.
    d.excess = minus(yearNet, d.threshold);
    return d;
}

QString deductionText(const DeductionLine& d) {
    QString t = QStringLiteral("7.5 % of %1 is %2. ")
                    .arg(FormatAmount(d.income), FormatAmount(d.threshold));
    // The sign picks the wording, and a shortfall is negated so that the text reads "12.00 below
    // it" without a minus.
    if (d.excess > 0)
        t += QStringLiteral("The net cost of %1 is %2 above it.")
                 .arg(FormatAmount(d.net), FormatAmount(d.excess));
    else if (d.excess < 0)
        t += QStringLiteral("The net cost of %1 is %2 below it.")
                 .arg(FormatAmount(d.net), FormatAmount(minus(0, d.excess)));
    else
        t += QStringLiteral("The net cost of %1 equals it.").arg(FormatAmount(d.net));
    return t;
}

QString deductionNote() {
    return QStringLiteral("A tax year counts medical expenses in the year they were paid; this "
                          "summary counts each claim in the year of its claim date.");
}

QString summaryTitle(const YearSummary& s) {
    const char* by = s.grouping == SummaryGrouping::Name
                         ? "FAMILY MEMBER"
                         : (s.grouping == SummaryGrouping::Provider ? "PROVIDER" : "MONTH");
    return QStringLiteral("YEAR SUMMARY %1 BY %2").arg(s.year).arg(QLatin1String(by));
}

// Heading, rows and totals go through the same line helper, which keeps the columns aligned. By
// month a line is 9 + 1 + 6 characters plus five times 1 + 13, 86 in all.
QByteArray summaryText(const YearSummary& s) {
    const int w = labelWidth(s.grouping);
    auto line = [&](const QString& label, const QString& count, const QStringList& amounts) {
        // leftJustified pads but does not cut, so a label longer than its column shifts the rest
        // of its line.
        QString l = label.leftJustified(w) + QLatin1Char(' ') + rightAligned(count, CountWidth);
        for (const QString& a : amounts)
            l += QLatin1Char(' ') + rightAligned(a, AmountWidth);
        return l + QLatin1Char('\n');
    };
    auto figures = [&](const QString& label, const SummaryFigures& f) {
        return line(label, QString::number(f.claims),
                    {FormatAmount(f.cost), FormatAmount(f.paid), FormatAmount(f.primary),
                     FormatAmount(f.secondary), FormatAmount(f.net)});
    };
    QString out = summaryTitle(s) + QLatin1Char('\n');
    out += line(summaryGroupingCaption(s.grouping).toUpper(), QStringLiteral("CLAIMS"),
                {QStringLiteral("COST"), QStringLiteral("PAID"), QStringLiteral("PRIMARY"),
                 QStringLiteral("SECONDARY"), QStringLiteral("NET COST")});
    for (const SummaryRow& r : s.rows)
        out += figures(summaryRowLabel(s.grouping, r), r.figures);
    out += figures(QStringLiteral("TOTALS"), s.totals);
    if (s.undated > 0)
        out += undatedLine(s.undated) + QLatin1Char('\n');
    // Converted after the padding, so widths count characters: "é" fills one column although it
    // takes two bytes in UTF-8.
    return out.toUtf8();
}

QByteArray summaryCsv(const YearSummary& s) {
    QByteArray out = csvRow(
        {csvValue(summaryGroupingCaption(s.grouping)), csvValue(QStringLiteral("Claims")),
         csvValue(QStringLiteral("Cost")), csvValue(QStringLiteral("Paid")),
         csvValue(QStringLiteral("Primary paid back")),
         csvValue(QStringLiteral("Secondary paid back")), csvValue(QStringLiteral("Net cost"))});
    // The label comes in as a finished CSV field, because names from the claims go through csvText
    // and the fixed word "Totals" through csvValue.
    auto row = [&](const QByteArray& label, const SummaryFigures& f) {
        out += csvRow({label, csvValue(QString::number(f.claims)), csvValue(csvAmount(f.cost)),
                       csvValue(csvAmount(f.paid)), csvValue(csvAmount(f.primary)),
                       csvValue(csvAmount(f.secondary)), csvValue(csvAmount(f.net))});
    };
    for (const SummaryRow& r : s.rows)
        row(csvText(summaryRowLabel(s.grouping, r)), r.figures);
    row(csvValue(QStringLiteral("Totals")), s.totals);
    return out;
}

namespace {

// The colour of each named set: the member's place among every year's
// members, the next free one when an earlier set of the year has it.
void placeColours(const YearSummary& s, std::vector<MonthChartSet>& sets,
                  const std::vector<QByteArray>& names, bool others) {
    // With an "Others" set the last colour is reserved for it and the named sets share the rest.
    const int named = others ? MonthChartColours - 1 : MonthChartColours;
    std::vector<bool> taken(static_cast<size_t>(MonthChartColours));
    for (size_t i = 0; i < names.size(); ++i) {
        const auto at = std::lower_bound(
            s.members.begin(), s.members.end(), names[i],
            [](const QByteArray& a, const QByteArray& b) { return compareTextKeys(a, b) < 0; });
        // The first choice leaves out the last colour in both cases, so it does not depend on
        // whether there is an "Others" set. If there were 8 colours, places 2 and 9 would both
        // start at colour 2, and the later one would move on to 3 if that is free.
        int c = int(at - s.members.begin()) % (MonthChartColours - 1);
        // Stops after one round, so the search ends even if no colour is free; the set then shares
        // one.
        for (int k = 0; k < named && taken[size_t(c)]; ++k)
            c = (c + 1) % named;
        taken[size_t(c)] = true;
        sets[i].colour = c;
    }
    if (others)
        sets.back().colour = MonthChartColours - 1;
}

} // namespace

std::vector<MonthChartSet> monthChartSets(const YearSummary& s) {
    std::vector<MonthChartSet> out;
    std::vector<QByteArray> names;
    const auto& members = s.monthsByMember;
    // One member more than the named limit still gets a set of its own, since an "Others" of one
    // would save nothing. Past this point "Others" stands for at least two members.
    if (members.size() <= MonthChartNamedMembers + 1) {
        for (const MemberMonths& m : members) {
            out.push_back({memberLabel(m.name), m.net, 1});
            names.push_back(m.name);
        }
        placeColours(s, out, names, false);
        return out;
    }
    // The year's net of each member; the largest first, list order on a tie.
    std::vector<std::pair<Money, size_t>> yearNet;
    for (size_t i = 0; i < members.size(); ++i) {
        Money sum = 0;
        for (Money m : members[i].net)
            sum = plus(sum, m);
        yearNet.push_back({sum, i});
    }
    // The comparison is signed, so members with a negative net come last and are the first to end
    // up in "Others".
    std::stable_sort(yearNet.begin(), yearNet.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < MonthChartNamedMembers; ++k) {
        const MemberMonths& m = members[yearNet[k].second];
        out.push_back({memberLabel(m.name), m.net, 1});
        names.push_back(m.name);
    }
    MonthChartSet others;
    others.members = int(members.size() - MonthChartNamedMembers);
    others.label = QStringLiteral("Others (%1)").arg(others.members);
    for (size_t k = MonthChartNamedMembers; k < yearNet.size(); ++k) {
        const MemberMonths& m = members[yearNet[k].second];
        for (size_t i = 0; i < 12; ++i)
            others.net[i] = plus(others.net[i], m.net[i]);
    }
    out.push_back(others);
    // The names are now in order of net cost, so when two members want the same colour the one
    // with the larger net keeps it.
    placeColours(s, out, names, true);
    return out;
}

// Puts the chart into words from the same sets the chart function delivers, "Others" included.
// Months whose net is zero are left out, also where costs and repayments cancel out.
QString monthChartDescription(const YearSummary& s) {
    QString t = QStringLiteral("Net cost per month in %1, stacked by family member.").arg(s.year);
    if (s.monthsByMember.empty())
        return t + QStringLiteral(" No claims.");
    for (const MonthChartSet& m : monthChartSets(s)) {
        QStringList parts;
        for (int i = 0; i < 12; ++i)
            if (m.net[size_t(i)] != 0)
                parts << QStringLiteral("%1 %2").arg(QLatin1String(MonthNames[i]),
                                                     FormatAmount(m.net[size_t(i)]));
        // Both texts go into one arg call, which fills the places at once; in two calls a "%2"
        // inside a member's name would be taken for a place to fill.
        t += QStringLiteral(" %1: %2.")
                 .arg(m.label, parts.isEmpty() ? QStringLiteral("no net cost")
                                               : parts.join(QStringLiteral(", ")));
    }
    return t;
}

QString trendChartDescription(const YearSummary& s) {
    // Guards front() and back() below, which need at least one point.
    if (s.trend.empty())
        return {};
    QString t = QStringLiteral("Totals of the years %1 to %2: billed, paid back and net cost.")
                    .arg(s.trend.front().year)
                    .arg(s.trend.back().year);
    for (const TrendPoint& p : s.trend)
        t += QStringLiteral(" %1: %2, %3, %4.")
                 .arg(p.year)
                 .arg(FormatAmount(p.billed), FormatAmount(p.paidBack), FormatAmount(p.net));
    return t;
}

} // namespace vx
