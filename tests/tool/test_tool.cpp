/*
 * Runs vorantix-tool against a temporary data folder and compares its exit code, standard output,
 * standard error and the files it leaves. The usual path is claim() to build records,
 * writeClaims() to put them in vorantix.dat, runTool() to run a command, and parseCsv() where the
 * output is an export. The exit codes expected here are 0 for success, 1 for damage found or a
 * command that could not do its work, and 2 for a command line that is wrong. The folder is the
 * only state the tests share, and it is replaced before each test function and each data row, so
 * no test may count on files from another.
 */
#include "common/support.h"
#include "common/tool_run.h"
#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/records.h"
#include "store/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

using Run = vxtest::ToolRun;
using vxtest::runTool;

namespace {

// Builds a record with the fields the tests vary. Paid is set to half the cost, so an expected row
// can be worked out from the cost alone: 125000 is 12.50 and gives 6.25 paid. Fields not set here
// stay as a new ClaimRecord has them.
ClaimRecord claim(int n, const QString& name, const QString& date, const QString& provider,
                  const QString& notes, Money cost) {
    ClaimRecord c;
    c.setRecordNumber(n);
    c.setText(ClaimRecord::Name, name);
    c.setText(ClaimRecord::ClaimDate, date);
    c.setText(ClaimRecord::Provider, provider);
    c.setText(ClaimRecord::Notes, notes);
    c.setMoney(ClaimRecord::Cost, cost);
    c.setMoney(ClaimRecord::Paid, cost / 2);
    return c;
}

// RFC 4180 reader: quoted fields with doubled quotes, CR LF records.
QList<QStringList> parseCsv(const QByteArray& utf8) {
    // A row is added only when its CR LF is met, so a last record without one is missing from the
    // result and the callers' row counts notice it. A CR or LF on its own is kept as part of the
    // field.
    const QString s = QString::fromUtf8(utf8);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, two quotes in a row stand for one: "a""b" reads as a"b. The
                // second is skipped here, or the next turn of the loop would take it for the
                // closing quote.
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else
                    quoted = false;
            } else
                field += c;
        } else if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char(','))
            row << std::exchange(field, QString());
        else if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) {
            // The end of a record also ends its last field, which has no comma after it. The field
            // must go into the row before the row is moved out, and both are left empty for the
            // next record.
            row << std::exchange(field, QString());
            rows << std::exchange(row, QStringList());
            ++i;
        } else
            field += c;
    }
    return rows;
}
} // namespace

// Qt Test calls the private slots in turn, and a slot with a _data partner once for each of its
// rows.
class TestTool : public QObject {
    Q_OBJECT
  private slots:
    // Called by Qt Test before each test function and each row. Replacing the pointer destroys the
    // previous QTemporaryDir, which removes its folder with the files in it.
    void init() { dir.reset(new QTemporaryDir); }
    void csvReadsBackEveryField();
    void checkFindsDamage_data();
    void checkFindsDamage();
    void checkOfSoundFilesIsQuiet();
    void usageErrors_data();
    void usageErrors();
    void version();
    void folderWithoutData_data();
    void folderWithoutData();
    void csvExportGuardsFormulas();
    void rebuildIndexesRefusedWhileProgramRuns();
    void csvExportIsOwnerOnly();
    void failedCsvExportKeepsThePreviousOne();
    void backupsListsTheSavedCopies();
    void rebuildIndexesSaysWhyItCannotWrite_data();
    void rebuildIndexesSaysWhyItCannotWrite();
    void claimsPastTheCapAreSaid_data();
    void claimsPastTheCapAreSaid();
    void writingCommandsRefusedWhileProgramRuns_data();
    void writingCommandsRefusedWhileProgramRuns();
    void recordNumbersReadAlike_data();
    void recordNumbersReadAlike();

  private:
    QString d() const { return dir->path(); }
    QString path(const char* f) const { return dir->filePath(QString::fromLatin1(f)); }
    // The claim file is the records' bytes one after another, with no header or separator, so its
    // length is a whole number of ClaimRecord::Size. The check and backups tests rely on this to
    // make damaged files.
    void writeClaims(const QList<ClaimRecord>& claims) {
        QByteArray b;
        for (const ClaimRecord& c : claims)
            b.append(c.data(), ClaimRecord::Size);
        writeFile(path("vorantix.dat"), b);
    }
    // Held by pointer so that init() can swap in a new folder. The folder lives as long as this
    // object does.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestTool::csvReadsBackEveryField() {
    // The provider has quotes and a comma and the notes have a comma, so both fields must come out
    // quoted, with the inner quotes doubled, to read back unchanged.
    ClaimRecord a =
        claim(1, QStringLiteral("Ann"), QStringLiteral("03-15-2026"),
              QStringLiteral("Dr. \"Quote\", Jr."), QStringLiteral("line, with comma"), 125000);
    // A date is exported in two columns, as it was entered and as year-month-day: this one gives
    // "1-5-26" and "2026-01-05".
    a.setText(ClaimRecord::PrimarySent, QStringLiteral("1-5-26"));
    a.setMoney(ClaimRecord::PrimaryAmount, 5); // 0.0005 rounds to 0.00
    a.setMoney(ClaimRecord::SecondaryAmount, -300000);
    // The second claim covers the other ends: a letter outside ASCII, a date of blanks that must
    // give two empty columns, empty notes and a large cost.
    ClaimRecord b = claim(2, QString::fromUtf8("Zo\u00eb"), QStringLiteral("          "),
                          QStringLiteral("Clinic"), QString(), 999999900);
    writeClaims({a, b});
    const QString out = dir->filePath(QStringLiteral("claims.csv"));
    const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("export-csv"),
                           QStringLiteral("--output"), out});
    QCOMPARE(r.code, 0);
    const QList<QStringList> rows = parseCsv(readFile(out));
    // The heading row and two claims.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 18);
    QCOMPARE(rows[0][0], QStringLiteral("RecordNumber"));
    const QStringList expectA = {"1",
                                 "Ann",
                                 "03-15-2026",
                                 "2026-03-15",
                                 "Dr. \"Quote\", Jr.",
                                 "line, with comma",
                                 "12.50",
                                 "6.25",
                                 "1-5-26",
                                 "2026-01-05",
                                 "",
                                 "",
                                 "0.00",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "-30.00"};
    QCOMPARE(rows[1], expectA);
    // Half of 99999.99 is 49999.995, which is rounded to 50000.00. The two insurer amounts were
    // not set and are exported as 0.00, while unset dates are empty.
    const QStringList expectB = {"2",        QString::fromUtf8("Zo\u00eb"),
                                 "",         "",
                                 "Clinic",   "",
                                 "99999.99", "50000.00",
                                 "",         "",
                                 "",         "",
                                 "0.00",     "",
                                 "",         "",
                                 "",         "0.00"};
    QCOMPARE(rows[2], expectB);
    // Standard output gives the same bytes.
    QCOMPARE(runTool({QStringLiteral("--dir"), d(), QStringLiteral("export-csv")}).out,
             readFile(out));
    QVERIFY(!QFile::exists(path("date.idx"))); // nothing written in the data directory
}

// Each row names one file to spoil, the bytes to put in it, and a part of the line that check must
// print. A null byte array means that the file is removed instead.
void TestTool::checkFindsDamage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("claim file odd length")
        << "vorantix.dat" << QByteArray(401, ' ') << "vorantix.dat: length 401";
    // An index is a list of two-byte record numbers, low byte first. This one names record 1 only,
    // though there are two claims. The length is given because the literal contains a NUL.
    QTest::newRow("index wrong count")
        << "date.idx" << QByteArray("\x01\x00", 2) << "date.idx: does not hold";
    // The length is right for two claims, but record 1 stands twice and record 2 not at all, so
    // counting the entries is not enough to find this.
    QTest::newRow("index repeated")
        << "name.idx" << QByteArray("\x01\x00\x01\x00", 4) << "name.idx: does not hold";
    // Both records are present, but record 2, dated 02-01-1995, comes before record 1, dated
    // 01-01-1995. Only a comparison with the claims themselves shows that the order is wrong.
    QTest::newRow("index out of order")
        << "date.idx" << QByteArray("\x02\x00\x01\x00", 4) << "date.idx: entries 1 and 2";
    // QByteArray() is null, not just empty, and that is what tells the test to delete the file.
    QTest::newRow("index missing") << "prov.idx" << QByteArray() << "prov.idx: missing";
    QTest::newRow("name list odd") << "name.lst" << QByteArray(15, 'x') << "name.lst: length 15";
    QTest::newRow("range list odd")
        << "report.lst" << QByteArray(41, 'x') << "report.lst: length 41";
    QTest::newRow("patients odd") << "patient.dat" << QByteArray(156, 'M')
                                  << "patient.dat: length 156";
    // Two lines, where the sound file written by the test has five.
    QTest::newRow("settings short") << "vorantix.ini" << QByteArray("0\r\nA\r\n") << "has 2 lines";
    QTest::newRow("settings cue garbage")
        << "vorantix.ini" << QByteArray("x\r\nA\r\nB\r\n0\r\n0\r\n") << "line 1 (cues)";
    // A number of saved copies that cannot be used: no copy is deleted.
    const QString kept = QStringLiteral("vorantix.cfg: backups.kept: \"%1\" is not a number from "
                                        "1 to 1000 (no saved copy is deleted until it is mended)");
    // The third item is the value as the message shows it. It differs from the bytes for the
    // full-width digits, which are given as UTF-8 and shown as characters, and for the NUL, shown
    // as a question mark. The last value has an explicit length of 5: cut at the NUL it would be a
    // plain 20, which is within the range and would pass.
    for (const auto& [row, value, shown] :
         {std::tuple{"kept with words", QByteArray("200 copies"), QStringLiteral("200 copies")},
          std::tuple{"kept zero", QByteArray("0"), QStringLiteral("0")},
          std::tuple{"kept below zero", QByteArray("-1"), QStringLiteral("-1")},
          std::tuple{"kept beyond every integer", QByteArray("99999999999999999999"),
                     QStringLiteral("99999999999999999999")},
          std::tuple{"kept in full-width digits", QByteArray("\xef\xbc\x92\xef\xbc\x90"),
                     QStringLiteral("\uFF12\uFF10")},
          std::tuple{"kept with a NUL and more", QByteArray("20\0x5", 5), QStringLiteral("20?x5")}})
        QTest::newRow(row) << "vorantix.cfg" << QByteArray("backups.kept=" + value + '\n')
                           << kept.arg(shown);
    QTest::newRow("preferences line") << "vorantix.cfg" << QByteArray("a\nbackups.kept=5\n")
                                      << "vorantix.cfg: line 1: not a setting";
    // The same length of 1099 bytes is used for the damaged copy in backupsListsTheSavedCopies(),
    // where the listing describes it in its own words.
    QTest::newRow("damaged saved copy")
        << "backups/vorantix-2026-12-01-080000.dat" << QByteArray(1099, ' ')
        << "backups/vorantix-2026-12-01-080000.dat: damaged (1099 bytes, not a whole number of "
           "claims); it cannot be restored";
    // Here the file is written at the very name the folder should have, so the test must not
    // create the folder first.
    QTest::newRow("folder of saved copies a file")
        << "backups" << QByteArray("x") << "backups: the folder \"backups\" is a file";
}

void TestTool::checkFindsDamage() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // A sound directory of two claims: record 1 dated before record 2.
    writeClaims(
        {claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"), {}, 0),
         claim(2, QStringLiteral("Bob"), QStringLiteral("02-01-1995"), QStringLiteral("B"), {},
               0)});
    // The indexes and settings are made sound before one file is spoiled, so that the expected
    // line comes from the row's damage and not from something the test left out.
    ClaimStore s(d());
    QVERIFY(s.RebuildIndexes());
    writeFile(path("vorantix.ini"), "0\r\nA\r\nB\r\n0\r\n0\r\n");
    // Only a name with a folder in it needs one made: "backups/vorantix-2026-12-01-080000.dat"
    // gives "backups", while plain "backups" has no slash and becomes a file.
    if (file.contains(QLatin1Char('/')))
        QVERIFY(QDir(d()).mkpath(file.section(QLatin1Char('/'), 0, 0)));
    // isNull() and not isEmpty(): an empty but non-null array would still be written, as a file of
    // no bytes.
    if (bytes.isNull())
        QFile::remove(dir->filePath(file));
    else
        writeFile(dir->filePath(file), bytes);
    const Run r = runTool({QStringLiteral("check"), QStringLiteral("--dir"), d()});
    // Damage is a finding and not a usage error, so the code is 1 and the text is looked for on
    // standard output.
    QCOMPARE(r.code, 1);
    QVERIFY2(QString::fromUtf8(r.out).contains(expected), r.out.constData());
}

void TestTool::checkOfSoundFilesIsQuiet() {
    // A household that has started the program but has no claims yet.
    QVERIFY(WriteSettings(d(), Settings{}));
    // There is no claim file and no index yet, and check must not call that damage. The settings
    // file alone also makes this a data folder, unlike the empty one in folderWithoutData(), where
    // check exits with 1.
    const Run fresh = runTool({QStringLiteral("--dir"), d(), QStringLiteral("check")});
    // Both streams are joined, so a word on either one fails the comparison.
    QCOMPARE(fresh.out + fresh.err, QByteArray());
    QCOMPARE(fresh.code, 0);
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       {}, 0)});
    // The store is a temporary that is gone at the end of this statement, before the tool opens
    // the folder.
    QVERIFY(ClaimStore(d()).RebuildIndexes());
    const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("check")});
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.code, 0);
}

// Each row has one mistake on the command line. Before a command is recognised the hint is the
// general one; after that it names the command's own help.
void TestTool::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    // The hint on the last line: the command's own help once it is known.
    QTest::addColumn<QByteArray>("hint");
    const QByteArray general = "Run 'vorantix-tool --help' for the commands.\n";
    QTest::newRow("no command") << QStringList() << general;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << general;
    QTest::newRow("unknown program option") << QStringList{"--verbose"} << general;
    QTest::newRow("unknown option")
        << QStringList{"check", "--verbose"}
        << QByteArray("Run 'vorantix-tool check --help' for its options.\n");
    QTest::newRow("bad sort") << QStringList{"list", "--sort", "size"}
                              << QByteArray("Run 'vorantix-tool list --help' for its options.\n");
    // Month 13 and day 45 do not exist; the --to date is valid, so only --from can be the reason
    // for the refusal.
    QTest::newRow("bad date") << QStringList{"report",   "all",  "--from",
                                             "13/45/95", "--to", "1/1/26"}
                              << QByteArray("Run 'vorantix-tool report --help' for its options.\n");
    QTest::newRow("missing date") << QStringList{"report", "all", "--from", "1/1/26"}
                                  << QByteArray(
                                         "Run 'vorantix-tool report --help' for its options.\n");
    QTest::newRow("unknown kind") << QStringList{"report", "everything", "--from",
                                                 "1/1/26", "--to",       "1/2/26"}
                                  << QByteArray(
                                         "Run 'vorantix-tool report --help' for its options.\n");
    QTest::newRow("summary without a year")
        << QStringList{"summary"}
        << QByteArray("Run 'vorantix-tool summary --help' for its options.\n");
    QTest::newRow("backups with an argument")
        << QStringList{"backups", "all"}
        << QByteArray("Run 'vorantix-tool backups --help' for its options.\n");
    QTest::newRow("csv output without name")
        << QStringList{"export-csv", "--output"}
        << QByteArray("Run 'vorantix-tool export-csv --help' for its options.\n");
    // The command is a known one, but the mistake is in the program's own --dir option, so the
    // general hint is expected.
    QTest::newRow("no directory") << QStringList{"--dir", "/nonexistent/vx", "check"} << general;
}

void TestTool::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, hint);
    const Run r = runTool(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith("vorantix-tool: "));
    // Only the end is compared, which leaves the wording of the problem itself free; the prefix is
    // checked above.
    QVERIFY2(r.err.endsWith(hint), r.err.constData());
    // Nothing may reach standard output on a usage error, where it would end up in a redirected
    // export. Help that was asked for does go there, as the next checks show.
    QCOMPARE(r.out, QByteArray());
    QVERIFY(runTool({QStringLiteral("--help")}).out.contains("Commands:"));
    QVERIFY(
        runTool({QStringLiteral("report"), QStringLiteral("--help")}).out.contains("secondary"));
}

void TestTool::version() {
    const Run r = runTool({QStringLiteral("--version")});
    QCOMPARE(r.code, 0);
    // The macro is a string literal joined at compile time, so the tool must report the same
    // version that this test was built with.
    QCOMPARE(r.out, QByteArray("vorantix-tool " VORANTIX_VERSION "\n"));
    QCOMPARE(r.err, QByteArray());
}

// The commands that only show data succeed with nothing to show and exit with 0; check and
// rebuild-indexes have nothing to work on and exit with 1. The last column lists files put in the
// folder beforehand.
void TestTool::folderWithoutData_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // Files a user may have in any folder: none of them is data.
    QTest::addColumn<QStringList>("present");
    QTest::newRow("check") << QStringList{"check"} << 1 << QStringList();
    QTest::newRow("check beside help and read-me")
        << QStringList{"check"} << 1 << QStringList{"vorantix.hlp", "vorantix.txt", "notes.txt"};
    QTest::newRow("rebuild-indexes writes nothing")
        << QStringList{"rebuild-indexes"} << 1 << QStringList();
    QTest::newRow("list") << QStringList{"list"} << 0 << QStringList();
    QTest::newRow("report") << QStringList{"report", "all", "--from", "1/1/26", "--to", "12/31/26"}
                            << 0 << QStringList();
    QTest::newRow("export-csv") << QStringList{"export-csv"} << 0 << QStringList();
    QTest::newRow("summary") << QStringList{"summary", "--year", "2026"} << 0 << QStringList();
    QTest::newRow("backups") << QStringList{"backups"} << 0 << QStringList();
    QTest::newRow("followup") << QStringList{"followup"} << 0 << QStringList();
}

void TestTool::folderWithoutData() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, present);
    for (const QString& f : present)
        writeFile(dir->filePath(f), "x");
    // --dir belongs to the program, so it is put before the command and its own options.
    const Run r = runTool(QStringList{QStringLiteral("--dir"), d()} + args);
    QCOMPARE(r.code, code);
    // The line break is part of the text looked for, so the folder's name must end the line.
    QVERIFY2(r.err.contains("no VORANTIX data in " + QFile::encodeName(d()) + "\n"),
             r.err.constData());
    // Hidden files are listed too, so a lock or temporary file left behind would show. Both lists
    // are sorted because the rows give their names in no fixed order.
    QStringList after = QDir(d()).entryList(QDir::Files | QDir::Hidden);
    after.sort();
    present.sort();
    QCOMPARE(after, present);

    // One data file is enough for the folder to count, and nothing is said.
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       {}, 0)});
    // Only the message matters on this second run. The exit code is not compared, since a lone
    // claim file without indexes may still give check something to report.
    QVERIFY(!runTool(QStringList{QStringLiteral("--dir"), d()} + args)
                 .err.contains("no VORANTIX data"));
}

void TestTool::csvExportGuardsFormulas() {
    // Each text field starts with a character that makes a spreadsheet read a cell as a formula:
    // +, @ and =. The export must put an apostrophe in front of each.
    ClaimRecord a = claim(1, QStringLiteral("+Ann"), QStringLiteral("03-15-2026"),
                          QStringLiteral("@Clinic"), QStringLiteral("=HYPERLINK(\"x\")"), 1000);
    a.setMoney(ClaimRecord::SecondaryAmount, -300000);
    writeClaims({a});
    const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("export-csv")});
    QCOMPARE(r.code, 0);
    const QList<QStringList> rows = parseCsv(r.out);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][1], QStringLiteral("'+Ann"));
    QCOMPARE(rows[1][4], QStringLiteral("'@Clinic"));
    QCOMPARE(rows[1][5], QStringLiteral("'=HYPERLINK(\"x\")"));
    // Numbers and dates are left as they are, a negative amount too.
    QCOMPARE(rows[1][2], QStringLiteral("03-15-2026"));
    // An amount of -300000 starts with a minus sign but must stay -30.00, since an apostrophe
    // would turn the number into text.
    QCOMPARE(rows[1][17], QStringLiteral("-30.00"));
    const Run help = runTool({QStringLiteral("export-csv"), QStringLiteral("--help")});
    QVERIFY(help.out.contains("leading apostrophe"));
}

void TestTool::rebuildIndexesRefusedWhileProgramRuns() {
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       {}, 0)});
    {
        // The lock is held by this process in place of the running program. The inner block ends
        // its life, so that the second run below finds the folder free.
        DataDirLock lock(d());
        QVERIFY(lock.acquire());
        const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("rebuild-indexes")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("running"));
        // The refusal has to come before any writing, not halfway through the indexes.
        QVERIFY(!QFile::exists(path("date.idx")));
    }
    QCOMPARE(runTool({QStringLiteral("--dir"), d(), QStringLiteral("rebuild-indexes")}).code, 0);
    // One claim gives one entry, record 1 in two bytes with the low byte first.
    QCOMPARE(readFile(path("date.idx")), QByteArray("\x01\x00", 2));
}

// The export holds the family's medical data: a new file is the owner's
// only, even under a umask that lets everyone read.
void TestTool::csvExportIsOwnerOnly() {
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       {}, 0)});
    const QString out = dir->filePath(QStringLiteral("claims.csv"));
    // The child process inherits this umask. With 0 nothing is masked out, so the file is private
    // only if the tool itself asks for that. The old value is put back right after the run, before
    // a failing check can return from the function and leave 0 in force for later tests.
    const mode_t old = ::umask(0);
    const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("export-csv"),
                           QStringLiteral("--output"), out});
    ::umask(old);
    QCOMPARE(r.code, 0);
    // Shows that the export was really written, so that the permissions compared next belong to a
    // file with data in it.
    QVERIFY(readFile(out).contains("Ann"));
    // Qt keeps the owner's bits a second time above 0x0777; the mask drops them and leaves user,
    // group and others. The expected value is 0x0600, read and write for the user alone.
    QCOMPARE(QFileInfo(out).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The disk fills while the export is written (a file-size limit makes the
// write fail as a full disk would): the tool says so, naming the file, and
// the previous export is still there, whole.
void TestTool::failedCsvExportKeepsThePreviousOne() {
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       QStringLiteral("a note long enough to pass the limit"), 0)});
    const QString out = dir->filePath(QStringLiteral("claims.csv"));
    const QByteArray previous = "Name,Date\r\nZoe,12-31-2024\r\n";
    writeFile(out, previous);
    // QProcess is used directly here because the limit has to be set in the child.
    QProcess p;
    // Runs in the child between fork and exec, so the limit of 64 bytes a file holds for the tool
    // and not for this test, which goes on writing files of its own.
    p.setChildProcessModifier([] {
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(VORANTIX_TOOL_PATH),
            {QStringLiteral("--dir"), d(), QStringLiteral("export-csv"), QStringLiteral("--output"),
             out});
    // Waits up to 60 seconds.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(p.readAllStandardError().startsWith("vorantix-tool: " + out.toUtf8() + ": "),
             "the failure does not name the file");
    QCOMPARE(readFile(out), previous);
    // No partly written file may be left beside the old export, not even a hidden one.
    QCOMPARE(QDir(d()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")),
             QStringList());
}

// Covers the listing in turn with no folder, with good, damaged and unrelated files in it, and
// with a file in the folder's place.
void TestTool::backupsListsTheSavedCopies() {
    // No folder of saved copies is a normal state, not a failure: the answer is on standard output
    // and the code is 0.
    const Run none = runTool({QStringLiteral("--dir"), d(), QStringLiteral("backups")});
    QCOMPARE(none.code, 0);
    QCOMPARE(none.out, QByteArray("No saved copies.\n"));
    QVERIFY(QDir(d()).mkpath(QStringLiteral("backups")));
    const ClaimRecord one =
        claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"), {}, 0);
    writeFile(dir->filePath(QStringLiteral("backups/vorantix-2026-12-01-080000.dat")),
              QByteArray(one.data(), ClaimRecord::Size));
    // Three records end to end, so the listing must say 3 claims; the count follows from the
    // file's length.
    writeFile(dir->filePath(QStringLiteral("backups/vorantix-2026-12-22-093000.dat")),
              QByteArray(one.data(), ClaimRecord::Size).repeated(3));
    writeFile(dir->filePath(QStringLiteral("backups/notes.txt")), "not a copy");
    // Written last but dated between the other two, so that neither the order of writing nor a
    // separate place for damaged copies can pass for the order by date.
    writeFile(dir->filePath(QStringLiteral("backups/vorantix-2026-12-10-080000.dat")),
              QByteArray(1099, ' '));
    const Run r = runTool({QStringLiteral("--dir"), d(), QStringLiteral("backups")});
    QCOMPARE(r.code, 0);
    // Newest first. Day and time come from the file's name, 2026-12-22-093000 being shown as
    // 12/22/2026 09:30:00; the files were all written just now. notes.txt is left out because its
    // name is not that of a saved copy.
    QCOMPARE(r.out,
             QByteArray("12/22/2026  09:30:00      3 claims  vorantix-2026-12-22-093000.dat\n"
                        "12/10/2026  08:00:00  damaged       vorantix-2026-12-10-080000.dat "
                        "(1099 bytes, not a whole number of claims; it cannot be restored)\n"
                        "12/01/2026  08:00:00      1 claim   vorantix-2026-12-01-080000.dat\n"));
    // Listing writes nothing.
    QCOMPARE(QDir(d()).entryList(QDir::Files), QStringList());

    // A file where the folder belongs is said to be one.
    QVERIFY(QDir(d()).removeRecursively());
    // Removing the folder's contents removed the folder as well, so it is made again under the
    // same path, which dir still holds.
    QVERIFY(QDir().mkpath(d()));
    writeFile(dir->filePath(QStringLiteral("backups")), "x");
    const Run file = runTool({QStringLiteral("--dir"), d(), QStringLiteral("backups")});
    // Unlike a missing folder, a file in its place stops copies from being kept at all, so this is
    // a failure with code 1.
    QCOMPARE(file.code, 1);
    QVERIFY2(file.err.endsWith("vorantix-tool: backups: the folder \"backups\" is a file, so "
                               "no saved copy can be kept in it or read from it\n"),
             file.err.constData());
}

void TestTool::rebuildIndexesSaysWhyItCannotWrite_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QByteArray>("reason");
    // The reasons are the system's own error texts, one for opening a folder as if it were a file
    // and one for writing where nothing can be written.
    QTest::newRow("a folder in the lock file's place")
        << QStringLiteral("lock-folder") << QByteArray("Is a directory");
    QTest::newRow("read-only file system")
        << QStringLiteral("read-only") << QByteArray("Read-only file system");
}

// A folder the tool cannot write in is not a running program: the tool says
// the system's reason.
void TestTool::rebuildIndexesSaysWhyItCannotWrite() {
    QFETCH(QString, condition);
    QFETCH(QByteArray, reason);
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-1995"), QStringLiteral("A"),
                       {}, 0)});
    QString target = d();
    bool mounted = false;
    if (condition == QLatin1String("lock-folder")) {
        // The tool cannot open its lock file when a folder has that name, though no other program
        // holds anything.
        QVERIFY(QDir(d()).mkdir(QStringLiteral("vorantix.lock")));
    } else {
        // A small file system holding the claim file, then made read-only,
        // where the test may mount.
        target = dir->filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(target));
        // execute() gives a negative value when mount cannot be started at all, so a system
        // without the command is skipped as well as one that refuses the mount.
        mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), target}) == 0;
        if (!mounted)
            QSKIP("no file system can be mounted here");
        // The copy must come before the remount, since nothing can be written to the file system
        // afterwards.
        QVERIFY(QFile::copy(path("vorantix.dat"), target + QStringLiteral("/vorantix.dat")));
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,ro"), target}) != 0) {
            // QSKIP leaves the function, so the mount is undone first; the temporary folder cannot
            // be removed while something is mounted in it.
            QProcess::execute(QStringLiteral("umount"), {target});
            QSKIP("the file system cannot be made read-only here");
        }
    }
    const Run r = runTool({QStringLiteral("--dir"), target, QStringLiteral("rebuild-indexes")});
    // Unmounted before the checks for the same reason: a failing one returns at once.
    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {target});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(reason), r.err.constData());
    // A lock that cannot be made must not be reported as one that is held, or the user would look
    // for a program to close.
    QVERIFY2(!r.err.contains("running"), r.err.constData());
    QVERIFY(!QFile::exists(path("date.idx")));
}

// The commands that read the whole claim file. The dates given to report and summary take in the
// claim's day, 01-05-2026, so the claims have a part in what is shown.
void TestTool::claimsPastTheCapAreSaid_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("list") << QStringList{"list"};
    QTest::newRow("report") << QStringList{"report", "all", "--from", "1/1/26", "--to", "12/31/26"};
    QTest::newRow("summary") << QStringList{"summary", "--year", "2026"};
    QTest::newRow("export-csv") << QStringList{"export-csv"};
    QTest::newRow("followup") << QStringList{"followup", "--as-of", "03-01-2026"};
}

void TestTool::claimsPastTheCapAreSaid() {
    QFETCH(QStringList, command);
    // One claim more than record numbers can count: the commands show the
    // first 32767 and say on standard error that the rest were not read;
    // at the cap they say nothing.
    const ClaimRecord c = claim(1, QStringLiteral("Ann"), QStringLiteral("01-05-2026"),
                                QStringLiteral("Dr. Adams"), {}, 100);
    QByteArray b;
    // The same record is repeated up to the cap, record number included, since only the number of
    // claims in the file matters here.
    for (int i = 0; i < MaxClaims; ++i)
        b.append(c.data(), ClaimRecord::Size);
    writeFile(path("vorantix.dat"), b);
    const QStringList args = QStringList{QStringLiteral("--dir"), d()} + command;
    // The run at the cap comes first: it shows that 32767 claims raise no message, and its output
    // is what the longer file is compared with.
    const Run atCap = runTool(args);
    QCOMPARE(atCap.code, 0);
    QCOMPARE(atCap.err, QByteArray());
    // One more record makes 32768 claims. The command still succeeds, because the notice is a
    // warning and not a failure.
    b.append(c.data(), ClaimRecord::Size);
    writeFile(path("vorantix.dat"), b);
    const Run over = runTool(args);
    QCOMPARE(over.code, 0);
    QCOMPARE(over.err,
             QByteArray("vorantix-tool: vorantix.dat: holds 32768 claims, more than record "
                        "numbers can count (32767); the claims after 32767 are not read\n"));
    // The claim past the cap has no effect on the output, totals and counts included.
    QCOMPARE(over.out, atCap.out);
}

// Each command line is valid apart from the running program, and it serves as the row's name too.
// It is split at single spaces, so an argument here cannot contain one.
void TestTool::writingCommandsRefusedWhileProgramRuns_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {
             "rebuild-indexes",
             "status 1 --insurer primary --set sent",
             "paid 1 --date 03-02-2026 --method cash --amount 5",
             "log 1 --date 03-02-2026 called",
             "attach 1 bill.pdf --kind bill",
             "detach 1 ab",
             "reimbursed 1 --date 03-02-2026 --amount 1 --from hsa",
             "trip 1 --miles 5",
             "insurer --name TRICARE",
             "import eob.json --format fhir --insurer primary",
         })
        QTest::newRow(command) << QString::fromLatin1(command);
}

// Every command that writes says the same when VORANTIX holds the folder,
// exits 1 and leaves the folder as it was.
void TestTool::writingCommandsRefusedWhileProgramRuns() {
    QFETCH(QString, command);
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-2026"), QStringLiteral("A"),
                       {}, 0)});
    // The files that attach and import name do exist, so a missing file cannot be the reason for
    // the refusal.
    writeFile(path("bill.pdf"), "%PDF-1.4\n%%EOF\n");
    writeFile(path("eob.json"), "{}");
    // Held until the end of the function, so it is still in force when the folder is listed after
    // the run.
    DataDirLock lock(d());
    QVERIFY(lock.acquire());
    // Listed with the lock already taken, so that the lock's own file is in both lists.
    const QStringList before = QDir(d()).entryList(QDir::AllEntries | QDir::Hidden);
    QStringList args = command.split(QLatin1Char(' '));
    // An argument with a point in it is taken for a file name and given its full path in the
    // folder: bill.pdf and eob.json. An amount such as 5.50 in a new row would be changed as well,
    // which is why the amounts above are whole numbers.
    for (QString& a : args)
        if (a.contains(QLatin1Char('.')))
            a = dir->filePath(a);
    const Run r = runTool(QStringList{QStringLiteral("--dir"), d()} + args);
    QCOMPARE(r.code, 1);
    // The whole of standard error is compared, so the refusal must come before any complaint about
    // the arguments, such as the empty JSON object or the document "ab", which was never attached.
    QCOMPARE(
        QString::fromUtf8(r.err),
        QStringLiteral("vorantix-tool: VORANTIX is running on %1; close it first.\n").arg(d()));
    // The names are compared, not the contents of the files.
    QCOMPARE(QDir(d()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

// There are two messages: one for a number left out, which names the command, and one for a value
// that is not a whole number from 1 to 32767.
void TestTool::recordNumbersReadAlike_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("problem");
    const QString notANumber =
        QStringLiteral("the claim's record number is a number from 1 to 32767");
    QTest::newRow("details without N")
        << "details" << QStringLiteral("details needs the claim's record number");
    QTest::newRow("details 0") << "details 0" << notANumber;
    // One more than the largest record number.
    QTest::newRow("status past the most claims")
        << "status 32768 --insurer primary --set sent" << notANumber;
    QTest::newRow("paid with a word") << "paid one --date 03-02-2026 --method cash" << notANumber;
    // What follows the command is an option, so the number counts as missing and not as wrong.
    QTest::newRow("log without N")
        << "log --date 03-02-2026" << QStringLiteral("log needs the claim's record number");
    // -1 must be read as a number out of range, not as an unknown option, although it starts with
    // a dash.
    QTest::newRow("documents -1") << "documents -1" << notANumber;
    // bill.pdf is not created in this test, so the number has to be refused before the file is
    // looked for.
    QTest::newRow("attach 1.5") << "attach 1.5 bill.pdf --kind bill" << notANumber;
    QTest::newRow("detach without N")
        << "detach" << QStringLiteral("detach needs the claim's record number");
    QTest::newRow("reimbursed 0") << "reimbursed 0 --date 03-02-2026 --amount 1 --from hsa"
                                  << notANumber;
    QTest::newRow("trip without N")
        << "trip --miles 5" << QStringLiteral("trip needs the claim's record number");
}

// Every command on one claim reads its record number alike: a usage error
// (exit 2) that says what N must be, and how to get the command's help.
void TestTool::recordNumbersReadAlike() {
    QFETCH(QString, command);
    QFETCH(QString, problem);
    writeClaims({claim(1, QStringLiteral("Ann"), QStringLiteral("01-01-2026"), QStringLiteral("A"),
                       {}, 0)});
    // The first word is the command's name, which is used again below for the help hint.
    const QStringList args = command.split(QLatin1Char(' '));
    const Run r = runTool(QStringList{QStringLiteral("--dir"), d()} + args);
    QCOMPARE(r.code, 2);
    // The match is exact, so a command that words its problem differently, or adds a second one,
    // fails.
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("vorantix-tool: %1\nRun 'vorantix-tool %2 --help' for its options.\n")
                 .arg(problem, args.first()));
    QCOMPARE(r.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestTool)
#include "test_tool.moc"
