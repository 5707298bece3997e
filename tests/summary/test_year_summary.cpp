// The year summary's figures, against a small household whose sums are
// worked out by hand below.

#include "summary/year_summary.h"

#include "store/dates.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <set>

using namespace vx;

namespace {

constexpr Money D = MoneyScale; // one dollar

struct Claim {
    const char* name;
    const char* date;
    const char* provider;
    Money cost, paid, prim, sec; // in dollars
};

// Today is 22 December 2026.
//  #  name    date         provider                            cost  paid  prim  sec   net
//  1  Ann     03-01-2026   Dr. Baker                            125    25   100    0   -75
//  2  Ann     3/15/26      City Pharmacy                         40    40     0    0    40
//  3  ann     01-10-2026   Dr. Baker                             60    60    30   10    20
//  4  Bob     12-31-2026   Dr. Baker Family Practice Group      200    50     0    0    50
//  5  Bob     01-01-2025   Dr. Baker                             80    80    60    0    20
//  6  Bob     (blank)      Dr. Baker                             10    10     0    0      undated
//  7  Ann     02-30-2026   Dr. Baker                             10    10     0    0      undated
//  8  Ann     1/5/95       Dr. Baker                             15    15     0    0    15  (1995)
//  9  Bob     06-15-2026   Dr. Baker Family Practice Clinic      20    20    25    0    -5
// 10  " Ann"  03-20-2026   City Pharmacy                          5     5     0    0     5
//
// Claim 2 is written "Ann  " with trailing blanks; the providers of claims 4
// and 9 agree in the 26 characters a claim keeps ("Dr. Baker Family Practice ").
// In 2026 (claims 1, 2, 3, 4, 9, 10): 6 claims, cost 450, paid 200, primary
// 155, secondary 10, net 200 - 155 - 10 = 35.
const Claim Household[] = {
    {"Ann", "03-01-2026", "Dr. Baker", 125, 25, 100, 0},
    {"Ann  ", "3/15/26", "City Pharmacy", 40, 40, 0, 0},
    {"ann", "01-10-2026", "Dr. Baker", 60, 60, 30, 10},
    {"Bob", "12-31-2026", "Dr. Baker Family Practice Group", 200, 50, 0, 0},
    {"Bob", "01-01-2025", "Dr. Baker", 80, 80, 60, 0},
    {"Bob", "", "Dr. Baker", 10, 10, 0, 0},
    {"Ann", "02-30-2026", "Dr. Baker", 10, 10, 0, 0},
    {"Ann", "1/5/95", "Dr. Baker", 15, 15, 0, 0},
    {"Bob", "06-15-2026", "Dr. Baker Family Practice Clinic", 20, 20, 25, 0},
    {" Ann", "03-20-2026", "City Pharmacy", 5, 5, 0, 0},
};

const QDate Today(2026, 12, 22);

ClaimRecord makeClaim(const Claim& c, int n) {
    ClaimRecord r;
    r.setRecordNumber(n);
    r.setText(ClaimRecord::Name, QString::fromLatin1(c.name));
    r.setText(ClaimRecord::ClaimDate, QString::fromLatin1(c.date));
    r.setText(ClaimRecord::Provider, QString::fromLatin1(c.provider));
    r.setMoney(ClaimRecord::Cost, c.cost * D);
    r.setMoney(ClaimRecord::Paid, c.paid * D);
    r.setMoney(ClaimRecord::PrimaryAmount, c.prim * D);
    r.setMoney(ClaimRecord::SecondaryAmount, c.sec * D);
    return r;
}

std::vector<ClaimRecord> household() {
    std::vector<ClaimRecord> v;
    int n = 1;
    for (const Claim& c : Household)
        v.push_back(makeClaim(c, n++));
    return v;
}

YearSummary summarize(const std::vector<ClaimRecord>& claims, int year, SummaryGrouping g,
                      const QDate& today = Today) {
    SummaryInput in;
    in.claims = claims;
    in.year = year;
    in.grouping = g;
    in.today = today;
    return buildYearSummary(in);
}

SummaryFigures fig(int claims, Money cost, Money paid, Money prim, Money sec, Money net) {
    return {claims, cost * D, paid * D, prim * D, sec * D, net * D};
}

} // namespace

Q_DECLARE_METATYPE(vx::SummaryGrouping)
Q_DECLARE_METATYPE(vx::SummaryFigures)

class TestYearSummary : public QObject {
    Q_OBJECT
  private slots:
    void groups_data();
    void groups();
    void yearsAndUndated();
    void datesByTheOneRule_data();
    void datesByTheOneRule();
    void defaultYear_data();
    void defaultYear();
    void emptyYear();
    void chartSeries();
    void monthChartFoldsTheSmallestMembers();
    void aMemberKeepsItsColourInEveryYear_data();
    void aMemberKeepsItsColourInEveryYear();
    void tableDescriptionCountsInWords_data();
    void tableDescriptionCountsInWords();
    void rowClaims();
    void incomeAmount_data();
    void incomeAmount();
    void fullYearIsExact();
    void sumsAgreeOnAnyRecords();
    void deduction_data();
    void deduction();
    void text();
    void csv();
    void csvGuardsTypedText();
};

void TestYearSummary::groups_data() {
    QTest::addColumn<SummaryGrouping>("grouping");
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<QList<SummaryFigures>>("figures");
    // Names: " Ann" (leading blank) is its own member; "Ann" and "Ann  "
    // are one; "ann" differs by case.  List order: blank first, then
    // case-insensitive with capitals before small letters on a tie.
    //   " Ann": #10                    5,  5,   0,  0,   5
    //   "Ann":  #1 + #2:  125+40, 25+40, 100,   0,  -75+40 = -35
    //   "ann":  #3                    60, 60,  30, 10,  20
    //   "Bob":  #4 + #9:  200+20, 50+20,   25,  0,   50-5 = 45
    QTest::newRow("family member")
        << SummaryGrouping::Name << QList<QByteArray>{" Ann", "Ann", "ann", "Bob"}
        << QList<SummaryFigures>{fig(1, 5, 5, 0, 0, 5), fig(2, 165, 65, 100, 0, -35),
                                 fig(1, 60, 60, 30, 10, 20), fig(2, 220, 70, 25, 0, 45)};
    //   City Pharmacy: #2 + #10:  40+5, 40+5, 0, 0, 45
    //   Dr. Baker: #1 + #3:  125+60, 25+60, 100+30, 10, -75+20 = -55
    //   Dr. Baker Family Practice (26 characters): #4 + #9: 220, 70, 25, 0, 45
    QTest::newRow("provider") << SummaryGrouping::Provider
                              << QList<QByteArray>{"City Pharmacy", "Dr. Baker",
                                                   "Dr. Baker Family Practice"}
                              << QList<SummaryFigures>{fig(2, 45, 45, 0, 0, 45),
                                                       fig(2, 185, 85, 130, 10, -55),
                                                       fig(2, 220, 70, 25, 0, 45)};
    //   January #3; March #1 + #2 + #10: 170, 70, 100, 0, -75+40+5 = -30;
    //   June #9; December #4.  Months without claims have no row.
    QTest::newRow("month") << SummaryGrouping::Month << QList<QByteArray>{"1", "3", "6", "12"}
                           << QList<SummaryFigures>{
                                  fig(1, 60, 60, 30, 10, 20), fig(3, 170, 70, 100, 0, -30),
                                  fig(1, 20, 20, 25, 0, -5), fig(1, 200, 50, 0, 0, 50)};
}

void TestYearSummary::groups() {
    QFETCH(SummaryGrouping, grouping);
    QFETCH(QList<QByteArray>, keys);
    QFETCH(QList<SummaryFigures>, figures);
    const auto claims = household();
    const YearSummary s = summarize(claims, 2026, grouping);
    QCOMPARE(s.year, 2026);
    QCOMPARE(qsizetype(s.rows.size()), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QCOMPARE(s.rows[size_t(i)].key, keys[i]);
        QCOMPARE(s.rows[size_t(i)].figures, figures[i]);
    }
    // The same totals whichever way the year is grouped.
    QCOMPARE(s.totals, fig(6, 450, 200, 155, 10, 35));
}

void TestYearSummary::yearsAndUndated() {
    const auto claims = household();
    const YearSummary s = summarize(claims, 0, SummaryGrouping::Name);
    // "1/5/95" is 1995 and "3/15/26" is 2026 by the two-digit year rule;
    // the blank date and 02-30-2026 cannot be read.
    QCOMPARE(s.years, (std::vector<int>{1995, 2025, 2026}));
    QCOMPARE(s.undated, 2);
    QCOMPARE(s.year, 2026);
    QCOMPARE(undatedLine(s.undated), QStringLiteral("2 claims without a readable date are not "
                                                    "included"));
    QCOMPARE(undatedLine(3), QStringLiteral("3 claims without a readable date are not included"));
    QCOMPARE(undatedLine(1), QStringLiteral("1 claim without a readable date is not included"));
    QCOMPARE(undatedLine(0), QString());

    // A claim dated 1 January counts in its year alone: 2025 holds #5 only.
    const YearSummary y2025 = summarize(claims, 2025, SummaryGrouping::Name);
    QCOMPARE(y2025.totals, fig(1, 80, 80, 60, 0, 20));
    // 1995 holds #8 (two-digit year 95 read as 1995, not 2095).
    QCOMPARE(summarize(claims, 1995, SummaryGrouping::Name).totals, fig(1, 15, 15, 0, 0, 15));
}

void TestYearSummary::datesByTheOneRule_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("year"); // 0: no readable date
    QTest::addColumn<int>("month");
    QTest::newRow("stored form") << "03-15-2026" << 2026 << 3;
    QTest::newRow("slashes") << "03/15/2026" << 2026 << 3;
    QTest::newRow("mixed separators") << "12-15/2025" << 2025 << 12;
    QTest::newRow("leap day") << "02-29-2024" << 2024 << 2;
    QTest::newRow("no leap day") << "02-29-2025" << 0 << 0;
    QTest::newRow("month 0") << "00-10-2026" << 0 << 0;
    QTest::newRow("month 13") << "13-01-2026" << 0 << 0;
    QTest::newRow("year 0") << "03-15-0000" << 0 << 0;
    QTest::newRow("last day") << "12-31-9999" << 9999 << 12;
    QTest::newRow("short parts") << "1-5-2026" << 2026 << 1;
    QTest::newRow("two-digit year, 1995") << "7/4/95" << 1995 << 7;
    QTest::newRow("two-digit year, 2046") << "7/4/46" << 2046 << 7;
    QTest::newRow("two-digit year, 1947") << "7/4/47" << 1947 << 7;
    QTest::newRow("leading blank") << " 3/5/26" << 2026 << 3;
    QTest::newRow("no year") << "03-15" << 0 << 0;
    QTest::newRow("letters") << "03-1x-2026" << 0 << 0;
}

void TestYearSummary::datesByTheOneRule() {
    // A claim counts in the year and month the program's date rule reads
    // (today 22 December 2026: two-digit years up to 2046).
    QFETCH(QString, date);
    QFETCH(int, year);
    QFETCH(int, month);
    const auto parsed = parseDate(date, Today);
    QCOMPARE(parsed ? parsed->year() : 0, year);
    ClaimRecord c = makeClaim({"Ann", "", "Lab", 7, 7, 0, 0}, 1);
    c.setText(ClaimRecord::ClaimDate, date);
    const std::vector<ClaimRecord> claims{c};
    const YearSummary s = summarize(claims, year == 0 ? 2026 : year, SummaryGrouping::Month);
    if (year == 0) {
        QCOMPARE(s.undated, 1);
        QVERIFY(s.years.empty());
        QCOMPARE(s.totals.claims, 0);
        return;
    }
    QCOMPARE(s.undated, 0);
    QCOMPARE(s.years, std::vector<int>{year});
    QCOMPARE(s.rows.size(), size_t(1));
    QCOMPARE(s.rows[0].month, month);
    QCOMPARE(s.totals.net, 7 * D);
}

void TestYearSummary::defaultYear_data() {
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<int>("expected");
    QTest::newRow("no claims: this year") << QList<int>{} << 2026;
    QTest::newRow("this year has claims") << QList<int>{2019, 2026, 2027} << 2026;
    QTest::newRow("latest year with claims") << QList<int>{2020, 2024} << 2024;
    QTest::newRow("only later claims") << QList<int>{2027} << 2027;
}

void TestYearSummary::defaultYear() {
    QFETCH(QList<int>, years);
    QFETCH(int, expected);
    QCOMPARE(defaultSummaryYear(std::vector<int>(years.begin(), years.end()), Today), expected);
}

void TestYearSummary::emptyYear() {
    const auto claims = household();
    // In January 2027 the current year has no claims: the default is 2026.
    QCOMPARE(summarize(claims, 0, SummaryGrouping::Name, QDate(2027, 1, 5)).year, 2026);

    const YearSummary s = summarize(claims, 2020, SummaryGrouping::Month);
    QVERIFY(s.rows.empty());
    QCOMPARE(s.totals, SummaryFigures{});
    QVERIFY(s.monthsByMember.empty());
    QCOMPARE(s.undated, 2);
    QCOMPARE(s.trend.size(), size_t(10));
    QCOMPARE(s.trend.front().year, 2011);
    QCOMPARE(s.trend.back().year, 2020);
    for (const TrendPoint& p : s.trend)
        QCOMPARE(p.billed + p.paidBack + p.net, Money(0));

    const YearSummary none = summarize({}, 0, SummaryGrouping::Provider);
    QCOMPARE(none.year, 2026);
    QVERIFY(none.rows.empty());
    QVERIFY(none.years.empty());
}

void TestYearSummary::chartSeries() {
    const auto claims = household();
    const YearSummary s = summarize(claims, 2026, SummaryGrouping::Provider);
    // Trend 2017..2026: 2025 is #5 (billed 80, paid back 60, net 20), 2026
    // billed 450, paid back 155 + 10 = 165, net 35; 1995 lies outside.
    QCOMPARE(s.trend.size(), size_t(10));
    for (int i = 0; i < 10; ++i) {
        TrendPoint expected{2017 + i, 0, 0, 0};
        if (expected.year == 2025)
            expected = {2025, 80 * D, 60 * D, 20 * D};
        if (expected.year == 2026)
            expected = {2026, 450 * D, 165 * D, 35 * D};
        QCOMPARE(s.trend[size_t(i)], expected);
    }
    // Net per month by family member, whatever the table's grouping:
    //   " Ann" March 5; "Ann" March -75 + 40 = -35; "ann" January 20;
    //   "Bob" June -5, December 50.
    std::array<Money, 12> blankAnn{}, ann{}, smallAnn{}, bob{};
    blankAnn[2] = 5 * D;
    ann[2] = -35 * D;
    smallAnn[0] = 20 * D;
    bob[5] = -5 * D;
    bob[11] = 50 * D;
    QCOMPARE(s.monthsByMember.size(), size_t(4));
    const QList<QByteArray> names{" Ann", "Ann", "ann", "Bob"};
    const QList<std::array<Money, 12>> nets{blankAnn, ann, smallAnn, bob};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s.monthsByMember[size_t(i)].name, names[i]);
        QVERIFY(s.monthsByMember[size_t(i)].net == nets[i]);
    }
    const QString month = monthChartDescription(s);
    QVERIFY2(month.contains(QStringLiteral("Ann: March -35.00.")), qPrintable(month));
    QVERIFY2(month.contains(QStringLiteral("Bob: June -5.00, December 50.00.")), qPrintable(month));
    const QString trend = trendChartDescription(s);
    QVERIFY2(trend.contains(QStringLiteral("2025: 80.00, 60.00, 20.00.")), qPrintable(trend));
    QVERIFY2(trend.contains(QStringLiteral("2026: 450.00, 165.00, 35.00.")), qPrintable(trend));
}

void TestYearSummary::monthChartFoldsTheSmallestMembers() {
    // Up to seven family members each keep a set of their own, in list order
    // (the household above has four: " Ann", "Ann", "ann", "Bob").
    {
        const auto claims = household();
        const auto sets = monthChartSets(summarize(claims, 2026, SummaryGrouping::Name));
        QStringList labels;
        for (const MonthChartSet& m : sets)
            labels << m.label;
        QCOMPARE(labels, (QStringList{" Ann", "Ann", "ann", "Bob"}));
        QCOMPARE(sets[1].net[2], -35 * D);
    }
    // Nine members with these year's nets (one claim each, month in
    // brackets):
    //   Al 10 (Jan), Bea 90 (Feb), Cy 30 (Mar), Di 90 (Apr), Ed -5 (May),
    //   Flo 70 (Jun), Gus 20 (Jan), Hal 60 (Jul), Ida 20 (Jan)
    // Named, largest first, list order on the tie of Bea and Di: Bea 90,
    // Di 90, Flo 70, Hal 60, Cy 30, then Gus 20 before Ida 20.  Others (3):
    // Al 10 + Ida 20 in January = 30, Ed -5 in May.
    struct Member {
        const char* name;
        const char* date;
        Money net;
    };
    const Member members[] = {
        {"Al", "01-02-2026", 10},  {"Bea", "02-02-2026", 90}, {"Cy", "03-02-2026", 30},
        {"Di", "04-02-2026", 90},  {"Ed", "05-02-2026", -5},  {"Flo", "06-02-2026", 70},
        {"Gus", "01-03-2026", 20}, {"Hal", "07-02-2026", 60}, {"Ida", "01-04-2026", 20}};
    std::vector<ClaimRecord> claims;
    int n = 1;
    for (const Member& m : members) {
        // A negative net: 5 paid, 10 paid back.
        const Money paid = m.net < 0 ? 5 : m.net;
        const Money back = m.net < 0 ? 10 : 0;
        claims.push_back(makeClaim({m.name, m.date, "Lab", paid, paid, back, 0}, n++));
    }
    const YearSummary s = summarize(claims, 2026, SummaryGrouping::Provider);
    QCOMPARE(s.monthsByMember.size(), size_t(9));
    const auto sets = monthChartSets(s);
    QCOMPARE(sets.size(), MonthChartNamedMembers + 1);
    QStringList labels;
    for (const MonthChartSet& m : sets)
        labels << m.label;
    QCOMPARE(labels, (QStringList{"Bea", "Di", "Flo", "Hal", "Cy", "Gus", "Others (3)"}));
    QCOMPARE(sets[0].net[1], 90 * D);
    QCOMPARE(sets[5].net[0], 20 * D);
    std::array<Money, 12> others{};
    others[0] = 30 * D;
    others[4] = -5 * D;
    QVERIFY(sets[6].net == others);
    QCOMPARE(sets[6].members, 3);
    // Every month's stack still adds up to the month's net of the year.
    Money all = 0;
    for (const MonthChartSet& m : sets)
        for (Money v : m.net)
            all += v;
    QCOMPARE(all, s.totals.net);
    QCOMPARE(s.totals.net, 385 * D);
    const QString text = monthChartDescription(s);
    QVERIFY2(text.contains(QStringLiteral(" Others (3): January 30.00, May -5.00.")),
             qPrintable(text));
}

void TestYearSummary::aMemberKeepsItsColourInEveryYear_data() {
    // Members present in each year, one claim each; the colour of a name is
    // the same in every year where it shows.
    QTest::addColumn<QStringList>("year2022");
    QTest::addColumn<QStringList>("year2026");
    QTest::newRow("Ann alone, then with Aaron before her")
        << QStringList{"Ann"} << QStringList{"Aaron", "Ann", "Bob"};
    QTest::newRow("members come and go")
        << QStringList{"Bob", "Cy", "Di"} << QStringList{"Ann", "Cy", "Ed"};
    // More members than colours: the two of 2026 that would share a colour
    // (the first and the seventh) get two, and Others its own.
    QTest::newRow("eight members in one year")
        << QStringList{"A1"} << QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
}

void TestYearSummary::aMemberKeepsItsColourInEveryYear() {
    QFETCH(QStringList, year2022);
    QFETCH(QStringList, year2026);
    std::vector<ClaimRecord> claims;
    int n = 1;
    QList<QByteArray> keep; // the texts live while the claims are made
    for (const auto& [year, names] : {std::pair{2022, year2022}, std::pair{2026, year2026}})
        for (const QString& name : names) {
            keep << name.toLatin1() << QStringLiteral("03-01-%1").arg(year).toLatin1();
            claims.push_back(makeClaim(
                {keep[keep.size() - 2].constData(), keep.last().constData(), "Lab", 5, 5, 0, 0},
                n++));
        }
    std::map<QString, int> colour;
    for (int year : {2022, 2026}) {
        const auto sets = monthChartSets(summarize(claims, year, SummaryGrouping::Name));
        std::set<int> used;
        for (const MonthChartSet& m : sets) {
            QVERIFY(m.colour >= 0 && m.colour < MonthChartColours);
            // No two sets of one chart share a colour.
            QVERIFY2(used.insert(m.colour).second, qPrintable(m.label));
            if (m.label.startsWith(QStringLiteral("Others"))) {
                QCOMPARE(m.colour, MonthChartColours - 1);
                continue;
            }
            const auto [at, fresh] = colour.emplace(m.label, m.colour);
            if (!fresh && year2026.size() <= int(MonthChartNamedMembers))
                QCOMPARE(m.colour, at->second);
        }
    }
}

void TestYearSummary::tableDescriptionCountsInWords_data() {
    QTest::addColumn<SummaryGrouping>("grouping");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::newRow("one family member")
        << SummaryGrouping::Name << 2025
        << QStringLiteral("Year 2025: 1 family member and the totals");
    QTest::newRow("family members") << SummaryGrouping::Name << 2026
                                    << QStringLiteral("Year 2026: 4 family members and the totals");
    QTest::newRow("one provider") << SummaryGrouping::Provider << 2025
                                  << QStringLiteral("Year 2025: 1 provider and the totals");
    QTest::newRow("months") << SummaryGrouping::Month << 2026
                            << QStringLiteral("Year 2026: 4 months and the totals");
    QTest::newRow("none") << SummaryGrouping::Name << 2020
                          << QStringLiteral("Year 2020: 0 family members and the totals");
}

void TestYearSummary::tableDescriptionCountsInWords() {
    QFETCH(SummaryGrouping, grouping);
    QFETCH(int, year);
    QTEST(summaryTableDescription(summarize(household(), year, grouping)), "text");
}

void TestYearSummary::rowClaims() {
    // The claims behind each row are the claims it sums, by the same rules
    // ("Ann  " is Ann; " Ann" and "ann" are not).
    const auto claims = household();
    SummaryInput in;
    in.claims = claims;
    in.year = 2026;
    in.today = Today;
    for (SummaryGrouping g :
         {SummaryGrouping::Name, SummaryGrouping::Provider, SummaryGrouping::Month}) {
        in.grouping = g;
        const YearSummary s = buildYearSummary(in);
        int all = 0;
        for (const SummaryRow& r : s.rows) {
            const std::vector<size_t> mine = summaryRowClaims(in, 2026, &r);
            SummaryFigures f;
            for (size_t i : mine)
                f.add(claims[i]);
            QCOMPARE(f, r.figures);
            all += int(mine.size());
        }
        QCOMPARE(all, s.totals.claims);
        QCOMPARE(int(summaryRowClaims(in, 2026, nullptr).size()), s.totals.claims);
    }
    in.grouping = SummaryGrouping::Name;
    const YearSummary s = buildYearSummary(in);
    QCOMPARE(s.rows[1].key, QByteArray("Ann"));
    QCOMPARE(summaryRowClaims(in, 2026, &s.rows[1]), (std::vector<size_t>{0, 1}));
}

void TestYearSummary::incomeAmount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("cents"); // -1: refused
    QTest::newRow("dollars") << "40000" << qint64(4000000);
    QTest::newRow("cents") << "40000.05" << qint64(4000005);
    QTest::newRow("a trailing point") << "12." << qint64(1200);
    QTest::newRow("a leading point") << ".5" << qint64(50);
    QTest::newRow("two points") << "1.2.3" << qint64(-1);
    QTest::newRow("three decimals") << "12.345" << qint64(-1);
    QTest::newRow("no digit") << "." << qint64(-1);
    QTest::newRow("a comma") << "1,000" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
}

void TestYearSummary::incomeAmount() {
    QFETCH(QString, typed);
    QFETCH(qint64, cents);
    const std::optional<Money> m = vx::incomeAmount(typed);
    QCOMPARE(m.has_value(), cents >= 0);
    if (m)
        QCOMPARE(*m, Money(cents) * (D / 100));
}

void TestYearSummary::fullYearIsExact() {
    // The claim file's limit, every claim at the largest amount in one year:
    // 32767 x 99999.99 = 3276699672.33 exactly (a double sum of cents would
    // drift); the insurers paid back 0.01 more than the household paid on
    // each, so the net is -327.67.
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QStringLiteral("Ann"));
    c.setText(ClaimRecord::ClaimDate, QStringLiteral("07-04-2026"));
    c.setMoney(ClaimRecord::Cost, MaxAmount);
    c.setMoney(ClaimRecord::Paid, 99999 * D);
    c.setMoney(ClaimRecord::PrimaryAmount, 99999 * D + 100);
    const std::vector<ClaimRecord> claims(32767, c);
    const YearSummary s = summarize(claims, 0, SummaryGrouping::Month);
    QCOMPARE(s.rows.size(), size_t(1));
    QCOMPARE(s.totals.claims, 32767);
    QCOMPARE(s.totals.cost, Money(32767) * MaxAmount);
    QCOMPARE(s.totals.net, Money(-3276700)); // 32767 x -0.0100 (ten-thousandths)
    const QByteArray text = summaryText(s);
    QVERIFY2(text.contains("TOTALS     32767 3276699672.33"), text.constData());
    QVERIFY2(text.contains("-327.67"), text.constData());
}

void TestYearSummary::sumsAgreeOnAnyRecords() {
    // Records as a damaged file may hold them: names and providers that
    // differ in case and trailing blanks, dates in every form and none,
    // amounts of any 64-bit value.  Whatever they hold, every grouping adds
    // up to the same totals, the monthly chart's sets to the year's net and
    // the chosen year of the trend to the totals; nothing reads out of
    // bounds (the sanitizer build runs this too).
    QRandomGenerator rng(20261222);
    const char* const names[] = {"Ann", "ann", "Ann  ", " Ann", "Bob", "",    "Cy",
                                 "Di",  "Ed",  "Flo",   "Gus",  "Hal", "Ida", "Jo"};
    const char* const dates[] = {"03-01-2026", "3/15/26",  "12-31-2025", "02-30-2026", "",
                                 "7/4/95",     "1-1-2026", "13-13-2026", "06/30/2026", "x"};
    std::vector<ClaimRecord> claims;
    for (int i = 0; i < 2000; ++i) {
        ClaimRecord c;
        c.setText(ClaimRecord::Name, QString::fromLatin1(names[rng.bounded(14)]));
        c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(dates[rng.bounded(10)]));
        c.setText(ClaimRecord::Provider,
                  QStringLiteral("Provider with a long name %1").arg(rng.bounded(40)));
        for (MoneyField f : {ClaimRecord::Cost, ClaimRecord::Paid, ClaimRecord::PrimaryAmount,
                             ClaimRecord::SecondaryAmount})
            c.setMoney(f, rng.bounded(4) == 0 ? Money(rng.generate64())
                                              : Money(rng.bounded(2 * MaxAmount)) - MaxAmount);
        claims.push_back(c);
    }
    for (SummaryGrouping g :
         {SummaryGrouping::Name, SummaryGrouping::Provider, SummaryGrouping::Month}) {
        const YearSummary s = summarize(claims, 2026, g);
        SummaryFigures sum;
        int undated = 0;
        for (const SummaryRow& r : s.rows) {
            sum.claims += r.figures.claims;
            sum.cost = Money(quint64(sum.cost) + quint64(r.figures.cost));
            sum.paid = Money(quint64(sum.paid) + quint64(r.figures.paid));
            sum.primary = Money(quint64(sum.primary) + quint64(r.figures.primary));
            sum.secondary = Money(quint64(sum.secondary) + quint64(r.figures.secondary));
            sum.net = Money(quint64(sum.net) + quint64(r.figures.net));
            QVERIFY(r.figures.claims > 0);
        }
        QCOMPARE(sum, s.totals);
        for (const ClaimRecord& c : claims)
            undated += parseDate(c.text(ClaimRecord::ClaimDate), Today) ? 0 : 1;
        QCOMPARE(s.undated, undated);
        QVERIFY(s.totals.claims > 0 && s.totals.claims < 2000 - undated);
        const TrendPoint& year = s.trend.back();
        QCOMPARE(year.year, 2026);
        QCOMPARE(year.billed, s.totals.cost);
        QCOMPARE(year.net, s.totals.net);
        Money chart = 0;
        for (const MonthChartSet& m : monthChartSets(s))
            for (Money v : m.net)
                chart = Money(quint64(chart) + quint64(v));
        QCOMPARE(chart, s.totals.net);
        // Trailing blanks do not part a group: "Ann  " counts with "Ann".
        if (g == SummaryGrouping::Name) {
            QStringList keys;
            for (const SummaryRow& r : s.rows)
                keys << QString::fromLatin1(r.key);
            QCOMPARE(keys, (QStringList{"", " Ann", "Ann", "ann", "Bob", "Cy", "Di", "Ed", "Flo",
                                        "Gus", "Hal", "Ida", "Jo"}));
        }
        QVERIFY(!summaryText(s).isEmpty());
        QVERIFY(!summaryCsv(s).isEmpty());
        QVERIFY(!monthChartDescription(s).isEmpty());
    }
}

void TestYearSummary::deduction_data() {
    QTest::addColumn<Money>("income");
    QTest::addColumn<Money>("net");
    QTest::addColumn<Money>("threshold");
    QTest::addColumn<QString>("text");
    // 7.5 % of 40000.00 is 3000.00; 3250.00 lies 250.00 above.
    QTest::newRow("above") << 40000 * D << 3250 * D << 3000 * D
                           << QStringLiteral("7.5 % of 40000.00 is 3000.00. The net cost of "
                                             "3250.00 is 250.00 above it.");
    QTest::newRow("below") << 40000 * D << 35 * D << 3000 * D
                           << QStringLiteral("7.5 % of 40000.00 is 3000.00. The net cost of "
                                             "35.00 is 2965.00 below it.");
    QTest::newRow("equal") << 40000 * D << 3000 * D << 3000 * D
                           << QStringLiteral("7.5 % of 40000.00 is 3000.00. The net cost of "
                                             "3000.00 equals it.");
    // 7.5 % of 100.01 is 7.50075: rounded to the cent, 7.50.
    QTest::newRow("rounds down") << 100 * D + 100 << Money(0) << 7 * D + 5000
                                 << QStringLiteral("7.5 % of 100.01 is 7.50. The net cost of .00 "
                                                   "is 7.50 below it.");
    // 7.5 % of 0.20 is 0.015: half a cent, rounded away from zero to 0.02.
    QTest::newRow("half a cent") << Money(2000) << Money(200) << Money(200)
                                 << QStringLiteral("7.5 % of .20 is .02. The net cost of .02 "
                                                   "equals it.");
    // A negative net (more paid back than paid) is further below.
    QTest::newRow("negative net") << 1000 * D << -30 * D << 75 * D
                                  << QStringLiteral("7.5 % of 1000.00 is 75.00. The net cost of "
                                                    "-30.00 is 105.00 below it.");
}

void TestYearSummary::deduction() {
    QFETCH(Money, income);
    QFETCH(Money, net);
    QFETCH(Money, threshold);
    QFETCH(QString, text);
    const auto d = deductionLine(income, net);
    QVERIFY(d);
    QCOMPARE(d->threshold, threshold);
    QCOMPARE(d->excess, net - threshold);
    QCOMPARE(deductionText(*d), text);
}

void TestYearSummary::text() {
    const auto claims = household();
    const QByteArray expected = "YEAR SUMMARY 2026 BY FAMILY MEMBER\n"
                                "FAMILY MEMBER CLAIMS          COST          PAID       PRIMARY    "
                                " SECONDARY      NET COST\n"
                                " Ann               1          5.00          5.00           .00    "
                                "       .00          5.00\n"
                                "Ann                2        165.00         65.00        100.00    "
                                "       .00        -35.00\n"
                                "ann                1         60.00         60.00         30.00    "
                                "     10.00         20.00\n"
                                "Bob                2        220.00         70.00         25.00    "
                                "       .00         45.00\n"
                                "TOTALS             6        450.00        200.00        155.00    "
                                "     10.00         35.00\n"
                                "2 claims without a readable date are not included\n";
    QCOMPARE(summaryText(summarize(claims, 2026, SummaryGrouping::Name)), expected);
    QCOMPARE(summaryText(summarize({}, 2026, SummaryGrouping::Month)),
             QByteArray("YEAR SUMMARY 2026 BY MONTH\n"
                        "MONTH     CLAIMS          COST          PAID       PRIMARY     SECONDARY  "
                        "    NET COST\n"
                        "TOTALS         0           .00           .00           .00           .00  "
                        "         .00\n"));
}

void TestYearSummary::csv() {
    const auto claims = household();
    QCOMPARE(summaryCsv(summarize(claims, 2026, SummaryGrouping::Month)),
             QByteArray("Month,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                        "January,1,60.00,60.00,30.00,10.00,20.00\r\n"
                        "March,3,170.00,70.00,100.00,0.00,-30.00\r\n"
                        "June,1,20.00,20.00,25.00,0.00,-5.00\r\n"
                        "December,1,200.00,50.00,0.00,0.00,50.00\r\n"
                        "Totals,6,450.00,200.00,155.00,10.00,35.00\r\n"));
}

void TestYearSummary::csvGuardsTypedText() {
    // Provider texts come from the household: a formula is written as text,
    // a comma is quoted.  A blank provider is shown as "(blank)".
    std::vector<ClaimRecord> claims{
        makeClaim({"Ann", "05-05-2026", "=HYPERLINK(x)", 1, 1, 0, 0}, 1),
        makeClaim({"Ann", "05-06-2026", "Lab, Inc.", 2, 2, 0, 0}, 2),
        makeClaim({"Ann", "05-07-2026", "", 3, 3, 0, 0}, 3)};
    QCOMPARE(
        summaryCsv(summarize(claims, 2026, SummaryGrouping::Provider)),
        QByteArray("Provider,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                   "(blank),1,3.00,3.00,0.00,0.00,3.00\r\n"
                   "'=HYPERLINK(x),1,1.00,1.00,0.00,0.00,1.00\r\n"
                   "\"Lab, Inc.\",1,2.00,2.00,0.00,0.00,2.00\r\n"
                   "Totals,3,6.00,6.00,0.00,0.00,6.00\r\n"));
}

QTEST_GUILESS_MAIN(TestYearSummary)
#include "test_year_summary.moc"
