// The tool's list and reports against golden texts, and against the report
// model the list window shows.

#include "common/support.h"
#include "common/tool_run.h"
#include "reports/report_model.h"
#include "store/claim_store.h"
#include "store/records.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// Passes on only the tool's standard output. A caller that gives no code pointer, as the
// damaged-index test does, gets no word of a failed exit and relies on comparing the text.
QByteArray runTool(const QStringList& args, int* code = nullptr) {
    const vxtest::ToolRun r = vxtest::runTool(args);
    if (code)
        *code = r.code;
    return r.out;
}

struct Fixture {
    const char* name;
    const char* date;
    const char* provider;
    const char* notes;
    // Money counts ten-thousandths of a dollar, so the 1250000 of the first claim is 125.00.
    Money cost, paid, prim, sec;
    const char* primSent;
    const char* primRet;
    const char* secSent;
    const char* secRet;
};

// Five claims of a small household: two family members, three providers,
// one claim at each insurer, one undated.
const Fixture Claims[] = {
    {"Ann", "03-01-2026", "Dr. Baker", "Checkup", 1250000, 250000, 1000000, 0, "03-05-2026", "", "",
     ""},
    {"Bob", "01-15-2026", "City Pharmacy",
     "Prescription refill for the whole winter season, "
     "two bottles",
     455000, 455000, 0, 0, "", "", "", ""},
    {"Ann", "02-10-2026", "City Pharmacy", "", 120000, 20000, 50000, 0, "02-11-2026", "02-20-2026",
     "02-21-2026", ""},
    {"ann", "03-01-2026", "Dr. Baker Family Practice Group", "Follow-up visit", 8000000, 8000000, 0,
     0, "", "", "", ""},
    {"Bob", "", "Dr. Baker", "No date", 100000, 100000, 0, 0, "", "", "", ""},
};

// Numbers the claims from 1 in the order of the table and joins the records without a separator.
// Moving a row in Claims therefore changes its record number, and the golden texts have to be made
// again.
QByteArray fixtureFile() {
    QByteArray b;
    int n = 1;
    for (const Fixture& f : Claims) {
        ClaimRecord c;
        c.setRecordNumber(n++);
        c.setText(ClaimRecord::Name, QString::fromLatin1(f.name));
        c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(f.date));
        c.setText(ClaimRecord::Provider, QString::fromLatin1(f.provider));
        c.setText(ClaimRecord::Notes, QString::fromLatin1(f.notes));
        c.setMoney(ClaimRecord::Cost, f.cost);
        c.setMoney(ClaimRecord::Paid, f.paid);
        c.setMoney(ClaimRecord::PrimaryAmount, f.prim);
        c.setMoney(ClaimRecord::SecondaryAmount, f.sec);
        c.setText(ClaimRecord::PrimarySent, QString::fromLatin1(f.primSent));
        c.setText(ClaimRecord::PrimaryReturned, QString::fromLatin1(f.primRet));
        c.setText(ClaimRecord::SecondarySent, QString::fromLatin1(f.secSent));
        c.setText(ClaimRecord::SecondaryReturned, QString::fromLatin1(f.secRet));
        // The explicit size copies the whole fixed-length record, even where it holds zero bytes.
        b.append(c.data(), ClaimRecord::Size);
    }
    return b;
}

// The position of each name is the number cases() hands to sortOrderFromInt, so the order here
// must follow that numbering: "provider" at 2 has to mean the same order as sortOrderFromInt(2).
const char* const SortNames[] = {"date", "name", "provider", "number"};

// Pairs a command line with the report input that should give the same text. If args and input
// drift apart, goldenTexts fails in its second half.
struct Case {
    QString file;
    QStringList args;
    ReportInput input;
};

// Builds 4 lists and 5 x 4 reports, 24 cases. It is called both to make the test rows and to find
// a row's input again, so it must give the same cases each time.
QList<Case> cases() {
    QList<Case> out;
    for (int s = 0; s < 4; ++s) {
        Case c;
        c.file = QStringLiteral("list-%1.txt").arg(QLatin1String(SortNames[s]));
        c.args = {QStringLiteral("list"), QStringLiteral("--sort"), QLatin1String(SortNames[s])};
        c.input.kind = ReportKind::RecordsList;
        c.input.sortOrder = sortOrderFromInt(s);
        out << c;
    }
    // value is cast straight to ReportKind and must follow that enum's numbers; arg is null for
    // the kinds that take no further word on the command line.
    const struct {
        const char* kind;
        const char* arg;
        int value;
    } kinds[] = {{"all", nullptr, 2},
                 {"primary", nullptr, 3},
                 {"secondary", nullptr, 4},
                 {"name", "Ann", 5},
                 {"provider", "Dr. Baker", 6}};
    for (const auto& k : kinds) {
        for (int s = 0; s < 4; ++s) {
            Case c;
            // Kind and sort order together make the name unique, for example report-name-date.txt.
            // goldenTexts finds its case by this name alone.
            c.file = QStringLiteral("report-%1-%2.txt")
                         .arg(QLatin1String(k.kind), QLatin1String(SortNames[s]));
            c.args = {QStringLiteral("report"), QLatin1String(k.kind)};
            if (k.arg)
                c.args << QLatin1String(k.arg);
            // Two claims are dated 03-01-2026, exactly the end of the range, and one has no date,
            // so the golden texts also fix how those are treated.
            c.args << QStringLiteral("--from") << QStringLiteral("1/1/26") << QStringLiteral("--to")
                   << QStringLiteral("3/1/26") << QStringLiteral("--sort")
                   << QLatin1String(SortNames[s]);
            c.input.kind = ReportKind(k.value);
            c.input.sortOrder = sortOrderFromInt(s);
            c.input.startDate = QStringLiteral("1/1/26");
            c.input.endDate = QStringLiteral("3/1/26");
            // 5 and 6 are the name and provider rows of the table above; the other kinds leave
            // both fields as ReportInput sets them.
            if (k.value == 5)
                c.input.name = QLatin1String(k.arg);
            if (k.value == 6)
                c.input.provider = QLatin1String(k.arg);
            out << c;
        }
    }
    return out;
}

QString goldenDir() {
    return QStringLiteral(VORANTIX_SOURCE_DIR "/tests/tool/golden");
}
} // namespace

// The rows of goldenTexts share one data directory, filled once with claims and fresh indexes. The
// damaged-index test makes its own, so it cannot disturb them.
class TestToolReports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        writeFile(dir.filePath(QStringLiteral("vorantix.dat")), fixtureFile());
        QVERIFY(ClaimStore(dir.path()).RebuildIndexes());
    }
    void goldenTexts_data();
    void goldenTexts();
    void missingIndexesGiveTheRebuildOrderWithoutWriting();

  private:
    QTemporaryDir dir;
};

// The enums travel as plain ints, which need no metatype of their own. The names and dates of the
// input are not in the row; goldenTexts looks them up.
void TestToolReports::goldenTexts_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sortOrder");
    for (const Case& c : cases())
        QTest::newRow(qPrintable(c.file))
            << c.file << c.args << int(c.input.kind) << int(c.input.sortOrder);
}

void TestToolReports::goldenTexts() {
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(int, kind);
    QFETCH(int, sortOrder);
    // Starts at -1 so that a code that was never set cannot pass for success.
    int code = -1;
    const QByteArray out = runTool(QStringList{QStringLiteral("--dir"), dir.path()} + args, &code);
    QCOMPARE(code, 0);
    const QString golden = goldenDir() + QLatin1Char('/') + file;
    // With the variable set, the golden file is rewritten first and the comparison below merely
    // reads it back. The check against the report model further down still counts in such a run.
    if (qEnvironmentVariableIsSet("VORANTIX_UPDATE_GOLDEN"))
        writeFile(golden, out);
    QCOMPARE(QString::fromUtf8(out), QString::fromUtf8(readFile(golden)));

    // The same text the list window shows: the model's title, heading and
    // text, with line feeds for carriage return + line feed.
    ClaimStore store(dir.path());
    QVERIFY(store.load());
    ReportInput in;
    for (const Case& c : cases())
        if (c.file == file)
            in = c.input;
    // If no case had matched the file name, the input would have kept its defaults; these two
    // checks compare it with the row.
    QCOMPARE(int(in.kind), kind);
    QCOMPARE(int(in.sortOrder), sortOrder);
    ScreenReport screen;
    QVERIFY(makeScreenReport(store, in, screen));
    QString body = screen.text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(QString::fromUtf8(out), screen.title + u'\n' + screen.heading + u'\n' + body);
}

// The claims are the same as in the shared directory, so the golden list made with good indexes is
// the right answer here too. The tool has to reach that order without repairing or adding an index
// file.
void TestToolReports::missingIndexesGiveTheRebuildOrderWithoutWriting() {
    QTemporaryDir other;
    writeFile(other.filePath(QStringLiteral("vorantix.dat")), fixtureFile());
    // The length is given because the second byte is zero and would otherwise end the string.
    writeFile(other.filePath(QStringLiteral("name.idx")), QByteArray("\x01\x00", 2)); // damaged
    const QByteArray out = runTool({QStringLiteral("--dir"), other.path(), QStringLiteral("list"),
                                    QStringLiteral("--sort"), QStringLiteral("name")});
    QCOMPARE(QString::fromUtf8(out),
             QString::fromUtf8(readFile(goldenDir() + QStringLiteral("/list-name.txt"))));
    // entryList sorts by name by default, which puts name.idx first.
    QCOMPARE(QDir(other.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("name.idx"), QStringLiteral("vorantix.dat")}));
    QCOMPARE(readFile(other.filePath(QStringLiteral("name.idx"))), QByteArray("\x01\x00", 2));
}

QTEST_GUILESS_MAIN(TestToolReports)
#include "test_tool_reports.moc"
