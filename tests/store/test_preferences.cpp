/*
 * Checks the preferences from bytes to values and back, then through a real file in a temporary
 * folder. Parsing gives the preferences together with a list of problems, so a bad line costs its
 * own setting and not the rest. The load and save tests make file calls fail through the fault
 * switch, which is shared by the whole process and has to be reset before files are used normally
 * again.
 */
#include "common/support.h"
#include "platform/file_ops.h"
#include "store/preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

class TestPreferences : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this after each test function, also when a failed check has returned early, so
    // a fault left on cannot reach the next test.
    void cleanup() { faults::reset(); }
    void parse_data();
    void parse();
    void unknownKeysSurviveARewrite();
    void settersClampAndKeepOneLine();
    void loadMissingDamagedUnreadable();
    void saveIsOwnerOnlyAndFailedSaveKeepsOldFile();
};

// A row lists all the values, so a file that sets one key also shows that the others keep their
// defaults: 365, 60, 20 and off. The last column counts the reported problems.
void TestPreferences::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("filingDays");
    QTest::addColumn<int>("followUpDays");
    QTest::addColumn<int>("backupsKept");
    QTest::addColumn<bool>("remind");
    QTest::addColumn<int>("problems");
    QTest::newRow("empty file: defaults") << QByteArray() << 365 << 60 << 20 << false << 0;
    // Also covers blanks around the equals sign and a last line without a line end.
    QTest::newRow("values, comments, blanks, CR LF")
        << QByteArray("# mine\r\n\r\nfollowup.filing_days = 90\r\nbackups.kept=5\r\n"
                      "followup.remind_at_startup=yes\r\nfollowup.threshold_days=45")
        << 90 << 45 << 5 << true << 0;
    QTest::newRow("last of two lines wins")
        << QByteArray("backups.kept=5\nbackups.kept=7\n") << 365 << 60 << 7 << false << 0;
    // 0 and 3651 are one step outside the range 1 to 3650. A bad number in the file gives the
    // default, not the nearest bound: filing_days=0 reads as 365.
    QTest::newRow("out of range and not numbers give defaults")
        << QByteArray("followup.filing_days=0\nbackups.kept=lots\nfollowup.threshold_days=3651\n"
                      "followup.remind_at_startup=maybe\n")
        << 365 << 60 << 20 << false << 4;
    // Four lines are reported: no equals sign, no key, a blank in the key, and bytes that are no
    // key. The good line among them still counts.
    QTest::newRow("lines that are no setting are skipped")
        << QByteArray("garbage\n=5\nbad key=1\nbackups.kept=3\n\xff\xfe=\x01\n") << 365 << 60 << 3
        << false << 4;
    QTest::newRow("bounds are inside the range")
        << QByteArray("followup.filing_days=1\nfollowup.threshold_days=3650\nbackups.kept=1000\n")
        << 1 << 3650 << 1000 << false << 0;
}

void TestPreferences::parse() {
    QFETCH(QByteArray, bytes);
    const Preferences::Parsed p = Preferences::parse(bytes);
    QTEST(p.preferences.value(Preferences::FilingDays), "filingDays");
    QTEST(p.preferences.value(Preferences::FollowUpDays), "followUpDays");
    QTEST(p.preferences.value(Preferences::BackupsKept), "backupsKept");
    QTEST(p.preferences.flag(Preferences::RemindKey, false), "remind");
    // QTEST compares with a column of the same type, hence the cast of the count to int.
    QTEST(int(p.problems.size()), "problems");
}

void TestPreferences::unknownKeysSurviveARewrite() {
    Preferences::Parsed p =
        Preferences::parse("window.FrmMain=10,20,300,400\nfuture.key=x y\nbackups.kept=4\n");
    p.preferences.setValue(Preferences::BackupsKept, 9);
    const QByteArray bytes = p.preferences.toBytes();
    // The changed value stays in its old place and the unknown lines keep their order. The heading
    // is a comment line, so parsing the result reports no problem.
    QCOMPARE(bytes, QByteArray("# VORANTIX preferences\nwindow.FrmMain=10,20,300,400\n"
                               "future.key=x y\nbackups.kept=9\n"));
    QVERIFY(Preferences::parse(bytes).problems.isEmpty());
    QCOMPARE(Preferences::parse(bytes).preferences, p.preferences);
}

void TestPreferences::settersClampAndKeepOneLine() {
    Preferences p;
    // Unlike the parser, the setter moves a number to the nearest bound: 100000 becomes 3650 and
    // -4 becomes 1.
    p.setValue(Preferences::FilingDays, 100000);
    QCOMPARE(p.value(Preferences::FilingDays), 3650);
    p.setValue(Preferences::FilingDays, -4);
    QCOMPARE(p.value(Preferences::FilingDays), 1);
    // A line break inside a value would make "two" a line of its own in the file, so each break
    // becomes a blank.
    p.setText(QStringLiteral("window.a"), QStringLiteral("one\ntwo\rthree"));
    QCOMPARE(p.text(QStringLiteral("window.a")), QStringLiteral("one two three"));
    const Preferences back = Preferences::parse(p.toBytes()).preferences;
    QCOMPARE(back, p);
    // An empty text removes the key; no line "window.a=" is left behind.
    p.setText(QStringLiteral("window.a"), QString());
    QVERIFY(!p.toBytes().contains("window.a"));
    p.setFlag(Preferences::RemindKey, true);
    QVERIFY(Preferences::parse(p.toBytes()).preferences.flag(Preferences::RemindKey, false));
}

void TestPreferences::loadMissingDamagedUnreadable() {
    QTemporaryDir dir;
    const QString file = dataPath(dir.path(), QLatin1String(Preferences::FileName));

    // A missing file is the normal first run: defaults, and no message.
    LoadedPreferences l = loadPreferences(dir.path());
    QVERIFY(l.message.isEmpty());
    QCOMPARE(l.preferences.value(Preferences::BackupsKept), 20);
    QVERIFY(!QFile::exists(file)); // loading never writes

    writeFile(file, "backups.kept=3\nfollowup.filing_days=never\n");
    l = loadPreferences(dir.path());
    QVERIFY2(l.message.startsWith(QLatin1String("vorantix.cfg has settings")),
             qPrintable(l.message));
    QVERIFY(l.message.contains(QLatin1String("followup.filing_days")));
    QCOMPARE(l.preferences.value(Preferences::BackupsKept), 3);
    QCOMPARE(l.preferences.value(Preferences::FilingDays), 365);

    // The first file call fails with EIO, although the file itself is still there.
    faults::failCall(1, EIO, true);
    l = loadPreferences(dir.path());
    faults::reset();
    QVERIFY2(l.message.startsWith(QLatin1String("vorantix.cfg could not be read")),
             qPrintable(l.message));
    // The file still says 3, so 20 shows that a failed read gives the defaults and keeps nothing
    // from the load before.
    QCOMPARE(l.preferences.value(Preferences::BackupsKept), 20);
}

void TestPreferences::saveIsOwnerOnlyAndFailedSaveKeepsOldFile() {
    QTemporaryDir dir;
    const QString file = dataPath(dir.path(), QLatin1String(Preferences::FileName));
    Preferences p;
    p.setValue(Preferences::BackupsKept, 8);
    QVERIFY(savePreferences(dir.path(), p).ok());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner read and write, and nobody else.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    const QByteArray before = readFile(file);
    QCOMPARE(loadPreferences(dir.path()).preferences, p);

    p.setValue(Preferences::BackupsKept, 9);
    // Fails the first file call of a save, then the second, and so on, until a save succeeds.
    // After each failed save the old file must be whole and the scratch file gone.
    for (int call = 1;; ++call) {
        faults::failCall(call, ENOSPC);
        const FileStatus s = savePreferences(dir.path(), p);
        const bool failed = !s.ok();
        // Has to come before the loop can end, because the load after the loop would meet the
        // fault too.
        faults::reset();
        if (!failed)
            break;
        QCOMPARE(readFile(file), before);
        QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));
        // Stops a save that fails every time from looping for ever.
        QVERIFY(call < 50);
    }
    QCOMPARE(loadPreferences(dir.path()).preferences.value(Preferences::BackupsKept), 9);
}

QTEST_APPLESS_MAIN(TestPreferences)
#include "test_preferences.moc"
