// The follow-up with the claims' statuses from their details: a denied claim
// leaves waiting and is listed under "Denied: appeal by" with the EOB date
// and the insurer's appeal period; "more information requested" is marked;
// a closed claim leaves every section.
#include "common/support.h"
#include "followup/followup_model.h"

#include <QTest>

#include <algorithm>

using namespace vx;
using vxtest::makeClaim;

namespace {

const QDate AsOf(2026, 3, 10);

// Record numbers of a section, in its order.
QList<int> numbers(const FollowUpReport& r, FollowUpKind k) {
    QList<int> out;
    const FollowUpSection& s = r.section(k);
    if (k == FollowUpKind::DatesToCheck) {
        for (const DateToCheck& d : s.dates)
            out << d.recordNumber;
        return out;
    }
    for (const FollowUpRow& row : s.rows)
        out << row.recordNumber;
    return out;
}

std::vector<ClaimRecord> claims() {
    std::vector<ClaimRecord> out = {
        // 1 denied by the primary, EOB 02-01-2026
        makeClaim({"Ann", "01-02-2026", "Clinic", "", 100, 0, "01-05-2026"}),
        // 2 the primary asked for more information
        makeClaim({"Bob", "01-03-2026", "Lab", "", 200, 0, "01-06-2026"}),
        // 3 closed, with a sent date after the as-of day
        makeClaim({"Cal", "01-04-2026", "Lab", "", 300, 0, "04-01-2026"}),
        // 4 returned by the primary, denied by the secondary, no EOB date
        makeClaim(
            {"Dee", "01-05-2026", "Lab", "", 400, 0, "01-06-2026", "01-20-2026", 0, "01-25-2026"}),
        // 5 never filed
        makeClaim({"Eve", "01-06-2026", "Lab", "", 500}),
        // 6 denied by the primary long ago: past the appeal deadline
        makeClaim({"Fay", "07-01-2025", "Lab", "", 600, 0, "07-02-2025"}),
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i].setRecordNumber(int(i) + 1);
    return out;
}

std::shared_ptr<const std::vector<PositionStatus>> statuses() {
    auto s = std::make_shared<std::vector<PositionStatus>>(6);
    (*s)[0].status[0] = ClaimStatus::Denied;
    (*s)[0].eobDate[0] = QDate(2026, 2, 1);
    (*s)[1].status[0] = ClaimStatus::InfoRequested;
    (*s)[2].status[0] = ClaimStatus::Closed;
    (*s)[3].status[0] = ClaimStatus::Paid;
    (*s)[3].status[1] = ClaimStatus::Denied;
    (*s)[5].status[0] = ClaimStatus::Denied;
    (*s)[5].eobDate[0] = QDate(2025, 8, 1);
    return s;
}

} // namespace

class TestFollowUpStatuses : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void sections_data();
    void sections();
    void appealDeadlines();
    void noEobMarks_data();
    void noEobMarks();
};

void TestFollowUpStatuses::sections_data() {
    QTest::addColumn<bool>("withStatuses");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("expected");
    using L = QList<int>;
    const auto row = [](const char* name, bool with, FollowUpKind k, L e) {
        QTest::newRow(name) << with << int(k) << e;
    };
    row("waiting primary, no details", false, FollowUpKind::WaitingPrimary, L{6, 1, 2, 3});
    row("waiting primary: denied and closed claims leave it", true, FollowUpKind::WaitingPrimary,
        L{2});
    row("waiting secondary, no details", false, FollowUpKind::WaitingSecondary, L{4});
    row("waiting secondary: the secondary's denial leaves it", true, FollowUpKind::WaitingSecondary,
        L{});
    row("not filed is as it was", true, FollowUpKind::NotFiled, L{5});
    row("dates to check: a closed claim leaves them too", true, FollowUpKind::DatesToCheck, L{});
    row("dates to check, no details", false, FollowUpKind::DatesToCheck, L{3});
    row("denied: past deadline first, unknown last", true, FollowUpKind::DeniedAppeal, L{6, 1, 4});
}

void TestFollowUpStatuses::sections() {
    QFETCH(bool, withStatuses);
    QFETCH(int, kind);
    QFETCH(QList<int>, expected);
    FollowUpInput in;
    in.asOf = AsOf;
    if (withStatuses)
        in.statuses = statuses();
    const FollowUpReport r = buildFollowUp(claims(), in);
    QCOMPARE(numbers(r, FollowUpKind(kind)), expected);
    QCOMPARE(r.section(FollowUpKind::DeniedAppeal).shown, withStatuses);
    if (kind == int(FollowUpKind::WaitingPrimary)) {
        // Claim 2 is marked only when its status is known.
        bool marked = false;
        for (const FollowUpRow& row : r.section(FollowUpKind::WaitingPrimary).rows)
            if (row.recordNumber == 2)
                marked = row.infoRequested;
        QCOMPARE(marked, withStatuses);
        QCOMPARE(followUpText(r).contains(InfoRequestedMark), withStatuses);
    }
}

void TestFollowUpStatuses::appealDeadlines() {
    FollowUpInput in;
    in.asOf = AsOf;
    in.statuses = statuses();
    in.appealDays = {90, 180};
    const FollowUpReport r = buildFollowUp(claims(), in);
    const FollowUpSection& s = r.section(FollowUpKind::DeniedAppeal);
    QCOMPARE(s.count(), 3);
    // 6: 08-01-2025 + 90 days; 1: 02-01-2026 + 90 days; 4: no EOB date.
    QCOMPARE(s.rows[0].deadline, QDate(2025, 10, 30));
    QCOMPARE(s.rows[0].deadlineGroup, DeadlineGroup::Past);
    QCOMPARE(s.rows[1].deadline, QDate(2026, 5, 2));
    QCOMPARE(*s.rows[1].daysLeft, 53);
    QCOMPARE(s.rows[1].deadlineGroup, DeadlineGroup::DueSoon);
    QVERIFY(!s.rows[2].deadline.isValid());
    QCOMPARE(s.cost, Money(600 + 100 + 400));
    const QString text = followUpText(r);
    QVERIFY(text.contains(QStringLiteral("\nDenied: appeal by\n")));
    QVERIFY(text.contains(QStringLiteral("APPEAL BY")));
    QVERIFY(followUpCsv(r).contains("\r\ndenied,6,"));
}

void TestFollowUpStatuses::noEobMarks_data() {
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("eob");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("marked");
    const auto row = [](const char* name, bool details, bool eob, FollowUpKind k, bool marked) {
        QTest::newRow(name) << details << eob << int(k) << marked;
    };
    row("ready for the secondary without the primary's EOB", true, false,
        FollowUpKind::ReadySecondary, true);
    row("ready for the secondary with an EOB", true, true, FollowUpKind::ReadySecondary, false);
    row("waiting for the secondary, returned by the primary, no EOB", true, false,
        FollowUpKind::WaitingSecondary, true);
    row("waiting for the secondary with an EOB", true, true, FollowUpKind::WaitingSecondary, false);
    row("denied by the primary without an EOB", true, false, FollowUpKind::DeniedAppeal, true);
    row("denied with an EOB", true, true, FollowUpKind::DeniedAppeal, false);
    row("waiting for the primary: not returned, never marked", true, false,
        FollowUpKind::WaitingPrimary, false);
    row("ready for the secondary, folder without details", false, false,
        FollowUpKind::ReadySecondary, false);
    row("waiting for the secondary, folder without details", false, false,
        FollowUpKind::WaitingSecondary, false);
}

void TestFollowUpStatuses::noEobMarks() {
    QFETCH(bool, details);
    QFETCH(bool, eob);
    QFETCH(int, kind);
    QFETCH(bool, marked);
    // One claim of each place a returned claim can be listed, and one the
    // primary has not returned.
    std::vector<ClaimRecord> claims = {
        // 1 ready for the secondary
        makeClaim({"Ann", "01-02-2026", "Clinic", "", 100, 0, "01-05-2026", "02-01-2026", 60}),
        // 2 waiting for the secondary after the primary's return
        makeClaim(
            {"Bob", "01-03-2026", "Lab", "", 200, 0, "01-06-2026", "01-20-2026", 50, "01-25-2026"}),
        // 3 denied by the primary
        makeClaim({"Cal", "01-04-2026", "Lab", "", 300, 0, "01-06-2026"}),
        // 4 waiting for the primary
        makeClaim({"Dee", "01-05-2026", "Lab", "", 400, 0, "01-07-2026"}),
    };
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i) + 1);
    FollowUpInput in;
    in.asOf = AsOf;
    if (details) {
        auto s = std::make_shared<std::vector<PositionStatus>>(claims.size());
        (*s)[2].status[0] = ClaimStatus::Denied;
        (*s)[2].eobDate[0] = QDate(2026, 2, 1);
        for (PositionStatus& p : *s)
            p.eobAttached = eob;
        in.statuses = s;
    }
    const FollowUpReport r = buildFollowUp(claims, in);
    const FollowUpSection& s = r.section(FollowUpKind(kind));
    // Without details claim 3 waits for the primary too.
    QCOMPARE(s.count(), !details && kind == int(FollowUpKind::WaitingPrimary) ? 2 : 1);
    const FollowUpRow& row = s.rows[0];
    QCOMPARE(row.noEob, marked);
    // The list's mark column, the printed line and the preamble say it.
    const std::vector<FollowUpColumn> columns = followUpColumns(r, FollowUpKind(kind));
    const bool hasMark =
        std::find(columns.begin(), columns.end(), FollowUpColumn::Mark) != columns.end();
    QCOMPARE(hasMark, details || kind != int(FollowUpKind::ReadySecondary));
    if (hasMark)
        QCOMPARE(followUpCell(row, FollowUpColumn::Mark).contains(NoEobMark), marked);
    QCOMPARE(followUpRowLine(FollowUpKind(kind), row).endsWith(NoEobMark), marked);
    QCOMPARE(followUpPreamble(r).join(QLatin1Char('\n')).contains(NoEobMark), details);
    if (!details)
        QVERIFY(!followUpText(r).contains(NoEobMark));
}

QTEST_GUILESS_MAIN(TestFollowUpStatuses)
#include "test_followup_statuses.moc"
