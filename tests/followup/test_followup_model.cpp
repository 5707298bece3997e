// The follow-up model: section rules, calendar day counts, the medians and
// the mark, the deadline order, the dates to check, and files with no usable
// dates at all.

#include "followup/followup_fixture.h"
#include "followup/followup_model.h"
#include "store/money.h"

#include <QTest>

#include <memory>

using namespace vx;
using vxtest::followUpClaims;
using vxtest::followUpToday;
using vxtest::HouseholdRow;
using vxtest::makeClaim;

namespace {

FollowUpInput at(const QDate& asOf, int filingDays = 365, int thresholdDays = 60) {
    FollowUpInput in;
    in.asOf = asOf;
    in.filingDays = filingDays;
    in.thresholdDays = thresholdDays;
    return in;
}

QList<int> numbers(const FollowUpSection& s) {
    QList<int> out;
    if (s.kind == FollowUpKind::DatesToCheck)
        for (const DateToCheck& d : s.dates)
            out << d.recordNumber;
    else
        for (const FollowUpRow& r : s.rows)
            out << r.recordNumber;
    return out;
}

// A claim sent to the primary insurer on `sent` and returned on `returned`.
ClaimRecord primaryClaim(int n, const char* sent, const char* returned = "") {
    return makeClaim(
        HouseholdRow{n, "Ann", "01-01-2020", "Dr. Adams", "", 100, 0, 0, 0, sent, returned});
}

} // namespace

class TestFollowUpModel : public QObject {
    Q_OBJECT
  private slots:
    void sectionsOfTheHousehold();
    void dayCounts_data();
    void dayCounts();
    void storedDatesReadAsTheCalendarSays();
    void medianAndMark_data();
    void medianAndMark();
    void deadlineOrder();
    void datesToCheck_data();
    void datesToCheck();
    void readyForSecondaryOnlyWhenASecondaryIsUsed();
    void readyOnlyWithSomethingLeft_data();
    void readyOnlyWithSomethingLeft();
    void aClaimIsCountedOnceForTheReminder();
    void sortByAColumn_data();
    void sortByAColumn();
    void rowsOutliveTheReportTheyCameFrom();
    void emptyFileAndNoUsableDate();
    void textLinesLineUp();
    void aLargeFileReadsTheSameOnAnyNumberOfThreads();
};

void TestFollowUpModel::sectionsOfTheHousehold() {
    const FollowUpReport r = buildFollowUp(followUpClaims(), at(followUpToday()));
    QCOMPARE(r.claimCount, 10);

    const FollowUpSection& p = r.section(FollowUpKind::WaitingPrimary);
    QCOMPARE(numbers(p), (QList<int>{5, 1, 10}));
    QCOMPARE(p.rows[0].days, 86);
    QCOMPARE(p.rows[0].aging, AgingGroup::Days61To90);
    QCOMPARE(p.rows[1].days, 50);
    QCOMPARE(p.rows[1].aging, AgingGroup::Days31To60);
    QCOMPARE(p.rows[2].days, std::nullopt);
    QCOMPARE(p.rows[2].dateText(), QStringLiteral("03-05-2026"));
    QCOMPARE(p.cost, Money(1750000));
    QCOMPARE(p.paid, Money(550000));

    const FollowUpSection& s = r.section(FollowUpKind::WaitingSecondary);
    QCOMPARE(numbers(s), QList<int>{2});
    QCOMPARE(s.rows[0].days, 111);
    QCOMPARE(s.rows[0].aging, AgingGroup::Over90);
    QCOMPARE(s.rows[0].dateText(), QStringLiteral("11-10-2025"));

    const FollowUpSection& ready = r.section(FollowUpKind::ReadySecondary);
    QVERIFY(ready.shown);
    QCOMPARE(numbers(ready), (QList<int>{4, 9}));
    QCOMPARE(ready.rows[0].days, 79);
    QCOMPARE(ready.rows[1].days, 36);
    QCOMPARE(ready.rows[0].primaryPaid, Money(400000));
    QCOMPARE(ready.rows[0].left(), Money(100000));
    QCOMPARE(ready.rows[0].deadline, QDate(2026, 12, 12));
    QCOMPARE(ready.rows[0].daysLeft, 286);
    QCOMPARE(ready.rows[0].deadlineGroup, DeadlineGroup::Later);
    QCOMPARE(ready.rows[1].deadline, QDate(2027, 1, 24));
    QCOMPARE(ready.cost, Money(1100000));
    QCOMPARE(ready.paid, Money(700000));
    QCOMPARE(ready.primaryPaid, Money(400000));
    QCOMPARE(ready.left(), Money(700000));

    const FollowUpSection& unfiled = r.section(FollowUpKind::NotFiled);
    QCOMPARE(numbers(unfiled), (QList<int>{6, 7, 8}));
    QCOMPARE(unfiled.rows[0].deadline, QDate(2026, 2, 20));
    QCOMPARE(unfiled.rows[0].daysLeft, -9);
    QCOMPARE(unfiled.rows[0].deadlineGroup, DeadlineGroup::Past);
    QCOMPARE(unfiled.rows[1].daysLeft, 14);
    QCOMPARE(unfiled.rows[1].deadlineGroup, DeadlineGroup::DueSoon);
    QCOMPARE(unfiled.rows[2].deadlineGroup, DeadlineGroup::Unknown);
    QVERIFY(!unfiled.rows[2].deadline.isValid());
    QCOMPARE(unfiled.cost, Money(1250000));
    QCOMPARE(unfiled.paid, Money(850000));

    QCOMPARE(numbers(r.section(FollowUpKind::DatesToCheck)), (QList<int>{8, 9, 10}));

    QCOMPARE(r.primary.twiceMedian, 40);
    QCOMPARE(r.primary.returned, 3);
    QCOMPARE(r.secondary.twiceMedian, 60);
    QVERIFY(p.rows[0].overTwiceMedian && p.rows[1].overTwiceMedian && !p.rows[2].overTwiceMedian);
    QVERIFY(s.rows[0].overTwiceMedian);
    QVERIFY(p.rows[0].overThreshold && !p.rows[1].overThreshold && !p.rows[2].overThreshold);
    QCOMPARE(followUpMark(p.rows[0]), QStringLiteral("*!"));
    QCOMPARE(followUpMark(p.rows[1]), QStringLiteral("*"));
    QCOMPARE(followUpMark(p.rows[2]), QString());
    QCOMPARE(r.overThreshold, 2);
    QCOMPARE(r.deadlineSoon, 1);
    QCOMPARE(r.pastDeadline, 1);
    QCOMPARE(r.readySecondary, 2);
    QCOMPARE(r.dueCount(), 6);
    QCOMPARE(followUpReminderText(r),
             QStringLiteral("6 claims need following up: 2 waiting longer than 60 days for an "
                            "insurer, 1 within 30 days of the filing deadline, 1 past the filing "
                            "deadline, 2 ready for the secondary insurer."));

    // A longer threshold leaves only #2 (111 days) past it.
    const FollowUpReport longer = buildFollowUp(followUpClaims(), at(followUpToday(), 365, 90));
    QCOMPARE(longer.overThreshold, 1);
    QVERIFY(!longer.section(FollowUpKind::WaitingPrimary).rows[0].overThreshold);
    QCOMPARE(followUpReminderText(longer),
             QStringLiteral("5 claims need following up: 1 waiting longer than 90 days for an "
                            "insurer, 1 within 30 days of the filing deadline, 1 past the filing "
                            "deadline, 2 ready for the secondary insurer."));
}

void TestFollowUpModel::dayCounts_data() {
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QDate>("asOf");
    QTest::addColumn<int>("days"); // -1: unknown
    QTest::addColumn<int>("group");
    const int g0 = int(AgingGroup::Days0To30), g1 = int(AgingGroup::Days31To60),
              g2 = int(AgingGroup::Days61To90), g3 = int(AgingGroup::Over90),
              unknown = int(AgingGroup::Unknown);
    QTest::newRow("same day") << "03-01-2026" << QDate(2026, 3, 1) << 0 << g0;
    QTest::newRow("over the year end") << "12-31-2025" << QDate(2026, 1, 1) << 1 << g0;
    // Jan 31 -> Feb 28 is 28 days, one more to Mar 1.
    QTest::newRow("over a common February") << "01-31-2026" << QDate(2026, 3, 1) << 29 << g0;
    QTest::newRow("over a leap day") << "02-28-2024" << QDate(2024, 3, 1) << 2 << g0;
    QTest::newRow("no leap day in 2023") << "02-28-2023" << QDate(2023, 3, 1) << 1 << g0;
    QTest::newRow("century year 2100 is common") << "02-28-2100" << QDate(2100, 3, 1) << 1 << g0;
    // Mar 1 2024 .. Feb 28 2025 is 364 days, one more from Feb 29.
    QTest::newRow("from a leap day to the next 02-28")
        << "02-29-2024" << QDate(2025, 2, 28) << 365 << g3;
    QTest::newRow("two-digit year") << "2-29-24" << QDate(2025, 2, 28) << 365 << g3;
    QTest::newRow("slashes, no leading zeros") << "1/31/2026" << QDate(2026, 3, 1) << 29 << g0;
    QTest::newRow("30 days: first group") << "01-01-2026" << QDate(2026, 1, 31) << 30 << g0;
    QTest::newRow("31 days: second group") << "12-31-2025" << QDate(2026, 1, 31) << 31 << g1;
    // Jan 31 -> Apr 1: 28 + 31 + 1.
    QTest::newRow("60 days") << "01-31-2026" << QDate(2026, 4, 1) << 60 << g1;
    QTest::newRow("61 days") << "01-30-2026" << QDate(2026, 4, 1) << 61 << g2;
    QTest::newRow("90 days") << "01-01-2026" << QDate(2026, 4, 1) << 90 << g2;
    QTest::newRow("91 days") << "12-31-2025" << QDate(2026, 4, 1) << 91 << g3;
    QTest::newRow("not a day") << "02-30-2026" << QDate(2026, 4, 1) << -1 << unknown;
    QTest::newRow("after today") << "03-02-2026" << QDate(2026, 3, 1) << -1 << unknown;
}

void TestFollowUpModel::dayCounts() {
    QFETCH(QString, sent);
    QFETCH(QDate, asOf);
    QFETCH(int, days);
    QFETCH(int, group);
    const QByteArray s = sent.toLatin1();
    const FollowUpReport r = buildFollowUp({primaryClaim(1, s.constData())}, at(asOf));
    const FollowUpSection& p = r.section(FollowUpKind::WaitingPrimary);
    QCOMPARE(p.rows.size(), size_t(1));
    QCOMPARE(p.rows[0].days.value_or(-1), days);
    QCOMPARE(int(p.rows[0].aging), group);
}

void TestFollowUpModel::storedDatesReadAsTheCalendarSays() {
    // Every 13th day of the years 1600 to 2400 (leap rules of 1600, 1700,
    // 2000, 2100, 2400 included), stored as the program writes it, aged to
    // 12-31-2400: the days must be the calendar's, and stored texts that
    // name no day (checked against the calendar too) must be unreadable.
    const QDate asOf(2400, 12, 31);
    std::vector<ClaimRecord> claims;
    std::vector<QDate> sent;
    for (QDate d(1600, 1, 1); d <= asOf; d = d.addDays(13)) {
        ClaimRecord c;
        c.setRecordNumber(int(claims.size()) + 1);
        c.setText(ClaimRecord::ClaimDate, QStringLiteral("01-01-1600"));
        c.setText(ClaimRecord::PrimarySent, d.toString(QStringLiteral("MM-dd-yyyy")));
        claims.push_back(c);
        sent.push_back(d);
    }
    const int valid = int(claims.size());
    QVERIFY(valid > 20000 && valid < 32767);
    const char* noDay[] = {"02-29-1700", "02-29-1900", "02-29-2100", "02-30-2000", "04-31-2024",
                           "13-01-2024", "00-10-2024", "01-00-2024", "12-32-2024", "06-15-0000"};
    for (const char* text : noDay) {
        ClaimRecord c;
        c.setRecordNumber(int(claims.size()) + 1);
        c.setText(ClaimRecord::ClaimDate, QStringLiteral("01-01-1600"));
        c.setText(ClaimRecord::PrimarySent, QString::fromLatin1(text));
        claims.push_back(c);
        const QString t = QString::fromLatin1(text);
        QVERIFY2(!QDate::isValid(t.mid(6).toInt(), t.left(2).toInt(), t.mid(3, 2).toInt()), text);
    }
    const FollowUpReport r = buildFollowUp(claims, at(asOf, 365, 60));
    const FollowUpSection& p = r.section(FollowUpKind::WaitingPrimary);
    QCOMPARE(int(p.rows.size()), int(claims.size()));
    for (const FollowUpRow& row : p.rows) {
        const int i = row.recordNumber - 1;
        if (i < valid) {
            QVERIFY2(row.days, qPrintable(row.dateText()));
            QCOMPARE(*row.days, int(sent[size_t(i)].daysTo(asOf)));
        } else {
            QVERIFY2(!row.days, qPrintable(row.dateText()));
        }
    }
    QCOMPARE(int(r.section(FollowUpKind::DatesToCheck).dates.size()), int(std::size(noDay)));
}

void TestFollowUpModel::medianAndMark_data() {
    QTest::addColumn<QStringList>("returned"); // "sent returned" of claims already back
    QTest::addColumn<QStringList>("waiting");  // sent dates of claims still out
    QTest::addColumn<int>("twiceMedian");      // 0: no median
    QTest::addColumn<QString>("medianText");
    QTest::addColumn<QList<int>>("marked"); // record numbers of marked waiting claims
    // As of 03-01-2026.  Waiting claims are numbered from 101 in the order
    // given; turnarounds are counted from 01-01-2026.
    // Odd count 10, 20, 40: median 20, marked over 40 days.  01-19 is 41
    // days old (12 + 28 + 1), 01-20 is 40.
    QTest::newRow("odd count") << QStringList{"01-01-2026 01-11-2026", "01-01-2026 01-21-2026",
                                              "01-01-2026 02-10-2026"}
                               << QStringList{"01-19-2026", "01-20-2026"} << 40 << "20"
                               << QList<int>{101};
    // Even count 10, 20, 30, 41: median 25, marked over 50.  01-09 is 51
    // days old (22 + 28 + 1), 01-10 is 50.
    QTest::newRow("even count") << QStringList{"01-01-2026 01-11-2026", "01-01-2026 01-21-2026",
                                               "01-01-2026 01-31-2026", "01-01-2026 02-11-2026"}
                                << QStringList{"01-10-2026", "01-09-2026"} << 50 << "25"
                                << QList<int>{102};
    // 10 and 21: median 15.5, marked over 31 days; 01-29 is 31, 01-28 is 32.
    QTest::newRow("half a day") << QStringList{"01-01-2026 01-11-2026", "01-01-2026 01-22-2026"}
                                << QStringList{"01-29-2026", "01-28-2026"} << 31 << "15.5"
                                << QList<int>{102};
    // 10, 20, 20, 40: the two middle values are equal, median 20.
    QTest::newRow("equal middle values")
        << QStringList{"01-01-2026 01-11-2026", "01-01-2026 01-21-2026", "01-01-2026 01-21-2026",
                       "01-01-2026 02-10-2026"}
        << QStringList{"01-19-2026", "01-20-2026"} << 40 << "20" << QList<int>{101};
    // One claim back in 7 days: marked over 14; 02-14 is 15 days old.
    QTest::newRow("one claim") << QStringList{"02-01-2026 02-08-2026"}
                               << QStringList{"02-15-2026", "02-14-2026"} << 14 << "7"
                               << QList<int>{102};
    // Turnarounds years apart: 10, 20, 5479 (01-01-2000 to 01-01-2015) and
    // 7305 days (to 01-01-2020): median (20 + 5479) / 2 = 2749.5, marked
    // over 5499 days; 02-08-2011 is 5500 days old, 02-09-2011 is 5499.
    QTest::newRow("years apart") << QStringList{"01-01-2026 01-11-2026", "01-01-2000 01-01-2015",
                                                "01-01-2026 01-21-2026", "01-01-2000 01-01-2020"}
                                 << QStringList{"02-09-2011", "02-08-2011"} << 5499 << "2749.5"
                                 << QList<int>{102};
    QTest::newRow("nothing returned: no mark")
        << QStringList{} << QStringList{"01-01-2020"} << 0 << "" << QList<int>{};
    // Returned before sent, after today or unreadable: not counted, so the
    // median is the one good claim's 10 days; 02-08 is 21 days old.
    QTest::newRow("unusable turnarounds are left out")
        << QStringList{"01-11-2026 01-01-2026", "01-01-2026 03-02-2026", "01-01-2026 02-30-2026",
                       "01-01-2026 01-11-2026"}
        << QStringList{"02-09-2026", "02-08-2026"} << 20 << "10" << QList<int>{102};
}

void TestFollowUpModel::medianAndMark() {
    QFETCH(QStringList, returned);
    QFETCH(QStringList, waiting);
    std::vector<ClaimRecord> claims;
    int n = 1;
    for (const QString& pair : returned) {
        const QByteArray sent = pair.section(QLatin1Char(' '), 0, 0).toLatin1();
        const QByteArray back = pair.section(QLatin1Char(' '), 1, 1).toLatin1();
        claims.push_back(primaryClaim(n++, sent.constData(), back.constData()));
    }
    n = 101;
    for (const QString& sent : waiting) {
        const QByteArray s = sent.toLatin1();
        claims.push_back(primaryClaim(n++, s.constData()));
    }
    const FollowUpReport r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    QFETCH(int, twiceMedian);
    QCOMPARE(r.primary.known(), twiceMedian > 0);
    QCOMPARE(r.primary.twiceMedian, twiceMedian);
    if (twiceMedian > 0)
        QTEST(r.primary.text(), "medianText");
    QVERIFY(!r.secondary.known());
    QList<int> marked;
    for (const FollowUpRow& row : r.section(FollowUpKind::WaitingPrimary).rows)
        if (row.overTwiceMedian)
            marked << row.recordNumber;
    std::sort(marked.begin(), marked.end());
    QTEST(marked, "marked");
}

void TestFollowUpModel::deadlineOrder() {
    // Never sent; as of 03-01-2026.  Deadlines with 365 days:
    //   #1 01-10-2025 -> 01-10-2026, 50 days past
    //   #2 05-01-2025 -> 05-01-2026, 61 days left (later)
    //   #3 03-01-2025 -> 03-01-2026, 0 days left: still due, not past
    //   #4 02-27-2025 -> 02-27-2026, 2 days past
    //   #5 blank claim date: no deadline, last
    //   #6 04-30-2025 -> 04-30-2026, 60 days left: due within 60 days
    //   #7 02-29-2024 -> 02-28-2025 (365 days on), 366 days past
    const char* dates[] = {"01-10-2025", "05-01-2025", "03-01-2025", "02-27-2025",
                           "",           "04-30-2025", "02-29-2024"};
    std::vector<ClaimRecord> claims;
    int n = 1;
    for (const char* d : dates)
        claims.push_back(makeClaim(HouseholdRow{n++, "Ann", d, "Dr. Adams", "", 100, 100, 0, 0}));
    const FollowUpReport r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    const FollowUpSection& s = r.section(FollowUpKind::NotFiled);
    QCOMPARE(numbers(s), (QList<int>{7, 1, 4, 3, 6, 2, 5}));
    QList<int> left;
    for (const FollowUpRow& row : s.rows)
        left << row.daysLeft.value_or(9999);
    QCOMPARE(left, (QList<int>{-366, -50, -2, 0, 60, 61, 9999}));
    QCOMPARE(s.rows[0].deadline, QDate(2025, 2, 28));
    QCOMPARE(s.rows[3].deadlineGroup, DeadlineGroup::DueSoon);
    QCOMPARE(s.rows[5].deadlineGroup, DeadlineGroup::Later);
    // Only #3 is 0..30 days before its deadline.
    QCOMPARE(r.deadlineSoon, 1);

    // A 90-day filing period: #1 .. #4 and #6 are all past; #7 first.
    const FollowUpReport shortPeriod = buildFollowUp(claims, at(QDate(2026, 3, 1), 90));
    QCOMPARE(numbers(shortPeriod.section(FollowUpKind::NotFiled)),
             (QList<int>{7, 1, 4, 3, 6, 2, 5}));
    QCOMPARE(shortPeriod.section(FollowUpKind::NotFiled).rows[5].deadlineGroup,
             DeadlineGroup::Past);
    QCOMPARE(shortPeriod.deadlineSoon, 0);
}

void TestFollowUpModel::datesToCheck_data() {
    QTest::addColumn<QStringList>("fields");   // claim date, p sent, p returned, s sent, s returned
    QTest::addColumn<QStringList>("expected"); // "field|stored|problem"
    QTest::newRow("all good") << QStringList{"01-05-2026", "01-10-2026", "01-20-2026", "", ""}
                              << QStringList{};
    QTest::newRow("blank claim date")
        << QStringList{"", "", "", "", ""} << QStringList{"claim date|          |cannot be read"};
    QTest::newRow("no such day, a letter, a lone dash")
        << QStringList{"02-29-2025", "0l-10-2026", "-", "", ""}
        << QStringList{"claim date|02-29-2025|cannot be read",
                       "primary sent|0l-10-2026|cannot be read",
                       "primary returned|-         |cannot be read"};
    QTest::newRow("returned before sent, both insurers")
        << QStringList{"01-05-2026", "01-10-2026", "01-09-2026", "01-15-2026", "1/14/26"}
        << QStringList{"primary returned|01-09-2026|before the sent date",
                       "secondary returned|1/14/26   |before the sent date"};
    QTest::newRow("after today") << QStringList{"03-02-2026", "02-01-2026", "", "03-05-2026", ""}
                                 << QStringList{"claim date|03-02-2026|after today",
                                                "secondary sent|03-05-2026|after today"};
    // Dates that contradict each other, by the field that should be empty.
    QTest::newRow("returned by the primary, never sent")
        << QStringList{"01-05-2026", "", "01-20-2026", "", ""}
        << QStringList{"primary returned|01-20-2026|returned but never sent"};
    QTest::newRow("sent to the secondary, never to the primary")
        << QStringList{"01-05-2026", "", "", "01-25-2026", ""}
        << QStringList{"secondary sent|01-25-2026|primary never sent"};
    QTest::newRow("returned by the secondary, never sent")
        << QStringList{"01-05-2026", "01-10-2026", "01-20-2026", "", "02-02-2026"}
        << QStringList{"secondary returned|02-02-2026|returned but never sent"};
    QTest::newRow("both primary dates missing, the secondary's set")
        << QStringList{"01-05-2026", "", "01-20-2026", "01-25-2026", "02-02-2026"}
        << QStringList{"primary returned|01-20-2026|returned but never sent",
                       "secondary sent|01-25-2026|primary never sent"};
    QTest::newRow("today is not in the future")
        << QStringList{"03-01-2026", "03-01-2026", "03-01-2026", "", ""} << QStringList{};
}

void TestFollowUpModel::datesToCheck() {
    QFETCH(QStringList, fields);
    QList<QByteArray> f;
    for (const QString& s : fields)
        f << s.toLatin1();
    const ClaimRecord c = makeClaim(HouseholdRow{4, "Ann", f[0].constData(), "Dr. Adams", "", 100,
                                                 100, 0, 0, f[1].constData(), f[2].constData(),
                                                 f[3].constData(), f[4].constData()});
    const FollowUpReport r = buildFollowUp({c}, at(QDate(2026, 3, 1)));
    QStringList got;
    bool contradictory = false;
    for (const DateToCheck& d : r.section(FollowUpKind::DatesToCheck).dates) {
        QCOMPARE(d.recordNumber, 4);
        // The row names the claim as the other sections do.
        QCOMPARE(d.name(), QStringLiteral("Ann"));
        QCOMPARE(d.provider(), QStringLiteral("Dr. Adams"));
        QCOMPARE(d.claimDate(), fields[0].trimmed());
        QVERIFY(followUpDateLine(d).contains(QStringLiteral("Ann         Dr. Adams")));
        got << d.field + QLatin1Char('|') + d.stored + QLatin1Char('|') +
                   dateProblemText(d.problem);
        contradictory = contradictory || d.problem == DateProblem::NeverSent ||
                        d.problem == DateProblem::PrimaryNeverSent;
    }
    QTEST(got, "expected");
    // A claim whose dates contradict each other is listed there only.
    if (contradictory)
        for (FollowUpKind k : {FollowUpKind::WaitingPrimary, FollowUpKind::WaitingSecondary,
                               FollowUpKind::ReadySecondary, FollowUpKind::NotFiled})
            QCOMPARE(r.section(k).count(), 0);
}

void TestFollowUpModel::readyForSecondaryOnlyWhenASecondaryIsUsed() {
    std::vector<ClaimRecord> claims = {primaryClaim(1, "01-01-2026", "01-15-2026")};
    FollowUpReport r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    QVERIFY(!r.section(FollowUpKind::ReadySecondary).shown);
    QVERIFY(r.section(FollowUpKind::ReadySecondary).rows.empty());
    QVERIFY(!followUpText(r).contains(QStringLiteral("READY FOR THE SECONDARY INSURER")));

    // Any claim sent to a secondary insurer, even one returned long ago.
    claims.push_back(
        makeClaim(HouseholdRow{2, "Bob", "01-01-2020", "City Lab", "", 100, 100, 0, 0, "01-02-2020",
                               "01-10-2020", "01-20-2020", "02-01-2020"}));
    r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    QVERIFY(r.section(FollowUpKind::ReadySecondary).shown);
    QCOMPARE(numbers(r.section(FollowUpKind::ReadySecondary)), QList<int>{1});
    QVERIFY(followUpText(r).contains(QStringLiteral("READY FOR THE SECONDARY INSURER")));
}

void TestFollowUpModel::readyOnlyWithSomethingLeft_data() {
    QTest::addColumn<qint64>("cost");    // cents
    QTest::addColumn<qint64>("primary"); // cents
    QTest::addColumn<QString>("returned");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("daysLeft");
    QTest::addColumn<int>("group"); // DeadlineGroup
    // As of 03-01-2026, filing period 365 days from the returned date.
    QTest::newRow("paid in part") << qint64(10000) << qint64(6000) << "02-15-2026" << true << 351
                                  << int(DeadlineGroup::Later);
    QTest::newRow("nothing paid, due soon")
        << qint64(10000) << qint64(0) << "04-15-2025" << true << 45 << int(DeadlineGroup::DueSoon);
    QTest::newRow("a cent left, past the deadline")
        << qint64(10000) << qint64(9999) << "01-01-2025" << true << -59 << int(DeadlineGroup::Past);
    QTest::newRow("paid whole") << qint64(10000) << qint64(10000) << "02-15-2026" << false << 0
                                << 0;
    QTest::newRow("paid more than the cost")
        << qint64(10000) << qint64(12000) << "02-15-2026" << false << 0 << 0;
}

void TestFollowUpModel::readyOnlyWithSomethingLeft() {
    QFETCH(qint64, cost);
    QFETCH(qint64, primary);
    QFETCH(QString, returned);
    QFETCH(bool, ready);
    const QByteArray ret = returned.toLatin1();
    // #2 makes a secondary insurer one the household uses.
    const std::vector<ClaimRecord> claims = {
        makeClaim(HouseholdRow{1, "Ann", "12-01-2024", "Dr. Adams", "", cost, cost, primary, 0,
                               "12-05-2024", ret.constData()}),
        makeClaim(HouseholdRow{2, "Bob", "01-01-2020", "City Lab", "", 100, 100, 100, 0,
                               "01-02-2020", "01-10-2020", "01-20-2020", "02-01-2020"})};
    const FollowUpReport r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    const FollowUpSection& s = r.section(FollowUpKind::ReadySecondary);
    QCOMPARE(s.count(), ready ? 1 : 0);
    QCOMPARE(r.readySecondary, ready ? 1 : 0);
    // A claim paid whole is due nowhere.
    QCOMPARE(r.dueCount(), ready ? 1 : 0);
    if (!ready)
        return;
    const FollowUpRow& row = s.rows[0];
    QCOMPARE(row.primaryPaid, Money(primary * 100));
    QCOMPARE(row.left(), Money((cost - primary) * 100));
    QTEST(row.daysLeft.value_or(-9999), "daysLeft");
    QTEST(int(row.deadlineGroup), "group");
    QCOMPARE(s.left(), row.left());
    // The line shows what the primary paid, what is left and the deadline.
    const QString line = followUpRowLine(FollowUpKind::ReadySecondary, row);
    // Each amount ends under its heading.
    const QString heading = followUpHeading(FollowUpKind::ReadySecondary);
    for (const auto& [word, amount] : {std::pair{QStringLiteral("PRIMARY"), row.primaryPaid},
                                       std::pair{QStringLiteral("LEFT"), row.left()}})
        QVERIFY2(line.left(heading.indexOf(word) + word.size()).endsWith(FormatAmount(amount)),
                 qPrintable(line));
}

void TestFollowUpModel::aClaimIsCountedOnceForTheReminder() {
    // As of 03-01-2026, threshold 60, filing period 365:
    //   #1 waiting at both insurers, 151 and 147 days: one claim waiting long
    //   #2 never filed, deadline 03-20-2026 (19 days)
    //   #3 returned by the primary 02-01-2025 with 1.00 left: ready for the
    //      secondary and past its deadline 02-01-2026, one claim due
    //   #4 never filed, deadline 01-01-2026: past it
    const HouseholdRow rows[] = {
        {1, "Ann", "09-01-2025", "Dr. Adams", "", 100, 0, 0, 0, "10-01-2025", "", "10-05-2025"},
        {2, "Bob", "03-20-2025", "City Lab", "", 100, 0, 0, 0},
        {3, "Carl", "01-10-2025", "Dr. Baker", "", 100, 0, 0, 0, "01-12-2025", "02-01-2025"},
        {4, "Dan", "01-01-2025", "Dr. Baker", "", 100, 0, 0, 0},
    };
    std::vector<ClaimRecord> claims;
    for (const HouseholdRow& r : rows)
        claims.push_back(makeClaim(r));
    const FollowUpReport r = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    QCOMPARE(r.section(FollowUpKind::WaitingSecondary).rows[0].days.value_or(-1), 147);
    QCOMPARE(r.overThreshold, 1);
    QCOMPARE(r.deadlineSoon, 1);
    QCOMPARE(r.pastDeadline, 2);
    QCOMPARE(r.readySecondary, 1);
    QCOMPARE(r.dueCount(), 4);
    QCOMPARE(followUpReminderText(r),
             QStringLiteral("4 claims need following up: 1 waiting longer than 60 days for an "
                            "insurer, 1 within 30 days of the filing deadline, 2 past the filing "
                            "deadline, 1 ready for the secondary insurer."));
}

void TestFollowUpModel::rowsOutliveTheReportTheyCameFrom() {
    // Rows are made when first asked for; a copy taken before that, kept
    // after the report and its claims are gone, still has them all.
    FollowUpReport kept;
    {
        std::vector<ClaimRecord> claims = followUpClaims();
        const FollowUpReport r = buildFollowUp(claims, at(followUpToday()));
        kept = r;
        claims.clear();
        QCOMPARE(r.section(FollowUpKind::NotFiled).count(), 3);
    }
    const FollowUpSection& unfiled = kept.section(FollowUpKind::NotFiled);
    QCOMPARE(numbers(unfiled), (QList<int>{6, 7, 8}));
    QCOMPARE(unfiled.rows[1].provider(), QStringLiteral("=Lab"));
    QCOMPARE(kept.section(FollowUpKind::WaitingPrimary).rows[0].name(), QStringLiteral("Bob"));
    // Copies share the rows once made.
    const FollowUpReport again = kept;
    QCOMPARE(&again.section(FollowUpKind::NotFiled).rows[0], &unfiled.rows[0]);
}

void TestFollowUpModel::emptyFileAndNoUsableDate() {
    const FollowUpReport empty = buildFollowUp(std::vector<ClaimRecord>{}, at(QDate(2026, 3, 1)));
    for (const FollowUpSection& s : empty.sections) {
        QCOMPARE(s.count(), 0);
        QCOMPARE(s.cost, Money(0));
    }
    QCOMPARE(empty.dueCount(), 0);
    QCOMPARE(followUpReminderText(empty), QString());
    QCOMPARE(followUpText(empty),
             QStringLiteral("CLAIMS TO FOLLOW UP AS OF 03-01-2026\n"
                            "Filing period 365 days; follow-up threshold 60 days.\n"
                            "Median days from sent to returned: primary insurer no claim "
                            "returned yet; secondary insurer no claim returned yet.\n"
                            "! waiting longer than the follow-up threshold (60 days).\n"
                            "Waiting longer than 60 days: 0 claims.  Filing deadline within 30 "
                            "days: 0 claims; past: 0 claims.\n"
                            "\nWAITING FOR THE PRIMARY INSURER\nnone\n"
                            "\nWAITING FOR THE SECONDARY INSURER\nnone\n"
                            "\nNOT YET FILED\nnone\n"
                            "\nDATES TO CHECK\nnone\n"));
    QCOMPARE(followUpCsv(empty).count("\r\n"), 1);

    // Every date unreadable: each claim still sits in the sections its
    // filled fields call for, with nothing counted, and every field is to
    // be checked.
    std::vector<ClaimRecord> claims;
    for (int n = 1; n <= 3; ++n)
        claims.push_back(makeClaim(HouseholdRow{n, "Ann", "13-01-2026", "Dr. Adams", "", 100, 100,
                                                0, 0, "xx", "", "00-00-0000", ""}));
    const FollowUpReport bad = buildFollowUp(claims, at(QDate(2026, 3, 1)));
    QCOMPARE(numbers(bad.section(FollowUpKind::WaitingPrimary)), (QList<int>{1, 2, 3}));
    QCOMPARE(numbers(bad.section(FollowUpKind::WaitingSecondary)), (QList<int>{1, 2, 3}));
    QCOMPARE(bad.section(FollowUpKind::NotFiled).count(), 0);
    for (const FollowUpRow& row : bad.section(FollowUpKind::WaitingPrimary).rows)
        QVERIFY(!row.days && !row.overThreshold && !row.overTwiceMedian);
    QVERIFY(!bad.primary.known() && !bad.secondary.known());
    QCOMPARE(bad.section(FollowUpKind::DatesToCheck).count(), 9);
    QCOMPARE(bad.dueCount(), 0);
}

void TestFollowUpModel::textLinesLineUp() {
    const FollowUpReport r = buildFollowUp(followUpClaims(), at(followUpToday()));
    const QString heading = followUpHeading(FollowUpKind::WaitingPrimary);
    const QString line = followUpRowLine(FollowUpKind::WaitingPrimary,
                                         r.section(FollowUpKind::WaitingPrimary).rows[0]);
    // Each heading word stands at the column its value starts at (amounts
    // and days end under theirs).
    QCOMPARE(heading.indexOf(QStringLiteral("CLAIM DATE")),
             line.indexOf(QStringLiteral("12-01-2025")));
    QCOMPARE(heading.indexOf(QStringLiteral("SENT")), line.indexOf(QStringLiteral("12-05-2025")));
    QCOMPARE(heading.indexOf(QStringLiteral("COST")) + 4,
             line.indexOf(QStringLiteral("30.00")) + 5);
    QCOMPARE(heading.indexOf(QStringLiteral("DAYS")) + 4, line.indexOf(QStringLiteral("86")) + 2);
    QVERIFY(line.endsWith(QStringLiteral("   86  61-90    *!")));
    // The dates to check line up with the other sections.
    const FollowUpSection& dates = r.section(FollowUpKind::DatesToCheck);
    const QString dateLine = followUpDateLine(dates.dates[0]);
    QCOMPARE(dateLine.indexOf(QStringLiteral("Dan")), line.indexOf(QStringLiteral("Bob")));
    QCOMPARE(dateLine.indexOf(QStringLiteral("Dr. Adams")),
             line.indexOf(QStringLiteral("City Lab")));
    QCOMPARE(followUpHeading(FollowUpKind::DatesToCheck).indexOf(QStringLiteral("FIELD")),
             dateLine.indexOf(QStringLiteral("claim date")));
}

void TestFollowUpModel::aLargeFileReadsTheSameOnAnyNumberOfThreads() {
    // The household a thousand times over: 10 000 claims, numbered from
    // 10 000 down, so that equal dates in different parts of the file are
    // put in order by their record numbers; and a trailing partial record.
    // Copy k of claim j has number 10000 - 10k - j.
    QByteArray records;
    const std::vector<ClaimRecord> household = followUpClaims();
    for (int k = 0; k < 1000; ++k)
        for (int j = 0; j < 10; ++j) {
            ClaimRecord c = household[size_t(j)];
            c.setRecordNumber(10000 - 10 * k - j);
            records.append(c.data(), ClaimRecord::Size);
        }
    records.append(ClaimRecord().data(), 77);

    FollowUpInput one = at(followUpToday());
    one.threads = 1;
    const FollowUpReport serial = buildFollowUp(records, one);
    QCOMPARE(serial.claimCount, 10000);
    // Each copy as the household: 3 waiting for the primary, 1 for the
    // secondary, 2 ready, 3 unfiled, 3 dates, none denied (no details);
    // 2 + 1 + 1 + 2 claims due.
    const QList<int> counts = {3000, 1000, 2000, 3000, 3000, 0};
    for (int s = 0; s < FollowUpSectionCount; ++s)
        QCOMPARE(serial.sections[size_t(s)].count(), counts[s]);
    QCOMPARE(FormatAmount(serial.section(FollowUpKind::WaitingPrimary).cost),
             QStringLiteral("175000.00"));
    QCOMPARE(serial.due, 6000);
    QCOMPARE(serial.primary.text(), QStringLiteral("20"));
    // Oldest first: the copies of #5 (sent 12-05-2025, claim j = 4) by
    // number, 6, 16, ... 9996; then those of #1 (j = 0) from 10; the
    // copies of #10 (sent after today, j = 9) last, from 1.
    const QList<int> primary = numbers(serial.section(FollowUpKind::WaitingPrimary));
    QCOMPARE(primary.mid(0, 2), (QList<int>{6, 16}));
    QCOMPARE(primary[999], 9996);
    QCOMPARE(primary[1000], 10);
    QCOMPARE(primary[2000], 1);
    // Dates to check by record number: #10's copy 1 (after today), #9's
    // 2 (returned before sent), #8's 3 (cannot be read), 11, ...
    QCOMPARE(numbers(serial.section(FollowUpKind::DatesToCheck)).mid(0, 4),
             (QList<int>{1, 2, 3, 11}));

    const QString text = followUpText(serial);
    const QByteArray csv = followUpCsv(serial);
    for (int threads : {2, 3, 4, 0}) {
        FollowUpInput in = one;
        in.threads = threads;
        const FollowUpReport r = buildFollowUp(records, in);
        QCOMPARE(followUpText(r), text);
        QCOMPARE(followUpCsv(r), csv);
        QCOMPARE(r.due, serial.due);
    }
    // In two steps, with other work between them; and given up halfway,
    // the records gone before the threads are done with them.
    FollowUpBuild build(records, at(followUpToday()));
    QCOMPARE(followUpText(build.finish()), text);
    for (int i = 0; i < 10; ++i) {
        QByteArray copy = records;
        copy.detach();
        auto givenUp = std::make_unique<FollowUpBuild>(copy, at(followUpToday()));
        copy.clear();
        givenUp.reset();
    }
}

void TestFollowUpModel::sortByAColumn_data() {
    QTest::addColumn<int>("section"); // FollowUpKind
    QTest::addColumn<int>("column");  // FollowUpColumn
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("numbers");
    const int primary = int(FollowUpKind::WaitingPrimary);
    const int unfiled = int(FollowUpKind::NotFiled);
    const int dates = int(FollowUpKind::DatesToCheck);
    // Waiting for the primary: #5 86 days 30.00, #1 50 days 120.00, #10
    // days unknown 25.00.
    QTest::newRow("record number")
        << primary << int(FollowUpColumn::Record) << false << QList<int>{1, 5, 10};
    QTest::newRow("cost, largest first")
        << primary << int(FollowUpColumn::Cost) << true << QList<int>{1, 5, 10};
    QTest::newRow("days: unknown last either way")
        << primary << int(FollowUpColumn::Days) << false << QList<int>{1, 5, 10};
    QTest::newRow("days, longest first")
        << primary << int(FollowUpColumn::Days) << true << QList<int>{5, 1, 10};
    QTest::newRow("claim date: dates, not texts")
        << primary << int(FollowUpColumn::ClaimDate) << false << QList<int>{5, 1, 10};
    QTest::newRow("marks: both first when descending")
        << primary << int(FollowUpColumn::Mark) << true << QList<int>{5, 1, 10};
    // Not yet filed: #6 Ann Dr. Baker, #7 Carl =Lab, #8 Dan Dr. Adams
    // (no deadline).
    QTest::newRow("name") << unfiled << int(FollowUpColumn::Name) << true << QList<int>{8, 7, 6};
    QTest::newRow("provider") << unfiled << int(FollowUpColumn::Provider) << false
                              << QList<int>{7, 8, 6};
    QTest::newRow("days left: none last")
        << unfiled << int(FollowUpColumn::DaysLeft) << true << QList<int>{7, 6, 8};
    // Dates to check: #8 claim date, #9 primary returned, #10 primary sent.
    QTest::newRow("field") << dates << int(FollowUpColumn::Field) << false << QList<int>{8, 10, 9};
    QTest::newRow("problem") << dates << int(FollowUpColumn::Problem) << true
                             << QList<int>{10, 9, 8};
}

void TestFollowUpModel::sortByAColumn() {
    QFETCH(int, section);
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QList<int>, numbers);
    const FollowUpReport r = buildFollowUp(followUpClaims(), at(followUpToday()));
    const FollowUpKind k = FollowUpKind(section);
    const std::vector<int> order = followUpSortOrder(r, k, FollowUpColumn(column), descending);
    const QList<int> all = ::numbers(r.section(k));
    QList<int> got;
    for (int i : order)
        got << all[i];
    QCOMPARE(got, numbers);
    // The export of the section in that order.
    const QList<QByteArray> csv = followUpCsv(r, k, order).split('\n');
    QCOMPARE(csv.size(), numbers.size() + 2);
    for (qsizetype i = 0; i < numbers.size(); ++i)
        QVERIFY(csv[i + 1].split(',').value(1) == QByteArray::number(numbers[i]));
}

QTEST_APPLESS_MAIN(TestFollowUpModel)
#include "test_followup_model.moc"
