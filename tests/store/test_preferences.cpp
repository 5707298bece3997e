/*
 * Checks the key=value settings file first as bytes, then on disk. Preferences::parse turns bytes
 * into settings and a list of problems, and toBytes writes them back; loadPreferences and
 * savePreferences do the same with the file in a folder. PreferencesFile::update goes further: it
 * applies a change and writes it only if what is on disk could be read and used in full. Disk
 * errors are planned with faults::failCall just before the call under test and cleared right after
 * it, since they are shared by the whole process.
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
    // A check that fails returns from its test at once, past the test's own reset, so a planned
    // failure could otherwise reach the next test.
    void cleanup() { faults::reset(); }
    void parse_data();
    void parse();
    void unknownKeysSurviveARewrite();
    void settersClampAndKeepOneLine();
    void loadMissingDamagedUnreadable();
    void saveIsOwnerOnlyAndFailedSaveKeepsOldFile();
    void fileThatCannotBeReadIsNotWrittenOver_data();
    void fileThatCannotBeReadIsNotWrittenOver();
};

void TestPreferences::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("filingDays");
    QTest::addColumn<int>("followUpDays");
    QTest::addColumn<int>("backupsKept");
    QTest::addColumn<bool>("remind");
    QTest::addColumn<int>("problems");
    QTest::newRow("empty file: defaults") << QByteArray() << 365 << 60 << 20 << false << 0;
    // Blanks around the equals sign are dropped, a comment and an empty line are no problem, and
    // the last line counts although no line end follows it.
    QTest::newRow("values, comments, blanks, CR LF")
        << QByteArray("# mine\r\n\r\nfollowup.filing_days = 90\r\nbackups.kept=5\r\n"
                      "followup.remind_at_startup=yes\r\nfollowup.threshold_days=45")
        << 90 << 45 << 5 << true << 0;
    QTest::newRow("last of two lines wins")
        << QByteArray("backups.kept=5\nbackups.kept=7\n") << 365 << 60 << 7 << false << 0;
    // Each of the four lines is one problem, and its setting falls back to the default rather than
    // to the nearest bound: 3651 days, one above the top of the range, gives 60 and not 3650.
    QTest::newRow("out of range and not numbers give defaults")
        << QByteArray("followup.filing_days=0\nbackups.kept=lots\nfollowup.threshold_days=3651\n"
                      "followup.remind_at_startup=maybe\n")
        << 365 << 60 << 20 << false << 4;
    // No equals sign, no key, a blank inside the key and bytes that are not text make four
    // problems. The sound line among them is still used.
    QTest::newRow("lines that are no setting are skipped")
        << QByteArray("garbage\n=5\nbad key=1\nbackups.kept=3\n\xff\xfe=\x01\n") << 365 << 60 << 3
        << false << 4;
    QTest::newRow("bounds are inside the range")
        << QByteArray("followup.filing_days=1\nfollowup.threshold_days=3650\nbackups.kept=1000\n")
        << 1 << 3650 << 1000 << false << 0;
}

// QTEST compares a value with the column of that name in the current row.
void TestPreferences::parse() {
    QFETCH(QByteArray, bytes);
    const Preferences::Parsed p = Preferences::parse(bytes);
    QTEST(p.preferences.value(Preferences::FilingDays), "filingDays");
    QTEST(p.preferences.value(Preferences::FollowUpDays), "followUpDays");
    QTEST(p.preferences.value(Preferences::BackupsKept), "backupsKept");
    QTEST(p.preferences.flag(Preferences::RemindKey, false), "remind");
    QTEST(int(p.problems.size()), "problems");
}

// Keys this code does not know must survive, in the order they were read, when another setting is
// changed and the file written again. The whole text is compared, so the heading line and the
// order are checked too.
void TestPreferences::unknownKeysSurviveARewrite() {
    Preferences::Parsed p =
        Preferences::parse("window.FrmMain=10,20,300,400\nfuture.key=x y\nbackups.kept=4\n");
    p.preferences.setValue(Preferences::BackupsKept, 9);
    const QByteArray bytes = p.preferences.toBytes();
    QCOMPARE(bytes, QByteArray("# VORANTIX preferences\nwindow.FrmMain=10,20,300,400\n"
                               "future.key=x y\nbackups.kept=9\n"));
    QVERIFY(Preferences::parse(bytes).problems.isEmpty());
    QCOMPARE(Preferences::parse(bytes).preferences, p.preferences);
}

// Unlike parse, which gives the default for a number out of range, setValue moves it to the
// nearest bound: 100000 becomes 3650 and -4 becomes 1.
void TestPreferences::settersClampAndKeepOneLine() {
    Preferences p;
    p.setValue(Preferences::FilingDays, 100000);
    QCOMPARE(p.value(Preferences::FilingDays), 3650);
    p.setValue(Preferences::FilingDays, -4);
    QCOMPARE(p.value(Preferences::FilingDays), 1);
    // A line break inside a value would end its line in the file and leave the rest to be read as
    // another setting, so each break becomes a blank.
    p.setText(QStringLiteral("window.a"), QStringLiteral("one\ntwo\rthree"));
    QCOMPARE(p.text(QStringLiteral("window.a")), QStringLiteral("one two three"));
    const Preferences back = Preferences::parse(p.toBytes()).preferences;
    QCOMPARE(back, p);
    // An empty text removes the key altogether instead of writing it with nothing after the equals
    // sign.
    p.setText(QStringLiteral("window.a"), QString());
    QVERIFY(!p.toBytes().contains("window.a"));
    p.setFlag(Preferences::RemindKey, true);
    QVERIFY(Preferences::parse(p.toBytes()).preferences.flag(Preferences::RemindKey, false));
}

// Three cases that must not be mixed up: no file gives defaults without a message, a damaged file
// gives its usable settings and a message, and an unreadable one gives defaults and a message.
void TestPreferences::loadMissingDamagedUnreadable() {
    QTemporaryDir dir;
    const QString file = dataPath(dir.path(), QLatin1String(Preferences::FileName));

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

    // Every file call fails from the first on. The file still says 3, so the 20 below shows that
    // nothing of it was used.
    faults::failCall(1, EIO, true);
    l = loadPreferences(dir.path());
    faults::reset();
    QVERIFY2(l.message.startsWith(QLatin1String("vorantix.cfg could not be read")),
             qPrintable(l.message));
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
    QCOMPARE(int(st.st_mode & 0777), 0600);
    const QByteArray before = readFile(file);
    QCOMPARE(loadPreferences(dir.path()).preferences, p);

    p.setValue(Preferences::BackupsKept, 9);
    // Saves again with the first call failing, then the second, and so on, until a save gets
    // through. After each failure the old bytes must stand and no .tmp file may remain.
    for (int call = 1;; ++call) {
        faults::failCall(call, ENOSPC);
        const FileStatus s = savePreferences(dir.path(), p);
        const bool failed = !s.ok();
        faults::reset();
        if (!failed)
            break;
        QCOMPARE(readFile(file), before);
        QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));
        QVERIFY(call < 50);
    }
    QCOMPARE(loadPreferences(dir.path()).preferences.value(Preferences::BackupsKept), 9);
}

void TestPreferences::fileThatCannotBeReadIsNotWrittenOver_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readError"); // errno of the read, 0 for none
    QTest::addColumn<QString>("why");
    const QByteArray thirty = "backups.kept=30\nwindow.FrmList=1,2,300,200\n";
    // The refusal is planned, not made with file permissions, which would not stop a run as root.
    // The reason's text comes from FileStatus, so the row does not depend on the system's wording.
    QTest::newRow("open refused (a file left owned by root)")
        << thirty << EACCES
        << QStringLiteral("vorantix.cfg could not be read (%1)")
               .arg(FileStatus::fromErrno(QString(), EACCES).reason);
    QTest::newRow("read error") << thirty << EIO
                                << QStringLiteral("vorantix.cfg could not be read (%1)")
                                       .arg(FileStatus::fromErrno(QString(), EIO).reason);
    // One bad line is enough to hold the file back, although backups.kept above it is sound: a
    // rewrite would lose the notes.
    QTest::newRow("a line that is not a setting")
        << QByteArray("backups.kept=30\nmy notes\n") << 0
        << QStringLiteral("vorantix.cfg has settings that cannot be used (line 2: not a setting)");
    QTest::newRow("a value out of its range")
        << QByteArray("backups.kept=0\n") << 0
        << QStringLiteral("vorantix.cfg has settings that cannot be used (backups.kept: \"0\" is "
                          "not a number from 1 to 1000)");
    // The bad byte is in a comment, which sets nothing, yet the line still counts as something
    // that cannot be used.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("backups.kept=30\n# caf\xe9\n") << 0
        << QStringLiteral("vorantix.cfg has settings that cannot be used (line 2: not UTF-8 text)");
}

// A change to a file that is there but cannot be read, or holds what cannot
// be used, leaves the file as it is: the change holds for the run, and the
// reason is given once.  Once the file is sound again, the next change
// writes every change of the run.
void TestPreferences::fileThatCannotBeReadIsNotWrittenOver() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, readError);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString file = dataPath(dir.path(), QLatin1String(Preferences::FileName));
    writeFile(file, bytes);
    PreferencesFile prefs(dir.path());
    // Makes the change handed to update. The text is captured by copy, because the inner function
    // is used after this call's argument is gone.
    const auto place = [](const QString& text) {
        return [text](Preferences& p) { p.setText(QStringLiteral("window.FrmMain"), text); };
    };
    if (readError == EIO)
        faults::failCall(2, EIO); // the read after the open
    else if (readError)
        faults::failCall(1, readError);
    PreferencesFile::Saved saved = prefs.update(place(QStringLiteral("5,5,640,480")));
    faults::reset();
    // Holding the change back is not an error: the status is good, written is false and notWritten
    // carries the reason.
    QVERIFY(saved.status);
    QVERIFY(!saved.written);
    QCOMPARE(saved.notWritten, why + QStringLiteral(", so it is not written, to keep what it "
                                                    "holds. Settings changed are kept until "
                                                    "VORANTIX is closed."));
    QCOMPARE(readFile(file), bytes);
    // The file still lacks this key, so the value can come only from the changes kept for the run.
    QCOMPARE(prefs.load().preferences.text(QStringLiteral("window.FrmMain")),
             QStringLiteral("5,5,640,480"));
    // Told once.
    if (readError)
        faults::failCall(readError == EIO ? 2 : 1, readError);
    saved = prefs.update(place(QStringLiteral("6,6,640,480")));
    faults::reset();
    QVERIFY(!saved.written);
    QCOMPARE(saved.notWritten, QString());
    QCOMPARE(readFile(file), bytes);

    writeFile(file, "backups.kept=30\n");
    // With the file mended, one new change brings the kept one along: the window's place is the
    // second value, 6,6, which had replaced 5,5, and the 30 already in the file stays.
    saved = prefs.update([](Preferences& p) { p.setFlag(Preferences::RemindKey, true); });
    QVERIFY(saved.written);
    QCOMPARE(readFile(file), QByteArray("# VORANTIX preferences\nbackups.kept=30\n"
                                        "window.FrmMain=6,6,640,480\n"
                                        "followup.remind_at_startup=yes\n"));
}

// No application object is made; these tests need none.
QTEST_APPLESS_MAIN(TestPreferences)
#include "test_preferences.moc"
