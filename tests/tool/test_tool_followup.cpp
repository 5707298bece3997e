// "vorantix-tool followup" against the hand-worked household of
// followup/followup_fixture.h (whose comment works out every figure below):
// its text, its CSV, the periods of vorantix.cfg, usage errors, and data
// directories with nothing usable.  The tool writes no file.

#include "common/support.h"
#include "common/tool_run.h"
#include "followup/followup_fixture.h"
#include "store/records.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::claimFileBytes;
using vxtest::readFile;
using vxtest::writeFile;

using Run = vxtest::ToolRun;
using vxtest::runTool;

namespace {

// Names, sizes and times of the files of a directory.
QStringList listing(const QString& dir) {
    // Taken before and after a run, two equal lists show that no file was added, removed or
    // rewritten. Hidden files are included so that a leftover temporary file would show;
    // subfolders are not looked at. QDir sorts by name by default, which keeps the order stable
    // between calls.
    QStringList out;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
        out << QStringLiteral("%1 %2 %3")
                   .arg(f.fileName())
                   .arg(f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch());
    return out;
}

// Adjacent literals are joined by the compiler, so a line of the report ends at \n and not at the
// end of a source line; some words are split across two literals. Two marks follow the age: claim
// 5 has waited 86 days, over both 40 (twice the median of 20) and the threshold of 60, and gets
// "*!", while claim 1 with 50 days gets "*" alone. Claim 10 was sent after the report date, so it
// has no day count and no mark.
const char* const HouseholdText =
    "CLAIMS TO FOLLOW UP AS OF 03-01-2026\n"
    "Filing period 365 days; follow-up threshold 60 days.\n"
    "Median days from sent to returned: primary insurer 20 days (3 returned claims); secondary "
    "insure"
    "r 30 days (1 returned claim).\n"
    "* waiting longer than twice the median (primary over 40 days, secondary over 60 days).\n"
    "! waiting longer than the follow-up threshold (60 days).\n"
    "Waiting longer than 60 days: 2 claims.  Filing deadline within 30 days: 1 claim; past: 1 "
    "claim."
    "\n"
    "\n"
    "WAITING FOR THE PRIMARY INSURER\n"
    "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      PAID  SENT        "
    "DAYS "
    " AGE\n"
    "  005  12-01-2025  Bob         City Lab                       30.00     30.00  12-05-2025    "
    "86 "
    " 61-90    *!\n"
    "  001  01-05-2026  Ann         Dr. Adams                     120.00     20.00  01-10-2026    "
    "50 "
    " 31-60    *\n"
    "  010  02-01-2026  Bob         Dr. Baker                      25.00      5.00  03-05-2026\n"
    "3 claims   COST 175.00   PAID 55.00\n"
    "\n"
    "WAITING FOR THE SECONDARY INSURER\n"
    "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      PAID  SENT        "
    "DAYS "
    " AGE\n"
    "  002  10-01-2025  Bob         City Lab                       80.00     80.00  11-10-2025   "
    "111 "
    " over 90  *!\n"
    "1 claim   COST 80.00   PAID 80.00\n"
    "\n"
    "READY FOR THE SECONDARY INSURER\n"
    "  NUM  CLAIM DATE  NAME        PROVIDER                     PRIMARY      LEFT  DEADLINE   "
    "DAYS L"
    "EFT\n"
    "  004  11-01-2025  Carl        Dr. Baker                      40.00     10.00  12-12-2026     "
    "  "
    "286\n"
    "  009  01-20-2026  Ann         Dr. Adams                        .00     60.00  01-24-2027     "
    "  "
    "329\n"
    "2 claims   COST 110.00   PRIMARY 40.00   LEFT 70.00\n"
    "\n"
    "NOT YET FILED\n"
    "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      PAID  DEADLINE   "
    "DAYS L"
    "EFT\n"
    "  006  02-20-2025  Ann         Dr. Baker                      75.00     75.00  02-20-2026     "
    "  "
    " -9  PAST DEADLINE\n"
    "  007  03-15-2025  Carl        =Lab                           40.00       .00  03-15-2026     "
    "  "
    " 14  DUE SOON\n"
    "  008  02-30-2026  Dan         Dr. Adams                      10.00     10.00\n"
    "3 claims   COST 125.00   PAID 85.00\n"
    "\n"
    "DATES TO CHECK\n"
    "  NUM  CLAIM DATE  NAME        PROVIDER                    FIELD               AS STORED     "
    "PRO"
    "BLEM\n"
    "  008  02-30-2026  Dan         Dr. Adams                   claim date          \"02-30-2026\" "
    " c"
    "annot be read\n"
    "  009  01-20-2026  Ann         Dr. Adams                   primary returned    \"01-24-2026\" "
    " b"
    "efore the sent date\n"
    "  010  02-01-2026  Bob         Dr. Baker                   primary sent        \"03-05-2026\" "
    " a"
    "fter today\n"
    "3 dates\n";

// The same claims with one header for all sections, so columns that do not apply to a section stay
// empty. The forms differ from the text report: lines end in \r\n, zero is 0.00 instead of .00,
// and computed deadlines are written year first while stored dates keep their month-first form.
// For claims ready for the secondary insurer the days count from the primary's return: 12-12-2025
// to 03-01-2026 is 79.
const char* const HouseholdCsv =
    "section,record,claim date,name,provider,cost,paid,primary "
    "paid,left,sent,returned,days,aging,ove"
    "r twice median,over threshold,deadline,days left,deadline status,field,stored text,problem\r\n"
    "waiting primary,5,12-01-2025,Bob,City Lab,30.00,30.00,,,12-05-2025,,86,61-90,yes,yes,,,,,,\r\n"
    "waiting primary,1,01-05-2026,Ann,Dr. "
    "Adams,120.00,20.00,,,01-10-2026,,50,31-60,yes,no,,,,,,\r\n"
    "waiting primary,10,02-01-2026,Bob,Dr. Baker,25.00,5.00,,,03-05-2026,,,,no,no,,,,,,\r\n"
    "waiting secondary,2,10-01-2025,Bob,City Lab,80.00,80.00,,,11-10-2025,,111,over "
    "90,yes,yes,,,,,,"
    "\r\n"
    "ready secondary,4,11-01-2025,Carl,Dr. "
    "Baker,50.00,10.00,40.00,10.00,,12-12-2025,79,61-90,,,2026-"
    "12-12,286,,,,\r\n"
    "ready secondary,9,01-20-2026,Ann,Dr. "
    "Adams,60.00,60.00,0.00,60.00,,01-24-2026,36,31-60,,,2027-01"
    "-24,329,,,,\r\n"
    "not filed,6,02-20-2025,Ann,Dr. Baker,75.00,75.00,,,,,,,,,2026-02-20,-9,past deadline,,,\r\n"
    "not filed,7,03-15-2025,Carl,'=Lab,40.00,0.00,,,,,,,,,2026-03-15,14,due soon,,,\r\n"
    "not filed,8,02-30-2026,Dan,Dr. Adams,10.00,10.00,,,,,,,,,,,,,,\r\n"
    "dates to check,8,02-30-2026,Dan,Dr. Adams,,,,,,,,,,,,,,claim date,02-30-2026,cannot be "
    "read\r\n"
    "dates to check,9,01-20-2026,Ann,Dr. Adams,,,,,,,,,,,,,,primary returned,01-24-2026,before the "
    "se"
    "nt date\r\n"
    "dates to check,10,02-01-2026,Bob,Dr. Baker,,,,,,,,,,,,,,primary sent,03-05-2026,after "
    "today\r\n";
} // namespace

// Compares whole reports byte for byte, so a change of one space in a column breaks these tests
// and the expected texts have to change with the layout. Several tests also list the folder before
// and after the runs, which is how the promise that the tool writes nothing is checked.
class TestToolFollowUp : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files left by another. reset() also deletes the previous folder, because the destructor of
    // QTemporaryDir removes it.
    void init() { dir.reset(new QTemporaryDir); }
    void textAndCsvOfTheHousehold();
    void periodsFromThePreferencesFile();
    void usageErrors_data();
    void usageErrors();
    void nothingUsable_data();
    void nothingUsable();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    // Fixes the report date, on which the day counts and deadlines in the expected texts depend.
    // The extra options come after it, so they must not contain another --as-of: the tool refuses
    // an option given twice.
    QStringList args(const QStringList& more) const {
        return QStringList{QStringLiteral("--dir"), dir->path(), QStringLiteral("followup"),
                           QStringLiteral("--as-of"), QStringLiteral("03-01-2026")} +
               more;
    }
    // Empty until init() has run; path() and args() dereference it without a check.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestToolFollowUp::textAndCsvOfTheHousehold() {
    writeFile(path("vorantix.dat"), claimFileBytes(vxtest::followUpClaims()));
    // Has to come after the data file is written, or the test's own file would count as a change.
    const QStringList before = listing(dir->path());
    const Run text = runTool(args({}));
    QCOMPARE(text.code, 0);
    QCOMPARE(text.err, QByteArray());
    QCOMPARE(text.out, QByteArray(HouseholdText));
    // The text report uses bare \n line ends, unlike the CSV.
    QVERIFY(!text.out.contains('\r'));

    const Run csv = runTool(args({QStringLiteral("--csv")}));
    QCOMPARE(csv.code, 0);
    QCOMPARE(csv.out, QByteArray(HouseholdCsv));
    // The provider "=Lab" is guarded as text.
    QVERIFY(csv.out.contains(",'=Lab,"));
    // One comparison covers both runs, the text and the CSV.
    QCOMPARE(listing(dir->path()), before);
}

void TestToolFollowUp::periodsFromThePreferencesFile() {
    writeFile(path("vorantix.dat"), claimFileBytes(vxtest::followUpClaims()));
    // Both periods differ from the defaults of 365 and 60, so the figures below can only come from
    // this file. The third key is foreign to the report and must not disturb it.
    writeFile(path("vorantix.cfg"),
              "followup.filing_days=90\nfollowup.threshold_days=100\nother.key=kept\n");
    const QStringList before = listing(dir->path());
    const Run r = runTool(args({}));
    QCOMPARE(r.code, 0);
    // 90 days after 02-20-2025 is 05-21-2025, 284 days before 03-01-2026;
    // after 03-15-2025 it is 06-13-2025, 261 days before; 90 days after #4's
    // return on 12-12-2025 is 03-12-2026, 11 days ahead.  Only #2 (111
    // days) waits longer than 100 days.
    QVERIFY(r.out.contains("Filing period 90 days; follow-up threshold 100 days.\n"));
    // With 90 days claim 7 moves from due soon to past its deadline and joins claim 6, which makes
    // two past. Claim 4, with 11 days left, is now the one inside the 30-day window.
    QVERIFY(r.out.contains("Waiting longer than 100 days: 1 claim.  Filing deadline within 30 "
                           "days: 1 claim; past: 2 claims.\n"));
    QVERIFY(r.out.contains("02-20-2025  Ann         Dr. Baker                      75.00     "
                           "75.00  05-21-2025      -284  PAST DEADLINE\n"));
    QVERIFY(r.out.contains("03-15-2025  Carl        =Lab                           40.00       "
                           ".00  06-13-2025      -261  PAST DEADLINE\n"));
    // The options win over the file.
    const Run own = runTool(args({QStringLiteral("--filing-days"), QStringLiteral("365"),
                                  QStringLiteral("--threshold-days=60")}));
    // The options restore 365 and 60, so the report must equal the household text although the
    // file still says 90 and 100. One option has its value as a separate argument and the other
    // after an equals sign, so both spellings are covered.
    QCOMPARE(own.code, 0);
    QCOMPARE(own.out, QByteArray(HouseholdText));
    QCOMPARE(listing(dir->path()), before);

    // A damaged file: the defaults, a warning naming the file, still exit 0.
    writeFile(path("vorantix.cfg"), "followup.filing_days=many\n\xff\xfe\n");
    // The value "many" is no number and the bytes ff fe are not valid UTF-8, so the file is bad in
    // two ways at once.
    const Run damaged = runTool(args({}));
    QCOMPARE(damaged.code, 0);
    QCOMPARE(damaged.out, QByteArray(HouseholdText));
    QVERIFY2(damaged.err.contains("vorantix.cfg"), damaged.err.constData());
    // The damaged file must stay byte for byte as it was, not be replaced by one with the
    // defaults.
    QCOMPARE(readFile(path("vorantix.cfg")), QByteArray("followup.filing_days=many\n\xff\xfe\n"));
}

void TestToolFollowUp::usageErrors_data() {
    QTest::addColumn<QStringList>("options");
    // The messages in the rows are wrapped in QByteArray because Qt Test stores a plain string
    // literal as a QString, which would not match the type of this column.
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not a date") << QStringList{"--as-of", "02-30-2026"}
                                << QByteArray("'02-30-2026' is not a date");
    // The option stands last on the command line, so there is no argument left to serve as its
    // value.
    QTest::newRow("date missing") << QStringList{"--as-of"} << QByteArray("--as-of needs a value");
    // Zero lies just below the accepted range of 1 to 3650; the row with 3651 tests the other end.
    QTest::newRow("zero days") << QStringList{"--filing-days", "0"}
                               << QByteArray("--filing-days needs a number of days from 1 to 3650");
    QTest::newRow("not a number") << QStringList{"--threshold-days=soon"}
                                  << QByteArray("--threshold-days needs a number of days");
    QTest::newRow("too many days") << QStringList{"--threshold-days", "3651"}
                                   << QByteArray("--threshold-days needs a number of days");
    QTest::newRow("unknown option")
        << QStringList{"--sort", "name"} << QByteArray("unknown option '--sort'");
    // A mistyped year is refused rather than counted over centuries.
    for (const char* d : {"03-01-2206", "12-31-9999", "12-31-1899", "1/1/2101"})
        QTest::newRow(d) << QStringList{"--as-of", d}
                         << QByteArray("--as-of needs a date from 1900 to 2100, not '") + d + "'";
    // The two spellings are mixed, so a repeat must be noticed whichever form each one takes. The
    // dates differ, and the tool must refuse instead of letting one of them win.
    QTest::newRow("as-of given twice") << QStringList{"--as-of", "03-01-2026", "--as-of=03-02-2026"}
                                       << QByteArray("--as-of is given twice");
    QTest::newRow("filing days given twice")
        << QStringList{"--filing-days=30", "--filing-days", "40"}
        << QByteArray("--filing-days is given twice");
    // The command takes options alone; a bare word is refused, not ignored.
    QTest::newRow("stray argument")
        << QStringList{"primary"} << QByteArray("unexpected argument 'primary'");
}

// Builds its arguments without args(), whose --as-of would turn the rows that set that option into
// repeats and hide the message they test.
void TestToolFollowUp::usageErrors() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    // The claim file is a good one, so the failure can only come from the options.
    writeFile(path("vorantix.dat"), claimFileBytes(vxtest::followUpClaims()));
    const Run r = runTool(
        QStringList{QStringLiteral("--dir"), dir->path(), QStringLiteral("followup")} + options);
    QCOMPARE(r.code, 2);
    // No part of a report may be printed before the options have been checked.
    QCOMPARE(r.out, QByteArray());
    // Only the start of the message is compared, so a row may leave out its end, as those for
    // --threshold-days do.
    QVERIFY2(r.err.startsWith("vorantix-tool: " + message), r.err.constData());
}

void TestToolFollowUp::nothingUsable_data() {
    QTest::addColumn<QByteArray>("file"); // "none": no claim file at all
    QTest::addColumn<QByteArray>("expectedTail");
    const QByteArray none = "\nWAITING FOR THE PRIMARY INSURER\nnone\n"
                            "\nWAITING FOR THE SECONDARY INSURER\nnone\n"
                            "\nNOT YET FILED\nnone\n"
                            "\nDATES TO CHECK\nnone\n";
    QTest::newRow("no claim file") << QByteArray("none") << none;
    // An empty array still gets written, as a file of zero bytes; this differs from the row above,
    // where the file does not exist.
    QTest::newRow("empty claim file") << QByteArray() << none;
    QTest::newRow("only a partial record") << QByteArray(150, 'x') << none;
    // A trailing partial record is no claim: the household's text.
    QTest::newRow("trailing partial record")
        << claimFileBytes(vxtest::followUpClaims()) + QByteArray(57, '7')
        << QByteArray(HouseholdText).mid(QByteArray(HouseholdText).indexOf("\nWAITING"));
    // Every date unreadable: one claim never sent, one sent to both.
    ClaimRecord unsent =
        vxtest::makeClaim({1, "Ann", "13-13-2026", "Dr. Adams", "", 100, 100, 0, 0});
    // Amounts are in cents, so 200 is printed as 2.00. Both sent fields hold text that is no date,
    // while the two returned fields are empty.
    ClaimRecord sent = vxtest::makeClaim(
        {2, "Bob", "x", "Dr. Adams", "", 200, 0, 0, 0, "00-00-0000", "", "99", ""});
    // A sent field counts as filled even if it cannot be read, so claim 2 appears as waiting for
    // both insurers, with the stored text shown but no days and no age. Its empty returned dates
    // are not reported. That gives one bad date for claim 1 and three for claim 2, the 4 in the
    // last line. The quoted values are padded to ten characters, the width of a full date.
    QTest::newRow("all dates unreadable")
        << claimFileBytes({unsent, sent})
        << QByteArray("\nWAITING FOR THE PRIMARY INSURER\n"
                      "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      "
                      "PAID  SENT        DAYS  AGE\n"
                      "  002  x           Bob         Dr. Adams                       2.00       "
                      ".00  00-00-0000\n"
                      "1 claim   COST 2.00   PAID .00\n"
                      "\nWAITING FOR THE SECONDARY INSURER\n"
                      "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      "
                      "PAID  SENT        DAYS  AGE\n"
                      "  002  x           Bob         Dr. Adams                       2.00       "
                      ".00  99\n"
                      "1 claim   COST 2.00   PAID .00\n"
                      "\nREADY FOR THE SECONDARY INSURER\nnone\n"
                      "\nNOT YET FILED\n"
                      "  NUM  CLAIM DATE  NAME        PROVIDER                        COST      "
                      "PAID  DEADLINE   DAYS LEFT\n"
                      "  001  13-13-2026  Ann         Dr. Adams                       1.00      "
                      "1.00\n"
                      "1 claim   COST 1.00   PAID 1.00\n"
                      "\nDATES TO CHECK\n"
                      "  NUM  CLAIM DATE  NAME        PROVIDER                    F"
                      "IELD               AS STORED     PROBLEM\n"
                      "  001  13-13-2026  Ann         Dr. Adams                   c"
                      "laim date          \"13-13-2026\"  cannot be read\n"
                      "  002  x           Bob         Dr. Adams                   c"
                      "laim date          \"x         \"  cannot be read\n"
                      "  002  x           Bob         Dr. Adams                   p"
                      "rimary sent        \"00-00-0000\"  cannot be read\n"
                      "  002  x           Bob         Dr. Adams                   s"
                      "econdary sent      \"99        \"  cannot be read\n"
                      "4 dates\n");
}

void TestToolFollowUp::nothingUsable() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expectedTail);
    // For "none" nothing is written and the folder stays empty.
    if (file != "none")
        writeFile(path("vorantix.dat"), file);
    const QStringList before = listing(dir->path());
    const Run r = runTool(args({}));
    // Having nothing to report is no error, even without a claim file.
    QCOMPARE(r.code, 0);
    // A folder without any data file is said to be one, as by the reports.
    if (file == "none")
        QVERIFY2(r.err.startsWith("no VORANTIX data in "), r.err.constData());
    else
        QCOMPARE(r.err, QByteArray());
    QVERIFY(r.out.startsWith("CLAIMS TO FOLLOW UP AS OF 03-01-2026\n"));
    // Cuts off the opening lines, which hold the periods and counts, and compares the sections
    // alone. The search is case-sensitive, so the summary line starting with "Waiting longer" is
    // not taken for the first section.
    QCOMPARE(r.out.mid(r.out.indexOf("\nWAITING")), expectedTail);
    const Run csv = runTool(args({QStringLiteral("--csv")}));
    QCOMPARE(csv.code, 0);
    // The header line must be there whatever the claim file holds.
    QVERIFY(csv.out.startsWith("section,record,"));
    QCOMPARE(listing(dir->path()), before);
}

// Creates a QCoreApplication, so the test runs without a display. The include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestToolFollowUp)
#include "test_tool_followup.moc"
