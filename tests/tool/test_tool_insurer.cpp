// vorantix-tool insurer: the profiles printed, set by a name offered and by
// periods, usage errors that write nothing, and the refusal to write while
// the program holds the folder.
#include "common/support.h"
#include "common/tool_run.h"
#include "store/data_dir_lock.h"

#include <QTemporaryDir>
#include <QTest>

using vxtest::runTool;

namespace {
// Splits at blanks and drops empty pieces, so an argument that contains a blank cannot be written
// this way; "TRICARE overseas" is therefore given as a list.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
// The exact output for a folder with no insurer set, one line for each insurer with its line feed.
// commands() cuts it at the first line feed, so the primary must stay on the first line.
const QString Defaults =
    QStringLiteral("Primary insurer:   not chosen; filing period 365 days; appeal period 180 "
                   "days (the defaults)\n"
                   "Secondary insurer: not chosen; filing period 365 days; appeal period 180 "
                   "days (the defaults)\n");
} // namespace

// commands() runs a row's settings on a fresh folder and then reads them back with a separate
// "insurer" run, so a setting passes only if it was stored. The other test holds the folder's lock
// and shows that setting is refused while reading works.
class TestToolInsurer : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void commands_data();
    void commands();
    void refusedWhileTheProgramRuns();
};

// Commands run in order on a folder of two claims; the exit status of the
// last, then what "insurer" prints.
void TestToolInsurer::commands_data() {
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");
    using C = QList<QStringList>;

    // With no command to run, the status keeps its starting value 0.
    QTest::newRow("nothing set") << C{} << 0 << Defaults;
    // The name matches whatever its case and is printed in its own spelling. It brings its periods
    // along, here 90 days for appeals, and with neither --primary nor --secondary the primary is
    // set.
    QTest::newRow("TRICARE by name")
        << C{words("insurer --name tricare")} << 0
        << QStringLiteral("Primary insurer:   TRICARE; filing period 365 days; appeal period 90 "
                          "days\n"
                          "Secondary insurer: not chosen; filing period 365 days; appeal period "
                          "180 days (the defaults)\n");
    // The filing period of 1095 days comes with the name, while the appeal period given in the
    // same command wins over the one the name would bring.
    QTest::newRow("overseas for the secondary, its appeal period changed")
        << C{QStringList{QStringLiteral("insurer"), QStringLiteral("--secondary"),
                         QStringLiteral("--name"), QStringLiteral("TRICARE overseas"),
                         QStringLiteral("--appeal-days=120")}}
        << 0
        << QStringLiteral("Primary insurer:   not chosen; filing period 365 days; appeal period "
                          "180 days (the defaults)\n"
                          "Secondary insurer: TRICARE overseas; filing period 1095 days; appeal "
                          "period 120 days\n");
    // The two commands build on each other: a name that brings no periods must leave the stored 90
    // and 3650 alone. 3650 is accepted here, and 3651 is refused in the next rows.
    QTest::newRow("periods without a name, then a name of its own keeps them")
        << C{words("insurer --primary --filing-days 90 --appeal-days 3650"),
             words("insurer --name Acme")}
        << 0
        << QStringLiteral("Primary insurer:   Acme; filing period 90 days; appeal period 3650 "
                          "days\n"
                          "Secondary insurer: not chosen; filing period 365 days; appeal period "
                          "180 days (the defaults)\n");
    // The command text doubles as the row's name. Each must end with status 2 and leave the
    // defaults, so an error found late, as with both insurers named at once, may not store
    // anything.
    for (const char* bad :
         {"insurer --filing-days 0", "insurer --appeal-days 3651", "insurer --filing-days ten",
          "insurer --appeal-days", "insurer --primary --secondary --name Acme", "insurer --name",
          "insurer --color red", "insurer Acme"})
        QTest::newRow(bad) << C{words(bad)} << 2 << Defaults;
    // Status 2 belongs to the second command alone; the 90 days show that the first one was stored
    // and not undone.
    QTest::newRow("a bad number after a good setting keeps the setting")
        << C{words("insurer --name TRICARE"), words("insurer --appeal-days -5")} << 2
        << QStringLiteral("Primary insurer:   TRICARE; filing period 365 days; appeal period 90 "
                          "days\n"
                          "Secondary insurer: not chosen; filing period 365 days; appeal period "
                          "180 days (the defaults)\n");
}

void TestToolInsurer::commands() {
    QFETCH(QList<QStringList>, commands);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QTemporaryDir tmp;
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    const QStringList dir{QStringLiteral("--dir"), tmp.path()};
    int last = 0;
    // Only the last status is kept. A failure of an earlier command shows up in the printed
    // profiles instead.
    for (const QStringList& c : commands)
        last = runTool(dir + c).code;
    QCOMPARE(last, exitCode);
    const auto r = runTool(dir + words("insurer"));
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), shown);
    // One insurer alone prints its own line.
    const auto second = runTool(dir + words("insurer --secondary"));
    // Taking everything after the first line feed leaves the secondary's line with its own line
    // feed, just what the command should print for one insurer.
    QCOMPARE(QString::fromUtf8(second.out), shown.section(QLatin1Char('\n'), 1));
}

void TestToolInsurer::refusedWhileTheProgramRuns() {
    QTemporaryDir tmp;
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    const QStringList dir{QStringLiteral("--dir"), tmp.path()};
    vx::DataDirLock lock(tmp.path());
    QVERIFY(lock.acquire());
    const auto r = runTool(dir + words("insurer --name TRICARE"));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("VORANTIX is running"));
    // The folder started with vorantix.dat alone, so a database file here would mean that the
    // refused command had begun to write.
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("vorantix.db"))));
    // Reading is not refused.
    const auto read = runTool(dir + words("insurer"));
    // The lock is still held at this point, since it lives until the function ends.
    QCOMPARE(read.code, 0);
    QCOMPARE(QString::fromUtf8(read.out), Defaults);
}

QTEST_GUILESS_MAIN(TestToolInsurer)
#include "test_tool_insurer.moc"
