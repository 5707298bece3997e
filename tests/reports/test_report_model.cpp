// The report model: rows, selection, amounts, titles and the screen text,
// compared with golden files (tests/reports/golden/*.txt).  Set
// VORANTIX_UPDATE_GOLDEN=1 to write the golden files from the current
// output, then read the diff.
#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "reports/report_fixture.h"
#include "reports/report_model.h"
#include "store/dates.h"
#include "store/money.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace vx;
using namespace vxtest;

namespace {

// The source directory is compiled in, so the golden files are found, and updated, in the source
// tree whatever the working directory is.
QString goldenPath(const QString& name) {
    return QStringLiteral(VORANTIX_SOURCE_DIR "/tests/reports/golden/") + name +
           QStringLiteral(".txt");
}

// Every line of the text shown with a "|" at its end, so that trailing
// blanks show in a diff; the text must be made of CR LF ended lines.
QString describe(const ScreenReport& r) {
    QString out;
    out += QStringLiteral("title: |%1|\n").arg(r.title);
    out += QStringLiteral("heading: |%1|\n").arg(r.heading);
    out += QStringLiteral("sort label: %1\n").arg(r.sortLabel);
    out += QStringLiteral("rows: %1\n").arg(r.rowCount);
    out += QStringLiteral("switched to date: %1\n").arg(r.switchedToDate ? "yes" : "no");
    out += QStringLiteral("text (every line ends with CR LF, shown as |):\n");
    QString text = r.text;
    // An empty text passes, since the records list without claims has none. The warning becomes
    // part of the result, so such a text fails against its golden file.
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n")))
        out += QStringLiteral("!! the text does not end with CR LF\n");
    // Replacing the CR LF pairs first means that a CR still present afterwards stood without its
    // LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("|\n"));
    if (text.contains(QLatin1Char('\r')))
        out += QStringLiteral("!! a CR without LF\n");
    out += text;
    return out;
}

// The default range covers the whole of 2026. kind is cast straight to ReportKind, so callers pass
// 1 to 6; order runs from 0 to 3. today comes from the fixture, so two-digit years read the same
// on whatever day the test runs.
ReportInput input(int kind, int order, const char* from = "1/1/26", const char* to = "12/31/26",
                  const QString& name = QString(), const QString& provider = QString()) {
    ReportInput in;
    in.kind = ReportKind(kind);
    in.sortOrder = sortOrderFromInt(order);
    in.startDate = QString::fromLatin1(from);
    in.endDate = QString::fromLatin1(to);
    in.name = name;
    in.provider = provider;
    in.today = fixtureToday();
    return in;
}

// Splitting a text that ends in CR LF leaves an empty last piece, which is dropped: "a\r\nb\r\n"
// gives 2 lines, not 3. Just one piece goes, so a blank line at the end of the report still
// counts. An empty text gives no lines.
QStringList textLines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Most tests share one path: householdClaims() supplies records, computeOrders() sorts them into
// position tables, claimRows() turns both into a row provider, and makeScreenReport() asks it for
// rows and fills a ScreenReport with title, heading, text and totals. Selection is also tested by
// itself through ReportSelection and IsSelected(), and layouts through reportLayout(). The last
// two tests use a ClaimStore on a real directory instead, to check what is read from disk and that
// nothing is written.
class TestReportModel : public QObject {
    Q_OBJECT
  private slots:
    // Set once for the whole run. It matches the day passed in by input(), so code that asks the
    // clock and code that is handed the day agree.
    void initTestCase() { clock::setFixedToday(fixtureToday()); }

    void golden_data();
    void golden();
    void headingLengths_data();
    void headingLengths();
    void columnsSideBySide_data();
    void columnsSideBySide();
    void selection_data();
    void selection();
    void providerComparedOnItsFirst26Characters();
    void reportDatesUseTheOneDateRule_data();
    void reportDatesUseTheOneDateRule();
    void switchToDateOrder_data();
    void switchToDateOrder();
    void noClaims_data();
    void noClaims();
    void startAfterEndSelectsNothing();
    void totalsAreExactSums();
    void amountTextsAreFormatAmounts();
    void storedDatesReadByTheOneRule();
    void titles_data();
    void titles();
    void recordOrderReadsTheClaimFileWithoutWriting();
    void orderedRowsStopAtTheTables();
};

void TestReportModel::golden_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("provider");
    const QString ann = QStringLiteral("Ann       ");
    // Longer than the 26 characters a claim holds, so these rows also cover the comparison of a
    // cut name.
    const QString saint = QStringLiteral("Saint Mary's Hospital West Campus");
    // The suffix carries the order number, so order 2 of the list is compared with "list_o2.txt".
    for (int order = 0; order < 4; ++order) {
        const QByteArray suffix = "_o" + QByteArray::number(order);
        QTest::newRow("list" + suffix)
            << QString::fromLatin1("list" + suffix) << 1 << order << QString() << QString();
        QTest::newRow("all" + suffix)
            << QString::fromLatin1("all" + suffix) << 2 << order << QString() << QString();
    }
    QTest::newRow("primary_o0") << QStringLiteral("primary_o0") << 3 << 0 << QString() << QString();
    QTest::newRow("secondary_o2") << QStringLiteral("secondary_o2") << 4 << 2 << QString()
                                  << QString();
    // Orders 1 for a person and 2 for a provider are included on purpose: those reports are built
    // in date order, and the golden text records the switch.
    for (int order : {0, 1, 2, 3}) {
        const QByteArray suffix = "_o" + QByteArray::number(order);
        QTest::newRow("name" + suffix)
            << QString::fromLatin1("name" + suffix) << 5 << order << ann << QString();
        QTest::newRow("provider" + suffix)
            << QString::fromLatin1("provider" + suffix) << 6 << order << QString() << saint;
    }
    // The empty name is not an error: it picks the claim whose name is blank.
    QTest::newRow("name_nobody_o0")
        << QStringLiteral("name_nobody_o0") << 5 << 0 << QString() << QString();
}

// Builds the report from the fixture claims, turns it into plain text with describe() and compares
// that with the stored file. Any change in title, heading, row count, blanks or line ends
// therefore shows.
void TestReportModel::golden() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, order);
    QFETCH(QString, person);
    QFETCH(QString, provider);
    const std::vector<ClaimRecord> claims = householdClaims();
    const ClaimStore::Orders orders = ClaimStore::computeOrders(claims, fixtureToday());
    ScreenReport r;
    QVERIFY(makeScreenReport(claimRows(claims, orders),
                             input(kind, order, "1/1/26", "12/31/26", person, provider), r)
                .ok());
    const QString got = describe(r);
    const QString path = goldenPath(name);
    // In this mode the file is written and then read back, so the comparison below passes by
    // itself. The check lies in reading the diff of the golden files.
    if (qEnvironmentVariableIsSet("VORANTIX_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, got.toUtf8());
    }
    const QString want = QString::fromUtf8(readFile(path));
    QVERIFY2(!want.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + path));
    // Comparing line by line first makes the failure message show the first line that differs
    // instead of two whole reports. Past the end of the shorter text, value() gives an empty
    // string, so uneven lengths do no harm.
    if (got != want) {
        const QStringList g = got.split(QLatin1Char('\n'));
        const QStringList w = want.split(QLatin1Char('\n'));
        for (int i = 0; i < qMax(g.size(), w.size()); ++i)
            QCOMPARE(g.value(i), w.value(i));
    }
    // Still needed after the loop: if one text has an extra line end at its close, the loop
    // compares an empty piece with a missing one, finds them equal, and this check alone fails.
    QCOMPARE(got, want);
}

void TestReportModel::headingLengths_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("length");
    QTest::newRow("list date") << 1 << 0 << 83;
    QTest::newRow("list name") << 1 << 1 << 83;
    QTest::newRow("list provider") << 1 << 2 << 108;
    QTest::newRow("list number") << 1 << 3 << 80;
    // Kinds 2, 3 and 4 are expected to have equal heading lengths in each order.
    for (int kind : {2, 3, 4}) {
        const QByteArray k = QByteArray::number(kind);
        QTest::newRow("kind " + k + " date") << kind << 0 << 121;
        QTest::newRow("kind " + k + " name") << kind << 1 << 121;
        QTest::newRow("kind " + k + " provider") << kind << 2 << 123;
        QTest::newRow("kind " + k + " number") << kind << 3 << 124;
    }
    // Kind 5 by name and kind 6 by provider are left out, because those two are built in date
    // order instead; see switchToDateOrder_data().
    QTest::newRow("name date") << 5 << 0 << 113;
    QTest::newRow("name provider") << 5 << 2 << 113;
    QTest::newRow("name number") << 5 << 3 << 109;
    QTest::newRow("provider date") << 6 << 0 << 116;
    QTest::newRow("provider name") << 6 << 1 << 115;
    QTest::newRow("provider number") << 6 << 3 << 112;
}

void TestReportModel::headingLengths() {
    QFETCH(int, kind);
    QFETCH(int, order);
    QFETCH(int, length);
    const QString h = reportHeading(ReportKind(kind), sortOrderFromInt(order));
    QCOMPARE(h.size(), length);
}

void TestReportModel::columnsSideBySide_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    for (int kind = 1; kind <= 6; ++kind)
        for (int order = 0; order <= 3; ++order)
            QTest::addRow("kind %d order %d", kind, order) << kind << order;
}

// Every column of a layout starts after the one before it has ended, in the
// heading line, the text row and (for the printed kinds) both printed grids;
// the heading line's length leaves room for the last heading.  The goldens
// hold a few kinds and orders; this holds the table's every entry.
void TestReportModel::columnsSideBySide() {
    QFETCH(int, kind);
    QFETCH(int, order);
    const ReportLayout& layout = reportLayout(ReportKind(kind), sortOrderFromInt(order));
    QVERIFY(!layout.columns.empty());
    // The records list is exempt from the checks on printed positions.
    const bool printed = kind != int(ReportKind::RecordsList);
    // Each variable holds the first position the next column may use in its grid. They start at 0
    // and move forward with each column.
    int heading = 0, row = 0, printHeading = 0, printRow = 0;
    for (const ReportColumn& c : layout.columns) {
        const QByteArray what = c.heading;
        QVERIFY2(c.headingAt >= heading, what);
        QVERIFY2(c.at >= row, what);
        QVERIFY2(c.width > 0, what);
        // The extra 1 keeps a blank between headings: a heading of 4 characters at position 4 ends
        // before 8, so the next may start at 9 at the earliest. Row fields get no such gap, since
        // one may begin right where the one before it ends.
        heading = c.headingAt + int(qstrlen(c.heading)) + 1;
        row = c.at + c.width;
        if (printed) {
            // Printed positions must be above 0, so a column whose print position was left at zero
            // fails here even if it is the first.
            QVERIFY2(c.printHeadingAt >= printHeading && c.printHeadingAt > 0, what);
            QVERIFY2(c.printAt >= printRow && c.printAt > 0, what);
            printHeading = c.printHeadingAt + int(qstrlen(c.printedHeading())) + 1;
            printRow = c.printAt + c.printedWidth();
        }
    }
    // heading includes the blank after the last heading, which the line need not have room for,
    // hence the 1 taken off.
    QVERIFY(layout.headingWidth >= heading - 1);
    QCOMPARE(reportHeading(ReportKind(kind), sortOrderFromInt(order)).size(), layout.headingWidth);
}

void TestReportModel::selection_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QList<int>>("numbers"); // selected record numbers, date order

    const QString all = QStringLiteral("1/1/26");
    const QString end = QStringLiteral("12/31/26");
    // The empty dates are no obstacle: kind 1 takes no account of the range.
    QTest::newRow("kind 1 lists every claim, the undated one too")
        << 1 << QString() << QString() << QString() << QList<int>{5, 9, 8, 1, 2, 6, 7, 1234};
    QTest::newRow("kind 2: both ends in, the days outside and the undated claim out")
        << 2 << all << end << QString() << QList<int>{8, 1, 2, 6, 7};
    // Both ends belong to the range, so a range of one day still finds that day's claim.
    QTest::newRow("start equal to end: the claims of that day")
        << 2 << QStringLiteral("12/31/26") << QStringLiteral("12/31/26") << QString()
        << QList<int>{7};
    // Hyphens and slashes, leading zeros or none, and blanks after the date lead to the same days,
    // even when the two ends are written differently.
    QTest::newRow("four-digit years and blanks around")
        << 2 << QStringLiteral("03-01-2026") << QStringLiteral("3/15/2026   ") << QString()
        << QList<int>{1, 2};
    // Claim 8 appears under kind 3 and under kind 4 below, so the two tests are independent of
    // each other: one claim can be open with both insurers.
    QTest::newRow("kind 3: sent and not returned, whatever the amount")
        << 3 << all << end << QString() << QList<int>{8, 1};
    QTest::newRow("kind 4: the secondary fields only")
        << 4 << all << end << QString() << QList<int>{8, 2};
    QTest::newRow("kind 5: Ann with trailing blanks, not ann")
        << 5 << all << end << QStringLiteral("Ann       ") << QList<int>{8, 1};
    // Blanks after a name are ignored but blanks before it are not, so " Ann" matches none of the
    // claims.
    QTest::newRow("kind 5: leading blanks count")
        << 5 << all << end << QStringLiteral(" Ann") << QList<int>{};
    QTest::newRow("kind 5: no name selected picks the blank name")
        << 5 << all << end << QString() << QList<int>{6};
    // The range is made as wide as two centuries to show that a claim without a date fails by
    // having no day, not by lying outside.
    QTest::newRow("kind 5: the undated claim is in no range")
        << 5 << QStringLiteral("1/1/1900") << QStringLiteral("12/31/2099") << QStringLiteral("Carl")
        << QList<int>{};
}

void TestReportModel::selection() {
    QFETCH(int, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, person);
    QFETCH(QList<int>, numbers);
    const std::vector<ClaimRecord> claims = householdClaims();
    const ClaimStore::Orders orders = ClaimStore::computeOrders(claims, fixtureToday());
    ReportInput in = input(kind, 0);
    in.startDate = from;
    in.endDate = to;
    in.name = person;
    const ReportSelection sel(in);
    QList<int> got;
    // The order table holds positions that count from 1, hence claims[r - 1]. Walking it gives the
    // numbers in date order, the order in which the data rows list them.
    for (quint16 r : orders.date) {
        const ClaimRecord& c = claims[r - 1];
        // ReportSelection reads the input once and then judges many claims, while IsSelected()
        // takes the input anew with each claim. Both must give the same answer.
        QCOMPARE(sel.IsSelected(c), IsSelected(in, c));
        if (sel.IsSelected(c))
            got.append(c.recordNumber());
    }
    QCOMPARE(got, numbers);
}

void TestReportModel::providerComparedOnItsFirst26Characters() {
    const std::vector<ClaimRecord> claims = householdClaims();
    // Goes through the claims as the fixture holds them, not by date, so the expected numbers
    // below stand in fixture order.
    auto picked = [&](const QString& provider) {
        ReportInput in = input(6, 0);
        in.provider = provider;
        QList<int> out;
        for (const ClaimRecord& c : claims)
            if (IsSelected(in, c))
                out.append(c.recordNumber());
        return out;
    };
    // The provider list holds 30 characters, a claim 26.
    QCOMPARE(picked(QStringLiteral("Saint Mary's Hospital West Campus")), (QList<int>{2, 8}));
    QCOMPARE(picked(QStringLiteral("Saint Mary's Hospital West    ")), (QList<int>{2, 8}));
    // A shorter name is no prefix search: these 21 characters match nothing. The line after shows
    // that upper and lower case count as different.
    QCOMPARE(picked(QStringLiteral("Saint Mary's Hospital")), QList<int>{});
    QCOMPARE(picked(QStringLiteral("dr. adams")), QList<int>{});
    QCOMPARE(picked(QStringLiteral("Dr. Adams")), (QList<int>{1, 7, 6}));
}

void TestReportModel::reportDatesUseTheOneDateRule_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("rows");
    QTest::newRow("1/1/26 is 2026") << "1/1/26"
                                    << "1/1/26" << true << 1;
    QTest::newRow("12/31/25 is 2025") << "12/31/25"
                                      << "12/31/25" << true << 1;
    // One unreadable end is enough to make the whole range invalid, even though the other end is a
    // proper date.
    QTest::newRow("13/45/95 names no day") << "13/45/95"
                                           << "12/31/26" << false << 0;
    QTest::newRow("an empty end") << "1/1/26"
                                  << "" << false << 0;
    QTest::newRow("dots are no separator") << "1.1.26"
                                           << "12/31/26" << false << 0;
}

void TestReportModel::reportDatesUseTheOneDateRule() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, valid);
    QFETCH(int, rows);
    const std::vector<ClaimRecord> claims = householdClaims();
    ReportInput in = input(2, 3);
    in.startDate = from;
    in.endDate = to;
    // Order 3 takes the claims as they stand in the vector, so empty order tables are enough here.
    const ClaimStore::Orders none;
    ScreenReport r;
    // Dates that cannot be read are not a failure of the report: it is built without error and
    // simply has no rows.
    QVERIFY(makeScreenReport(claimRows(claims, none), in, r).ok());
    QCOMPARE(ReportSelection(in).datesValid(), valid);
    QCOMPARE(r.rowCount, rows);
}

void TestReportModel::switchToDateOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("built");
    QTest::addColumn<bool>("switched");
    for (int kind = 1; kind <= 6; ++kind)
        for (int order = 0; order < 4; ++order) {
            // A switch happens in two of the 24 combinations: one person's claims ordered by name,
            // and one provider's claims ordered by provider. Both are then built in order 0, by
            // date.
            const bool sw = (kind == 5 && order == 1) || (kind == 6 && order == 2);
            QTest::addRow("kind %d order %d", kind, order)
                << kind << order << (sw ? 0 : order) << sw;
        }
}

void TestReportModel::switchToDateOrder() {
    QFETCH(int, kind);
    QFETCH(int, order);
    QFETCH(int, built);
    QFETCH(bool, switched);
    // Starts as the opposite of what is expected, so the check passes only if effectiveSortOrder()
    // really writes the flag, also in the cases without a switch.
    bool sw = !switched;
    QCOMPARE(effectiveSortOrder(ReportKind(kind), sortOrderFromInt(order), &sw),
             sortOrderFromInt(built));
    QCOMPARE(sw, switched);
    const std::vector<ClaimRecord> claims = householdClaims();
    const ClaimStore::Orders orders = ClaimStore::computeOrders(claims, fixtureToday());
    // -1 is no order, so the check below also fails if the provider is not called at all.
    int asked = -1; // the order the rows were asked in
    // Wraps the usual provider to note the order it is asked for. This shows that the switch takes
    // place before the rows are fetched, and not just in the label and heading.
    RowProvider rows = [&](SortOrder o, ReportRowSet& out) {
        asked = int(o);
        return claimRows(claims, orders)(o, out);
    };
    ScreenReport r;
    QVERIFY(makeScreenReport(rows, input(kind, order, "1/1/26", "12/31/26", "Ann", "Dr. Adams"), r)
                .ok());
    QCOMPARE(asked, built);
    QCOMPARE(r.sortOrder, sortOrderFromInt(built));
    QCOMPARE(r.switchedToDate, switched);
    QCOMPARE(r.sortLabel, sortOrderLabel(sortOrderFromInt(built)));
    QCOMPARE(r.heading, reportHeading(ReportKind(kind), sortOrderFromInt(built)));
}

void TestReportModel::noClaims_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Without claims the bill reports still print the rule and a TOTALS line of zeros, written
    // ".00" with no digit before the point.
    const QString bills = QStringLiteral(
        "                                                       ---------  --------\r\n"
        "                                             TOTALS          .00       .00\r\n");
    const QString people = QStringLiteral("\r\n"
                                          "       TOTAL BILLED         .00\r\n"
                                          "       TOTAL COST           .00\r\n");
    // The records list has no totals, so its text is empty.
    QTest::newRow("records list") << 1 << QString();
    QTest::newRow("all") << 2 << bills;
    QTest::newRow("primary") << 3 << bills;
    QTest::newRow("secondary") << 4 << bills;
    QTest::newRow("name") << 5 << people;
    QTest::newRow("provider") << 6 << people;
}

// The expected text depends on the kind alone. All four orders must give it, including those that
// switch to date order.
void TestReportModel::noClaims() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    const std::vector<ClaimRecord> none;
    const ClaimStore::Orders orders;
    for (int order = 0; order < 4; ++order) {
        ScreenReport r;
        QVERIFY(makeScreenReport(claimRows(none, orders), input(kind, order), r).ok());
        QCOMPARE(r.text, text);
        QCOMPARE(r.rowCount, 0);
    }
}

// Both dates are valid here, unlike in reportDatesUseTheOneDateRule(). The reversed range just
// contains no day, so the report comes out without an error and with its zero totals.
void TestReportModel::startAfterEndSelectsNothing() {
    const std::vector<ClaimRecord> claims = householdClaims();
    const ClaimStore::Orders orders = ClaimStore::computeOrders(claims, fixtureToday());
    ScreenReport r;
    QVERIFY(makeScreenReport(claimRows(claims, orders), input(2, 0, "12/31/26", "1/1/26"), r).ok());
    QCOMPARE(r.rowCount, 0);
    QCOMPARE(
        textLines(r.text),
        (QStringList{QStringLiteral("                                                       "
                                    "---------  --------"),
                     QStringLiteral("                                             TOTALS          "
                                    ".00       .00")}));
}

void TestReportModel::totalsAreExactSums() {
    // Ten claims of 0.10 and a net of 0.01 each: sums a double would get
    // wrong in the last digit add up exactly.
    std::vector<ClaimRecord> claims;
    // The amounts given to makeClaim() are in cents: 10 billed and 1 paid.
    for (int i = 1; i <= 10; ++i)
        claims.push_back(makeClaim({i, "Ann", "06-01-2026", "Dr. Adams", "", 10, 1, 0, 0}));
    // Nets of 0.0049 each, shown as .00 on their lines: the sum is kept in
    // ten-thousandths and rounded once, at the end (.149 shows as .15).
    ClaimRecord odd = makeClaim({11, "Ann", "06-01-2026", "Dr. Adams", "", 0, 0, 0, 0});
    // setMoney() takes ten-thousandths, so 49 is .0049, an amount that makeClaim() cannot express
    // in whole cents.
    odd.setMoney(ClaimRecord::Paid, 49);
    for (int i = 0; i < 10; ++i) {
        // The one record is changed and copied in on each pass, giving numbers 11 to 20 after the
        // first ten.
        odd.setRecordNumber(11 + i);
        claims.push_back(odd);
    }
    ClaimStore::Orders none;
    ScreenReport r;
    QVERIFY(makeScreenReport(claimRows(claims, none), input(5, 3, "1/1/26", "12/31/26", "Ann"), r)
                .ok());
    QCOMPARE(r.billedTotal, cents(100));
    // Ten nets of 100 units and ten of 49 make 1000 + 490 = 1490 units, or .149. Adding the
    // amounts as shown, ten times .01 and ten times .00, would give .10 instead of the .15
    // expected below.
    QCOMPARE(r.costTotal, cents(10) + 490);
    QCOMPARE(r.rowCount, 20);
    const QStringList lines = textLines(r.text);
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("       TOTAL BILLED        1.00"));
    QCOMPARE(lines.last(), QStringLiteral("       TOTAL COST           .15"));
    QCOMPARE(NetAmount(claims[0]), cents(1));
    // A net amount may be negative; here it is 30.00 below zero.
    QCOMPARE(NetAmount(householdClaims()[0]), cents(-3000));
}

void TestReportModel::amountTextsAreFormatAmounts() {
    // The small values lie on both sides of a rounding step: amounts are in ten-thousandths, so 49
    // is just under half a cent and 50 is exactly half. The two limits of the type are there
    // because its lowest value has no positive counterpart, so code that simply negates an amount
    // would overflow on it.
    QList<Money> values = {0,
                           1,
                           49,
                           50,
                           99,
                           100,
                           5000,
                           9999,
                           10000,
                           -1,
                           -49,
                           -50,
                           -5000,
                           MaxAmount,
                           -2 * MaxAmount,
                           123456789,
                           -123456789,
                           9999999950,
                           std::numeric_limits<Money>::max(),
                           std::numeric_limits<Money>::min()};
    quint64 x = 88172645463325252ull; // xorshift: a fixed spread of values
    // The starting number is fixed, so each run tests the same 5000 values and a failure can be
    // repeated. Each lies from -2000000000 to 1999999999 units, about 200,000.00 either side of
    // zero.
    for (int i = 0; i < 5000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        values.append(Money(x % 4000000000ull) - 2000000000);
    }
    // appendAmount() writes into a string the caller already has. The test starts from empty
    // strings and holds it to the texts of R8(), R9() and FormatAmount(), with a width of 0
    // standing for no padding.
    for (Money m : values) {
        QString r8, r9, plain;
        appendAmount(r8, m, 8);
        appendAmount(r9, m, 9);
        appendAmount(plain, m, 0);
        QCOMPARE(r8, R8(m));
        QCOMPARE(r9, R9(m));
        QCOMPARE(plain, FormatAmount(m));
    }
}

void TestReportModel::storedDatesReadByTheOneRule() {
    // Claim dates in and out of the stored form: each is placed by the one
    // date rule, or in no range when it names no day.
    const char* dates[] = {"02-29-2024",
                           "02-29-2026",
                           "13-01-2026",
                           "00-10-2026",
                           "1/15/26",
                           "06-15-26",
                           " 6-15-2026",
                           "06-15-2026x",
                           "06/15/2026",
                           "0000000000",
                           "12-31-9999",
                           "01-01-0000",
                           ""};
    // The range is wide, so whether a claim is selected depends on whether its date names a day.
    ReportInput in = input(2, 0, "1/1/1900", "12/31/9999");
    const ReportSelection sel(in);
    for (const char* d : dates) {
        const ClaimRecord c = makeClaim({1, "Ann", d, "Dr. Adams", "", 0, 0, 0, 0});
        // The date is read back from the record and not taken from d, so what is parsed is
        // whatever the field holds. No result is listed for the single texts; the rule is that
        // selection and parseDate() agree on them.
        const auto day = parseDate(c.text(ClaimRecord::ClaimDate), fixtureToday());
        QVERIFY2(sel.IsSelected(c) == day.has_value(), d);
    }
}

void TestReportModel::titles_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("1") << 1 << "RECORDS LIST - ALL DATES";
    // The three blanks at the end come from the end date that titles() passes in, and they must
    // not be trimmed.
    QTest::newRow("2") << 2 << "ALL RECORDS 1/1/26 TO 12/31/26   ";
    QTest::newRow("3") << 3 << "RECORDS UNPAID BY PRIMARY INSURER 1/1/26 TO 12/31/26   ";
    QTest::newRow("4") << 4 << "RECORDS UNPAID BY SECONDARY INSURER 1/1/26 TO 12/31/26   ";
    QTest::newRow("5") << 5 << "RECORDS OF ÅSA MARIE 1/1/26 TO 12/31/26   ";
    QTest::newRow("6") << 6 << "RECORDS OF DR. ADAMS 1/1/26 TO 12/31/26   ";
}

// The person and provider are given with blanks behind them and in mixed case. The title trims
// them and turns them into capitals, also outside ASCII: "åsa Marie " becomes "ÅSA MARIE".
void TestReportModel::titles() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    // The end date enters as held, blanks and all.
    ReportInput in = input(kind, 0, "1/1/26", "12/31/26   ", QStringLiteral("åsa Marie "),
                           QStringLiteral("Dr. Adams                     "));
    QCOMPARE(ReportTitle(in), title);
    QCOMPARE(reportWindowTitle(ReportKind(kind)),
             kind == 1 ? QStringLiteral("VORANTIX") : QStringLiteral("VORANTIX REPORTS"));
    // Indexed by kind. Kinds start at 1, so entry 0 is a filler; kinds 3 and 4 share a topic, and
    // so do 5 and 6.
    const int topics[] = {0, 12, 6, 9, 9, 7, 7};
    QCOMPARE(reportHelpTopic(ReportKind(kind)), topics[kind]);
}

// In record order the rows come straight from the claim file, so the store need not be loaded
// first. The test goes from a missing file to one with a partial record at its end, and checks
// that reading leaves the directory and the store's own count as they were.
void TestReportModel::recordOrderReadsTheClaimFileWithoutWriting() {
    QTemporaryDir dir;
    ClaimStore store(dir.path());
    const QString file = dataPath(dir.path(), QString::fromLatin1(files::Claims));
    // A missing claim file gives no rows and is not created.
    ReportRowSet rows;
    QVERIFY(ReportRows(store, SortOrder::Record, rows).ok());
    QCOMPARE(rows.recordCount, 0);
    QVERIFY(rows.rows.empty());
    QVERIFY(!QFileInfo::exists(file));

    std::vector<ClaimRecord> claims = householdClaims();
    writeFile(file, claimFileBytes(claims) + QByteArray(57, 'x')); // a partial record at the end
    QCOMPARE(store.claimCount(), 0);
    ScreenReport r;
    QVERIFY(makeScreenReport(store, input(1, 3), r).ok());
    // The 57 extra bytes do not count as a record and do not make the report fail.
    QCOMPARE(r.recordCount, 8);
    QCOMPARE(r.rowCount, 8);
    QCOMPARE(store.claimCount(), 0); // re-counting is the window's
    const QStringList lines = textLines(r.text);
    QCOMPARE(lines.size(), 8);
    // Record order is the order in the file, not by number: number 7 stands third. Short numbers
    // are filled with zeros to three digits, while 1234 below is shown in full.
    QCOMPARE(lines[2],
             QStringLiteral("    007    12-31-2026    Bob           Dr. Adams                 "));
    QCOMPARE(lines[3].left(11), QStringLiteral("    1234   "));
    QVERIFY(ReportRows(store, SortOrder::Record, rows).ok());
    QCOMPARE(rows.rows[3]->recordNumber(), 1234);
    // Lists the whole directory, so a scratch or index file left by the reading would show as
    // well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList{QString::fromLatin1(files::Claims)});
}

void TestReportModel::orderedRowsStopAtTheTables() {
    QTemporaryDir dir;
    std::vector<ClaimRecord> claims = householdClaims();
    // Numbers each claim by its place in the file, 1 to 8, so that the number of a row tells which
    // record it came from.
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i + 1));
    writeFile(dataPath(dir.path(), QString::fromLatin1(files::Claims)), claimFileBytes(claims));
    ClaimStore store(dir.path());
    // Name and date order need the store's tables, so here, unlike in record order, load() must
    // come first.
    QVERIFY(store.load().ok());
    ReportRowSet rows;
    QVERIFY(ReportRows(store, SortOrder::Name, rows).ok());
    QCOMPARE(int(rows.rows.size()), 8);
    // Name order: the blank name first, then Ann before ann (codes break the tie).
    QCOMPARE(rows.rows[0]->recordNumber(), 6);
    // Compares addresses, not contents: the row points into the store's own table and is no copy.
    // Table positions count from 1, so row 0 is entry 1.
    QCOMPARE(rows.rows[0], &store.NameOrderTable(1));
    // After a deletion ClaimCount falls while the tables keep their snapshot:
    // the walk covers positions 1..ClaimCount.
    QVERIFY(store.deleteClaim(8).ok());
    // The same row set is filled again without being cleared, so ReportRows() has to replace the 8
    // earlier rows and not add to them.
    QVERIFY(ReportRows(store, SortOrder::Date, rows).ok());
    QCOMPARE(int(rows.rows.size()), 7);
}

// Runs with a QCoreApplication and no display, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(TestReportModel)
#include "test_report_model.moc"
