// vorantix-tool summary: its text and CSV on a small household, its usage
// errors, and that it leaves the data directory as it found it.

#include "common/support.h"
#include "common/tool_run.h"
#include "store/records.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;

namespace {

using Run = vxtest::ToolRun;
using vxtest::runTool;

// Leaves the record number to household() and does not set the sent and returned dates. Amounts
// are in ten-thousandths of a dollar: 125000 is 12.50.
ClaimRecord claim(const char* name, const char* date, const char* provider, Money cost, Money paid,
                  Money prim, Money sec) {
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setMoney(ClaimRecord::Cost, cost);
    c.setMoney(ClaimRecord::Paid, paid);
    c.setMoney(ClaimRecord::PrimaryAmount, prim);
    c.setMoney(ClaimRecord::SecondaryAmount, sec);
    return c;
}

// 2026: Ann 12.50 billed, 2.50 paid, 10.00 back from the primary (net
// -7.50); Ann 4.00/4.00 (net 4.00); Bob 80.00/80.00 with 5.00 from the
// secondary (net 75.00).  Totals: 3 claims, 96.50, 86.50, 10.00, 5.00, 71.50.
// One claim of 2025 and one without a date stay out.
QByteArray household() {
    // The rows cover the edges: a date in the short form 3/2/26 that must still count for 2026, a
    // claim from the last day of 2025, one with no date, and a provider starting with a plus sign,
    // which matters in the CSV.
    const ClaimRecord claims[] = {
        claim("Ann", "03-01-2026", "Dr. Baker", 125000, 25000, 100000, 0),
        claim("Bob", "01-15-2026", "+City Pharmacy", 800000, 800000, 0, 50000),
        claim("Ann", "3/2/26", "Dr. Baker", 40000, 40000, 0, 0),
        claim("Bob", "12-31-2025", "Dr. Baker", 10000, 10000, 0, 0),
        claim("Ann", "", "Dr. Baker", 10000, 10000, 0, 0),
    };
    QByteArray b;
    int n = 1;
    // Takes a copy of each claim, since the array is const and the record number is set here, from
    // 1 in table order.
    for (ClaimRecord c : claims) {
        c.setRecordNumber(n++);
        b.append(c.data(), ClaimRecord::Size);
    }
    return b;
}

} // namespace

// Qt Test calls init() before each data row as well as each test, so every run of the tool starts
// from a newly written claim file and no row depends on another.
class TestToolSummary : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void output_data();
    void output();
    void usageErrors_data();
    void usageErrors();
    void noClaimFile();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Assigning the new directory destroys the previous one, and its files are removed with it.
void TestToolSummary::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    vxtest::writeFile(dir_->filePath(QStringLiteral("vorantix.dat")), household());
}

void TestToolSummary::output_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");
    // Net cost is paid less both insurers: Ann 6.50 - 10.00 = -3.50, Bob 80.00 - 5.00 = 75.00,
    // together 71.50. The last line counts the undated claim; the claim of 2025 is left out
    // without a note.
    QTest::newRow("text by name")
        << QStringList{QStringLiteral("--year"), QStringLiteral("2026")}
        << QByteArray(
               "YEAR SUMMARY 2026 BY FAMILY MEMBER\n"
               "FAMILY MEMBER CLAIMS          COST          PAID       PRIMARY     SECONDARY      "
               "NET COST\n"
               "Ann                2         16.50          6.50         10.00           .00      "
               "   -3.50\n"
               "Bob                1         80.00         80.00           .00          5.00      "
               "   75.00\n"
               "TOTALS             3         96.50         86.50         10.00          5.00      "
               "   71.50\n"
               "1 claim without a readable date is not included\n");
    // Here --by comes before the year and the year uses the = form. The CSV ends its lines with
    // carriage return and line feed, writes zero as 0.00 where the text has .00, and puts an
    // apostrophe before the plus sign so that a spreadsheet takes the name as text, not as a
    // formula.
    QTest::newRow("csv by provider")
        << QStringList{QStringLiteral("--by"), QStringLiteral("provider"), QStringLiteral("--csv"),
                       QStringLiteral("--year=2026")}
        << QByteArray("Provider,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                      "'+City Pharmacy,1,80.00,80.00,0.00,5.00,75.00\r\n"
                      "Dr. Baker,2,16.50,6.50,10.00,0.00,-3.50\r\n"
                      "Totals,3,96.50,86.50,10.00,5.00,71.50\r\n");
    // Months without claims get no row of their own: only the heading and a line of zero totals
    // remain.
    QTest::newRow("csv by month, a year without claims")
        << QStringList{QStringLiteral("--year"), QStringLiteral("2019"), QStringLiteral("--by"),
                       QStringLiteral("month"), QStringLiteral("--csv")}
        << QByteArray("Month,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                      "Totals,0,0.00,0.00,0.00,0.00,0.00\r\n");
}

void TestToolSummary::output() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    // The file list and the claim bytes are taken before the run, to be compared once the tool has
    // finished. Both are needed: the list shows added or removed files, the bytes a changed claim
    // file.
    const QStringList before = QDir(dir_->path()).entryList(QDir::Files);
    const QByteArray claims = vxtest::readFile(dir_->filePath(QStringLiteral("vorantix.dat")));
    const Run r = runTool(
        QStringList{QStringLiteral("--dir"), dir_->path(), QStringLiteral("summary")} + args);
    QCOMPARE(r.code, 0);
    // Standard error must stay empty as well; the note on undated claims belongs to the normal
    // output.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, expected);
    // Nothing written: no index, no scratch file, the claim file as it was.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), before);
    QCOMPARE(vxtest::readFile(dir_->filePath(QStringLiteral("vorantix.dat"))), claims);
}

void TestToolSummary::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no year") << QStringList{} << QStringLiteral("summary needs --year YYYY");
    // The option is the last word on the line, so there is nothing after it to take as the value.
    QTest::newRow("year without value")
        << QStringList{QStringLiteral("--year")} << QStringLiteral("an option lacks its value");
    QTest::newRow("not a year") << QStringList{QStringLiteral("--year"), QStringLiteral("26")}
                                << QStringLiteral("'26' is not a year (four digits)");
    QTest::newRow("unknown grouping")
        << QStringList{QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--by"),
                       QStringLiteral("insurer")}
        << QStringLiteral("unknown grouping 'insurer' (name, provider or month)");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--tsv")}
        << QStringLiteral("unknown option '--tsv'");
    QTest::newRow("year given twice") << QStringList{"--year", "2026", "--year", "2025"}
                                      << QStringLiteral("--year is given twice");
    // The two spellings count as one option, and another option between them does not hide the
    // repeat.
    QTest::newRow("year given twice, one with =")
        << QStringList{"--year=2026", "--csv", "--year", "2025"}
        << QStringLiteral("--year is given twice");
    QTest::newRow("grouping given twice")
        << QStringList{"--by", "name", "--year", "2026", "--by=month"}
        << QStringLiteral("--by is given twice");
}

// A usage error gives exit code 2 and leaves standard output empty, so nothing half done reaches a
// pipe. The message is compared up to its line feed, which fixes the whole first line but lets
// more text follow it.
void TestToolSummary::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runTool(
        QStringList{QStringLiteral("--dir"), dir_->path(), QStringLiteral("summary")} + args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith(("vorantix-tool: " + message + QLatin1Char('\n')).toUtf8()),
             r.err.constData());
}

// A directory without a claim file counts as one without claims: exit code 0 and zero totals, not
// an error.
void TestToolSummary::noClaimFile() {
    QTemporaryDir empty;
    const Run r = runTool({QStringLiteral("--dir"), empty.path(), QStringLiteral("summary"),
                           QStringLiteral("--year"), QStringLiteral("2026")});
    QCOMPARE(r.code, 0);
    // The leading line feed ties TOTALS to the start of a line.
    QVERIFY2(r.out.contains("\nTOTALS             0           .00"), r.out.constData());
    // Hidden files are listed too, so a scratch file with a leading dot would be noticed as well.
    QVERIFY(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestToolSummary)
#include "test_tool_summary.moc"
