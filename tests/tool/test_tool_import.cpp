// "vorantix-tool import" as a user runs it: what it prints, what it writes
// (nothing on a dry run or a file error), a second import adding nothing,
// the usage errors and the lock of a running program.
#include "common/support.h"
#include "common/tool_run.h"
#include "store/data_dir_lock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::runTool;

namespace {

// The path starts at the source tree named by a macro at build time, so the fixtures are found
// whatever the working directory. The macro must expand to a string literal, because it is joined
// to the literal after it.
QString fixture(const char* name) {
    return QStringLiteral(VORANTIX_SOURCE_DIR "/tests/import/fixtures/") + QLatin1String(name);
}

} // namespace

// Each test runs the tool on its own temporary data folder and checks three things: the exit
// status, the text printed, and whether the data files changed. The last is done by taking files()
// before a run and comparing it afterwards. Exit status 2 stands for wrong arguments, 1 for a
// refused file, a refused entry or a held lock.
class TestToolImport : public QObject {
    Q_OBJECT
    QTemporaryDir* dir = nullptr;
    QString d() const { return dir->path(); }
    QString path(const char* name) const { return dir->filePath(QLatin1String(name)); }
    // The folder option goes before the subcommand and the caller's arguments after it: import({f,
    // "--csv"}) becomes --dir, the folder, import, f, --csv.
    QStringList import(const QStringList& more) const {
        return QStringList{QStringLiteral("--dir"), d(), QStringLiteral("import")} + more;
    }
    // Joins each name with the bytes of its file, so a change to one byte of one file makes two
    // snapshots differ. The list is fixed: a file of another name, such as the downloads that
    // tests put in the folder or the contents of backups, does not show here.
    QByteArray files() const {
        QByteArray all;
        for (const char* f :
             {"vorantix.dat", "date.idx", "name.idx", "prov.idx", "name.lst", "provider.lst"})
            all += QByteArray(f) + ':' + vxtest::readFile(path(f)) + '\n';
        return all;
    }

  private slots:
    // Qt Test calls this before every test function and every data row, so no row sees what an
    // earlier one wrote. The list holds two names padded with blanks to ten bytes each, Jane and
    // John. Maria is left out on purpose of the checks below: her claim is refused until she is
    // mapped.
    void init() {
        dir = new QTemporaryDir;
        vxtest::writeFile(path("name.lst"), "Jane      John      ");
    }
    // Runs after a failed check too, and deleting the object removes the folder with everything in
    // it. The pointer is stale until the next init() replaces it.
    void cleanup() { delete dir; }
    void dryRunThenImportTwice();
    void usageErrors_data();
    void usageErrors();
    void fileErrorsWriteNothing_data();
    void fileErrorsWriteNothing();
    void tooLargeFileRefused();
    void refusedWhileProgramRuns();
};

void TestToolImport::dryRunThenImportTwice() {
    const QByteArray before = files();
    const vxtest::ToolRun dry =
        runTool(import({fixture("bundle_denied_duplicate.json"), QStringLiteral("--dry-run"),
                        QStringLiteral("--csv")}));
    QCOMPARE(dry.code, 1); // two rows are refused
    const QList<QByteArray> rows = dry.out.split('\n');
    QCOMPARE(rows.size(), 5); // heading, three claims, the empty end
    QVERIFY(rows[0].startsWith("RecordNumber,Name,ClaimDate,"));
    // Splitting at the line feed leaves the carriage return on the row, hence the \r at its end.
    // Each date comes twice, as month-day-year and as year-month-day, and the description is
    // quoted because it contains a comma.
    QCOMPARE(
        rows[1],
        QByteArray(
            "1,Jane,03-02-2026,2026-03-02,Riverside Family Medicine,\"Office "
            "visit, established patient\",185.00,0.00,03-05-2026,2026-03-05,03-20-2026,2026-03-20,"
            "120.50,,,,,0.00\r"));
    QVERIFY(rows[2].startsWith("2,John,04-10-2026,2026-04-10,Alan Grant,"));
    QVERIFY(dry.err.contains("refuse  entry 8 (eob-1003): member not mapped: \"Maria Lopez\""));
    QVERIFY(dry.err.contains("Nothing was written (--dry-run)."));
    QCOMPARE(files(), before);

    // With Maria Lopez mapped, one of the two refusals of the dry run goes away: three claims and
    // two refused become four claims and one refused.
    const vxtest::ToolRun first =
        runTool(import({fixture("bundle_denied_duplicate.json"), QStringLiteral("--member"),
                        QStringLiteral("Maria Lopez=Maria")}));
    QCOMPARE(first.code, 1); // 2026-02-30 is still refused
    QVERIFY2(first.out.contains("Added 4 claims, filled 0, 0 already present, 1 refused."),
             first.out.constData());
    QVERIFY(first.out.contains("add     #002 John       04-10-2026 Alan Grant"));
    QVERIFY(first.out.contains("DENIED"));
    QVERIFY(first.out.contains("member  Maria is added to the family members"));
    // A run that writes leaves a backups folder; fileErrorsWriteNothing() relies on its absence to
    // show that a refused file did not get that far.
    QVERIFY(QDir(path("backups")).exists());
    const QByteArray afterFirst = files();
    // Guards the comparison after the second import: if the snapshot did not react to a real
    // import, finding it unchanged later would prove nothing.
    QVERIFY(afterFirst != before);

    // The same file again: everything is already present.
    const vxtest::ToolRun second = runTool(import({fixture("bundle_denied_duplicate.json")}));
    // This run has no --member option, yet Maria's claim counts among the four already present, so
    // a claim imported under a mapping is recognised without it.
    QVERIFY2(second.out.contains("Added 0 claims, filled 0, 4 already present, 1 refused."),
             second.out.constData());
    QCOMPARE(files(), afterFirst);
    // The insurer's claim number and the denial are the claim's details.
    const vxtest::ToolRun denied = runTool({QStringLiteral("--dir"), d(), QStringLiteral("details"),
                                            QStringLiteral("2"), QStringLiteral("--json")});
    QCOMPARE(denied.code, 0);
    const QJsonObject primary =
        QJsonDocument::fromJson(denied.out).object().value(QLatin1String("primary")).toObject();
    QCOMPARE(primary.value(QLatin1String("claimNumber")).toString(), QStringLiteral("CLM-1002"));
    QCOMPARE(primary.value(QLatin1String("status")).toString(), QStringLiteral("denied"));
    QCOMPARE(primary.value(QLatin1String("denialReason")).toString(),
             QStringLiteral("reason code 50"));

    // The primary's claims history as CSV fills the claim it shares.
    const vxtest::ToolRun csv =
        runTool(import({fixture("claims_comma.csv"), QStringLiteral("--columns"),
                        QStringLiteral("member=Patient,notes="), QStringLiteral("--member"),
                        QStringLiteral("Jane Doe=Jane")}));
    // Claim 003 is one of the four added by the first import, so the CSV row for the same visit
    // completes it instead of adding a fifth. The line shows the cost and the primary's dates and
    // payment.
    QVERIFY2(csv.out.contains("fill    #003 Jane       01-15-2026 Lakeside Imaging Center    cost "
                              "400.00  primary sent 01-15-2026 returned 02-01-2026 paid 320.13"),
             csv.out.constData());
}

// Each row holds only what follows "import", and a part of the message expected on standard error.
// The file itself is one that dryRunThenImportTwice() imports.
void TestToolImport::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    const QString f = fixture("claims_comma.csv");
    QTest::newRow("no file") << QStringList{} << QByteArray("import needs the FILE to import");
    QTest::newRow("two files") << QStringList{f, f} << QByteArray("unexpected argument");
    QTest::newRow("format") << QStringList{f, QStringLiteral("--format"), QStringLiteral("xml")}
                            << QByteArray("unknown format 'xml'");
    // The value is joined with an equals sign here and given as a separate argument in the format
    // row, so both ways of writing an option are covered.
    QTest::newRow("insurer") << QStringList{f, QStringLiteral("--insurer=third")}
                             << QByteArray("unknown insurer 'third'");
    QTest::newRow("csv alone") << QStringList{f, QStringLiteral("--csv")}
                               << QByteArray("give both");
    QTest::newRow("member without a name")
        << QStringList{f, QStringLiteral("--member"), QStringLiteral("Jane")}
        << QByteArray("--member needs PATIENT=NAME");
    // The first equals sign ends the option name, which leaves dob=Date as the value. It has the
    // right shape, so this message also answers a field name that is not known.
    QTest::newRow("unknown field") << QStringList{f, QStringLiteral("--columns=dob=Date")}
                                   << QByteArray("'dob=Date' is not FIELD=HEADING");
    // A heading can only be checked against the file, but a wrong one still counts as a wrong
    // argument and gives status 2.
    QTest::newRow("no such heading")
        << QStringList{f, QStringLiteral("--columns"), QStringLiteral("date=Visit")}
        << QByteArray("the file has no column 'Visit'");
    QTest::newRow("unknown option")
        << QStringList{f, QStringLiteral("--force")} << QByteArray("unknown option '--force'");
    QTest::newRow("value missing")
        << QStringList{f, QStringLiteral("--format")} << QByteArray("an option lacks its value");
}

void TestToolImport::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const QByteArray before = files();
    const vxtest::ToolRun r = runTool(import(args));
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), r.err.constData());
    QCOMPARE(files(), before);
}

void TestToolImport::fileErrorsWriteNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("malformed JSON")
        << QByteArray("{\"resourceType\": \"Bundle\",\n \"entry\": [}") << "auto"
        << QByteArray("line 2, column 13: object is missing after a comma");
    QTest::newRow("not an explanation of benefit")
        << QByteArray("{\"resourceType\": \"Patient\"}") << "auto"
        << QByteArray("the file holds no ExplanationOfBenefit (it holds: Patient)");
    QTest::newRow("CSV with a quote not closed")
        << QByteArray("Date,Billed\n1/2/26,\"5\n") << "auto"
        << QByteArray("line 2, column 8: a quoted field is not closed");
    QTest::newRow("a CSV read as FHIR") << QByteArray("Date,Billed\n1/2/26,5\n") << "fhir"
                                        << QByteArray("line 1, column 2: illegal value");
}

void TestToolImport::fileErrorsWriteNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QByteArray, message);
    // The name ends in .txt, so it gives no hint whether the content is JSON or CSV.
    const QString file = dir->filePath(QStringLiteral("download.txt"));
    vxtest::writeFile(file, bytes);
    const QByteArray before = files();
    const vxtest::ToolRun r = runTool(import({file, QStringLiteral("--format"), format}));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QCOMPARE(files(), before);
    QVERIFY(!QDir(path("backups")).exists());
}

// A file larger than the import reads is refused before it is read.
void TestToolImport::tooLargeFileRefused() {
    const QString file = dir->filePath(QStringLiteral("huge.ndjson"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Two GiB is 2147483648 bytes, one more than a 32-bit int can hold, so the first factor is a
    // qint64 to make the whole product 64 bits wide. The message shows the same size as 2048 MiB.
    QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no disk taken
    f.close();
    const QByteArray before = files();
    const vxtest::ToolRun r = runTool(import({file}));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("the file is 2048 MiB; files above 256 MiB are not imported"),
             r.err.constData());
    QCOMPARE(files(), before);
}

void TestToolImport::refusedWhileProgramRuns() {
    // The test holds the lock itself in place of a running program. It is released only when the
    // function ends, so the dry run at the bottom also meets a held lock and must still succeed.
    DataDirLock lock(d());
    QVERIFY(lock.acquire());
    const QByteArray before = files();
    const vxtest::ToolRun r = runTool(import({fixture("eob_contained.json")}));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("VORANTIX is running on"));
    QCOMPARE(files(), before);
    // Looking is allowed.
    QCOMPARE(runTool(import({fixture("eob_contained.json"), QStringLiteral("--dry-run")})).code, 0);
}

QTEST_GUILESS_MAIN(TestToolImport)
#include "test_tool_import.moc"
