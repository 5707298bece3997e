// vorantix-tool details, status, paid and log: each command run in a row on
// a small folder, what `details` then prints, usage errors, and the refusal
// to write while the program holds the folder.
#include "common/support.h"
#include "common/tool_run.h"
#include "store/data_dir_lock.h"

#include <QTemporaryDir>
#include <QTest>

using vxtest::runTool;

// Runs vorantix-tool commands on a temporary folder holding a two-claim vorantix.dat and checks
// exit codes and printed text. The table-driven test replays a row's commands in order, then reads
// claim 2 back with a separate `details` run, so what it compares has been through storage. The
// other two tests hold the folder's lock during a write, and cut a claim out of the data file to
// see what `check` reports. Each test builds its own folder, so none depends on another.
class TestToolDetails : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test pairs this slot with commands() by the _data suffix, so the two have to be renamed
    // together.
    void commands_data();
    void commands();
    void refusedWhileTheProgramRuns();
    void checkListsDetailsWithoutAClaim();
};

namespace {
// Splits at spaces with no notion of quotes. An argument that itself holds a space, such as the
// reason "not covered", has to be given as a list element of its own.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

// Commands run in order on a fresh folder of two claims; then the exit code
// of the last and what "details 2" prints.
void TestToolDetails::commands_data() {
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");

    // Rows with a refused command expect this text too, which shows that the refusal left nothing
    // recorded for claim 2.
    const QString blank = QStringLiteral("Claim 002: Bob  02-20-2026  Dr. Smith  125.00\n"
                                         "Primary insurer:   Not filed\n"
                                         "Secondary insurer: Not filed\n"
                                         "Paid by the household: not recorded\n"
                                         "Log: no entries\n");
    QTest::newRow("nothing yet") << QList<QStringList>{} << 0 << blank;
    // The second `status` gives no claim number or date, yet IC-77 and 03-02-2026 must still be
    // shown: a later command adds to the earlier one. The log lists the latest date first, and
    // within 03-02-2026 the entry added last, "letter received", comes before "called".
    QTest::newRow("status, payment and log")
        << QList<QStringList>{words("status 2 --insurer primary --set denied --date 03-02-2026 "
                                    "--claim-number IC-77"),
                              QStringList{QStringLiteral("status"), QStringLiteral("2"),
                                          QStringLiteral("--insurer"), QStringLiteral("primary"),
                                          QStringLiteral("--set"), QStringLiteral("denied"),
                                          QStringLiteral("--reason"),
                                          QStringLiteral("not covered")},
                              words("status 2 --insurer secondary --set appealed-2"),
                              words("paid 2 --date 02-21-2026 --method hsa --amount 25.5"),
                              words("log 2 --date 03-02-2026 called, reprocessing, ref 4471"),
                              words("log 2 --date 03-05-2026 appeal sent"),
                              words("log 2 --date 03-02-2026 letter received")}
        << 0
        << QStringLiteral("Claim 002: Bob  02-20-2026  Dr. Smith  125.00\n"
                          "Primary insurer:   Denied, claim number IC-77, EOB 03-02-2026, "
                          "reason: not covered\n"
                          "Secondary insurer: Appealed, level 2\n"
                          "Paid by the household: 02-21-2026, HSA, 25.50\n"
                          "Log:\n"
                          "  03-05-2026  appeal sent\n"
                          "  03-02-2026  letter received\n"
                          "  03-02-2026  called, reprocessing, ref 4471\n");
    // The command is well formed but the file ends at claim 2, hence exit code 1; the malformed
    // commands below give 2.
    QTest::newRow("a claim that is not there")
        << QList<QStringList>{words("log 3 --date 03-02-2026 x")} << 1 << blank;
    QTest::newRow("unknown status")
        << QList<QStringList>{words("status 2 --insurer primary --set lost")} << 2 << blank;
    // 02-30-2026 has the shape of a date but names no day of the calendar.
    QTest::newRow("not a date") << QList<QStringList>{words(
                                       "paid 2 --date 02-30-2026 --method card")}
                                << 2 << blank;
    // 1e3 would pass a general number parser, so this row pins that exponents are refused.
    QTest::newRow("not an amount")
        << QList<QStringList>{words("paid 2 --date 02-21-2026 --method card --amount 1e3")} << 2
        << blank;
    QTest::newRow("unknown method")
        << QList<QStringList>{words("paid 2 --date 02-21-2026 --method barter")} << 2 << blank;
    QTest::newRow("log without text")
        << QList<QStringList>{words("log 2 --date 02-21-2026")} << 2 << blank;
}

void TestToolDetails::commands() {
    QFETCH(QList<QStringList>, commands);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QTemporaryDir tmp;
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    const QStringList dir{QStringLiteral("--dir"), tmp.path()};
    // Stays 0 for the row without commands.
    int last = 0;
    for (const QStringList& c : commands)
        last = runTool(dir + c).code;
    QCOMPARE(last, exitCode);
    const auto r = runTool(dir + words("details 2"));
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), shown);
}

void TestToolDetails::refusedWhileTheProgramRuns() {
    QTemporaryDir tmp;
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    const QStringList dir{QStringLiteral("--dir"), tmp.path()};
    // Declared after tmp, so it is destroyed before the folder is removed.
    vx::DataDirLock lock(tmp.path());
    QVERIFY(lock.acquire());
    const auto r = runTool(dir + words("log 1 --date 03-02-2026 called"));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("VORANTIX is running"));
    // The refusal has to come before the database is created, not merely before the entry is
    // written.
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("vorantix.db"))));
    // Reading is not refused.
    QCOMPARE(runTool(dir + words("details 1")).code, 0);
}

void TestToolDetails::checkListsDetailsWithoutAClaim() {
    QTemporaryDir tmp;
    const QString dat = tmp.filePath(QStringLiteral("vorantix.dat"));
    vxtest::writeFile(dat, vxtest::twoClaimFile());
    const QStringList dir{QStringLiteral("--dir"), tmp.path()};
    QCOMPARE(runTool(dir + words("rebuild-indexes")).code, 0);
    QCOMPARE(runTool(dir + words("log 2 --date 03-02-2026 called")).code, 0);
    QCOMPARE(runTool(dir + words("check")).code, 0);
    // Claim 2 removed outside the program.
    vxtest::writeFile(dat, vxtest::twoClaimFile().left(200));
    // The indexes are rebuilt for the shortened file before `check` runs again, as they were
    // before the first, passing `check`.
    QCOMPARE(runTool(dir + words("rebuild-indexes")).code, 0);
    const auto r = runTool(dir + words("check"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("vorantix.db: details without a claim: Bob  02-20-2026  Dr. Smith"),
             r.out.constData());
}

QTEST_GUILESS_MAIN(TestToolDetails)
#include "test_tool_details.moc"
