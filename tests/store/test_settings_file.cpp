/*
 * Checks how a five-line settings file is read, recovered and written, and how a scroll position
 * becomes a print offset and its label text. The file tests work in a temporary directory of their
 * own: they put bytes on disk, call ReadSettings or WriteSettings, then compare the struct, the
 * file's bytes and the presence of the .bak and .tmp files beside it. Failures are planned through
 * the shared state in faults, which counts system calls, so a plan has to be set right before the
 * call under test and cleared after it. Functions ending in _data supply the rows for the test of
 * the same name.
 */
#include "common/support.h"
#include "platform/file_ops.h"
#include "store/settings_file.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <limits>
#include <memory>
#include <sys/stat.h>

using namespace vx;

namespace {
// The five lines in file order: cue flag, sponsor name, SSN, horizontal offset, vertical offset.
// Tests compare this byte for byte, so the CR LF endings count too.
const QByteArray Defaults("-1\r\nPublic, John Q\r\n007-22-1943\r\n0\r\n0\r\n");

// Returns -1 when stat fails. No real mode has that value, so a missing file fails a comparison
// with 0600 instead of passing unnoticed.
int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return int(st.st_mode & 07777);
}
} // namespace

// Qt Test runs init() before and cleanup() after each test function, and once per row for those
// with data, so rows don't see each other's files.
class TestSettingsFile : public QObject {
    Q_OBJECT
  private slots:
    void init();
    // Runs even when a failed check has returned early from a test, so a planned failure can't
    // reach the next one.
    void cleanup() { faults::reset(); }

    void firstStartWritesDefaults();
    void readFile_data();
    void readFile();
    void shortFileKeptAsBackup();
    void unreadableFileLeftAlone();
    void failedBackupKeepsShortFile();
    void writtenBytes();
    void roundTrip_data();
    void roundTrip();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void scrollAdjustment_data();
    void scrollAdjustment();
    void adjustmentText_data();
    void adjustmentText();

  private:
    QString path(const char* name) const {
        return dataPath(dir->path(), QString::fromLatin1(name));
    }
    QString ini() const { return path("vorantix.ini"); }
    // Assigning a new directory in init() destroys the previous object, which deletes the old
    // directory with its contents.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettingsFile::init() {
    faults::reset();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// With no file present, memory and disk end up different: the struct has empty texts and cues
// shown (0), while the new file holds the defaults with cues hidden (-1). The second read picks
// those up.
void TestSettingsFile::firstStartWritesDefaults() {
    Settings s;
    s.CuesOff = -1; // whatever the run held, the recovery shows cues
    QVERIFY(ReadSettings(dir->path(), s).ok());
    QCOMPARE(s.CuesOff, qint16(0));
    QCOMPARE(s.SponsorName, QString());
    QCOMPARE(s.SponsorSSN, QString());
    QCOMPARE(s.PrintAdjustX, 0.0f);
    QCOMPARE(s.PrintAdjustY, 0.0f);
    QCOMPARE(vxtest::readFile(ini()), Defaults);
    QCOMPARE(modeOf(ini()), 0600);
    // There was no earlier file, so there is nothing to back up.
    QVERIFY(!fileops::exists(path("vorantix.ini.bak")));
    QVERIFY(!fileops::exists(path("vorantix.ini.tmp")));

    // The next start reads the defaults: cues hidden, the sample sponsor.
    Settings next;
    QVERIFY(ReadSettings(dir->path(), next).ok());
    QCOMPARE(next.CuesOff, qint16(-1));
    QCOMPARE(next.SponsorName, QStringLiteral("Public, John Q"));
    QCOMPARE(next.SponsorSSN, QStringLiteral("007-22-1943"));
    QCOMPARE(vxtest::readFile(ini()), Defaults);
}

// Each row gives the file's bytes, the values expected in memory, and whether the file is expected
// to be moved to the backup and replaced by the defaults.
void TestSettingsFile::readFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("cuesOff");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("recovered");

    QTest::newRow("CR LF lines, offsets without leading digit")
        << QByteArray("0\r\nAnn Smith\r\n123-45-6789\r\n.05\r\n -.25\r\n") << 0 << "Ann Smith"
        << "123-45-6789" << 0.05f << -0.25f << false;
    QTest::newRow("LF lines") << QByteArray("-1\nAnn\n1\n0.5\n-0.5\n") << -1 << "Ann"
                              << "1" << 0.5f << -0.5f << false;
    QTest::newRow("no newline after line 5")
        << QByteArray("-1\r\nAnn\r\n1\r\n0\r\n0.1") << -1 << "Ann"
        << "1" << 0.0f << 0.1f << false;
    // Lines are taken in groups of five, and a later complete group overwrites the values of the
    // earlier one.
    QTest::newRow("ten lines: the second group wins")
        << QByteArray("0\r\nFirst\r\n111\r\n.1\r\n.2\r\n-1\r\nSecond\r\n222\r\n.3\r\n.4\r\n") << -1
        << "Second"
        << "222" << 0.3f << 0.4f << false;
    // Zero lines end on a group boundary, so this counts as complete. Compare the single newline
    // below, which is one line of five and does trigger recovery.
    QTest::newRow("empty file: no lines, no recovery") << QByteArray() << 0 << ""
                                                       << "" << 0.0f << 0.0f << false;
    QTest::newRow("empty lines are empty texts and zeros")
        << QByteArray("\r\n\r\n\r\n\r\n\r\n") << 0 << ""
        << "" << 0.0f << 0.0f << false;
    // The cue value is rounded, -0.6 to -1. An offset takes its leading number, so "3.5 inches"
    // gives 3.5, and text without one gives 0.
    QTest::newRow("numbers: blanks, garbage, rounding")
        << QByteArray("  -0.6 \r\nA\r\nB\r\n3.5 inches\r\nabc\r\n") << -1 << "A"
        << "B" << 3.5f << 0.0f << false;
    QTest::newRow("cue value that rounds to zero")
        << QByteArray("0.4\r\nA\r\nB\r\n+.5\r\n1e-1\r\n") << 0 << "A"
        << "B" << 0.5f << 0.1f << false;
    // 1e999 is too large even for a double. -1e60 fits a double but not a float, and reads as 0 as
    // well.
    QTest::newRow("numbers out of range read as 0")
        << QByteArray("1e999\r\nA\r\nB\r\n1e999\r\n-1e60\r\n") << 0 << "A"
        << "B" << 0.0f << 0.0f << false;
    // The NUL is added as a separate char because a QByteArray built from a plain literal stops at
    // the first NUL. The expected text passes its length, 3, for the same reason.
    QTest::newRow("texts keep blanks, commas and NUL bytes")
        << (QByteArray("-1\r\n  Doe, Jane  \r\nA") + '\0' + "B\r\n0\r\n0\r\n") << -1
        << "  Doe, Jane  " << QString::fromLatin1("A\0B", 3) << 0.0f << 0.0f << false;
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row
    // tells the two decodings apart.
    QTest::newRow("Windows-1252 text")
        << QByteArray("0\r\nJos\xE9 \x80\r\n1\r\n0\r\n0\r\n") << 0 << QString::fromUtf8("José €")
        << "1" << 0.0f << 0.0f << false;
    QTest::newRow("very long name")
        << QByteArray("0\r\n" + QByteArray(1 << 20, 'n') + "\r\n1\r\n0\r\n0\r\n") << 0
        << QString(1 << 20, QLatin1Char('n')) << "1" << 0.0f << 0.0f << false;

    // A file that ends inside a group: the lines read stay in memory, cues
    // are shown, and the file is replaced by the defaults.
    QTest::newRow("three lines") << QByteArray("-1\r\nDoe, Jane\r\n555-12-3456\r\n") << 0
                                 << "Doe, Jane"
                                 << "555-12-3456" << 0.0f << 0.0f << true;
    QTest::newRow("eleven lines")
        << QByteArray("0\r\nFirst\r\n111\r\n.1\r\n.2\r\n-1\r\nSecond\r\n222\r\n.3\r\n.4\r\n-1\r\n")
        << 0 << "Second"
        << "222" << 0.3f << 0.4f << true;
    QTest::newRow("a single newline") << QByteArray("\n") << 0 << ""
                                      << "" << 0.0f << 0.0f << true;
    // The explicit length of 10 keeps the NUL byte and what follows it: three bytes plus the seven
    // letters.
    QTest::newRow("binary garbage without newline")
        << QByteArray("\x01\xFF\0garbage", 10) << 0 << ""
        << "" << 0.0f << 0.0f << true;
}

void TestSettingsFile::readFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, cuesOff);
    QFETCH(QString, name);
    QFETCH(QString, ssn);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, recovered);

    vxtest::writeFile(ini(), content);
    Settings s;
    QVERIFY(ReadSettings(dir->path(), s).ok());
    QCOMPARE(s.CuesOff, qint16(cuesOff));
    QCOMPARE(s.SponsorName, name);
    QCOMPARE(s.SponsorSSN, ssn);
    // QCOMPARE allows floats a small relative error, but that margin shrinks to nothing at zero,
    // so an expected 0 must be matched exactly.
    QCOMPARE(s.PrintAdjustX, x);
    QCOMPARE(s.PrintAdjustY, y);
    QVERIFY(!fileops::exists(path("vorantix.ini.tmp")));
    if (recovered) {
        QCOMPARE(vxtest::readFile(ini()), Defaults);
        // The backup must hold the user's original bytes, not a rewritten form of the lines that
        // could be read.
        QCOMPARE(vxtest::readFile(path("vorantix.ini.bak")), content);
    } else {
        QCOMPARE(vxtest::readFile(ini()), content);
        QVERIFY(!fileops::exists(path("vorantix.ini.bak")));
    }
}

void TestSettingsFile::shortFileKeptAsBackup() {
    const QByteArray shortFile("-1\r\nDoe, Jane\r\n555-12-3456\r\n");
    // An older backup with a wider mode is already in place. Recovery has to replace its content
    // and must not keep its 0644.
    vxtest::writeFile(path("vorantix.ini.bak"), "an older backup\r\n");
    ::chmod(QFile::encodeName(path("vorantix.ini.bak")).constData(), 0644);
    vxtest::writeFile(ini(), shortFile);
    Settings s;
    QVERIFY(ReadSettings(dir->path(), s).ok());
    QCOMPARE(vxtest::readFile(path("vorantix.ini.bak")), shortFile);
    QCOMPARE(modeOf(path("vorantix.ini.bak")), 0600);
    QCOMPARE(vxtest::readFile(ini()), Defaults);
    QCOMPARE(modeOf(ini()), 0600);
}

// A read error is not treated like a short file: the content on disk may be good, so it is neither
// replaced nor backed up.
void TestSettingsFile::unreadableFileLeftAlone() {
    const QByteArray good("0\r\nDoe, Jane\r\n555-12-3456\r\n0\r\n0\r\n");
    vxtest::writeFile(ini(), good);
    Settings s;
    // Starting from -1 shows that the failed read itself sets the flag to 0, while the name below
    // keeps its old value.
    s.CuesOff = -1;
    s.SponsorName = QStringLiteral("kept");
    faults::failCall(1, EIO);
    const FileStatus st = ReadSettings(dir->path(), s);
    faults::reset();
    QVERIFY(!st.ok());
    QCOMPARE(st.fileName, QStringLiteral("vorantix.ini"));
    QCOMPARE(s.CuesOff, qint16(0));
    QCOMPARE(s.SponsorName, QStringLiteral("kept"));
    QCOMPARE(vxtest::readFile(ini()), good);
    QVERIFY(!fileops::exists(path("vorantix.ini.bak")));
}

void TestSettingsFile::failedBackupKeepsShortFile() {
    const QByteArray shortFile("-1\r\nDoe, Jane\r\n");
    vxtest::writeFile(ini(), shortFile);
    // Let the read through, then fail every write.
    QByteArray ignored;
    // Counts the system calls one plain read of this file takes. If it takes n, the failure is
    // planned from call n + 1, which relies on ReadSettings reading the file with the same calls.
    faults::reset();
    QVERIFY(fileops::readAll(ini(), ignored).ok());
    const int readCalls = faults::callsMade();
    faults::failCall(readCalls + 1, ENOSPC, true);
    Settings s;
    const FileStatus st = ReadSettings(dir->path(), s);
    faults::reset();
    QVERIFY(!st.ok());
    QVERIFY(!st.reason.isEmpty());
    QCOMPARE(s.CuesOff, qint16(0));
    // Unlike after a read error, the lines were read before the backup failed, so the name is in
    // memory.
    QCOMPARE(s.SponsorName, QStringLiteral("Doe, Jane"));
    // Without a backup the short file must stay, or the user's lines would be lost to the
    // defaults.
    QCOMPARE(vxtest::readFile(ini()), shortFile);
    QVERIFY(!fileops::exists(path("vorantix.ini.bak")));
    QVERIFY(!fileops::exists(path("vorantix.ini.tmp")));
}

void TestSettingsFile::writtenBytes() {
    vxtest::writeFile(ini(), "old\r\n");
    ::chmod(QFile::encodeName(ini()).constData(), 0644);
    Settings s;
    s.CuesOff = -1;
    s.SponsorName = QStringLiteral("Public, John Q");
    s.SponsorSSN = QString();
    // Position 11 is one step right of the middle: 0.05.
    s.PrintAdjustX = AdjustmentFromScroll(11);
    s.PrintAdjustY = -0.25f;
    QVERIFY(WriteSettings(dir->path(), s).ok());
    QCOMPARE(vxtest::readFile(ini()), QByteArray("-1\r\nPublic, John Q\r\n\r\n0.05\r\n-0.25\r\n"));
    QCOMPARE(modeOf(ini()), 0600);
    QVERIFY(!fileops::exists(path("vorantix.ini.tmp")));
    QVERIFY(!fileops::exists(path("vorantix.ini.bak")));

    // A line break inside a text would shift the lines after it.
    s.CuesOff = 0;
    s.SponsorName = QStringLiteral("Doe,\r\nJane");
    s.SponsorSSN = QStringLiteral("1\n2");
    s.PrintAdjustX = 0;
    s.PrintAdjustY = 0;
    QVERIFY(WriteSettings(dir->path(), s).ok());
    // CR and LF each become one blank, so the CR LF in the name leaves two blanks and the lone LF
    // in the SSN leaves one.
    QCOMPARE(vxtest::readFile(ini()), QByteArray("0\r\nDoe,  Jane\r\n1 2\r\n0\r\n0\r\n"));
}

void TestSettingsFile::roundTrip_data() {
    QTest::addColumn<int>("cuesOff");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("comma in the name") << -1 << "Public, John Q"
                                       << "007-22-1943" << 0.0f << 0.0f;
    QTest::newRow("empty SSN") << 0 << "Doe, Jane"
                               << "" << AdjustmentFromScroll(11) << AdjustmentFromScroll(0);
    QTest::newRow("empty name, blanks kept") << 0 << ""
                                             << "  12 " << 0.1f << -0.05f;
    // These letters all exist in Windows-1252, the file's encoding, so they can come back
    // unchanged.
    QTest::newRow("Windows-1252 letters") << -1 << QString::fromUtf8("Müller, José €") << "x"
                                          << AdjustmentFromScroll(20) << AdjustmentFromScroll(9);
    QTest::newRow("offset that is not a scroll step") << 0 << "A"
                                                      << "B" << 0.123456f << -1e-7f;
}

void TestSettingsFile::roundTrip() {
    QFETCH(int, cuesOff);
    QFETCH(QString, name);
    QFETCH(QString, ssn);
    QFETCH(float, x);
    QFETCH(float, y);
    Settings s;
    s.CuesOff = qint16(cuesOff);
    s.SponsorName = name;
    s.SponsorSSN = ssn;
    s.PrintAdjustX = x;
    s.PrintAdjustY = y;
    QVERIFY(WriteSettings(dir->path(), s).ok());
    // A fresh struct, so that the values compared below can have come from the file alone.
    Settings back;
    QVERIFY(ReadSettings(dir->path(), back).ok());
    QCOMPARE(back.CuesOff, s.CuesOff);
    QCOMPARE(back.SponsorName, name);
    QCOMPARE(back.SponsorSSN, ssn);
    QCOMPARE(back.PrintAdjustX, x);
    QCOMPARE(back.PrintAdjustY, y);
    QVERIFY(!fileops::exists(path("vorantix.ini.bak")));
}

void TestSettingsFile::failedWriteKeepsOldFile_data() {
    QTest::addColumn<int>("call");
    // Writing the scratch file: open, write, flush, close; then the rename.
    for (int call = 1; call <= 5; ++call)
        QTest::addRow("system call %d fails", call) << call;
}

void TestSettingsFile::failedWriteKeepsOldFile() {
    QFETCH(int, call);
    const QByteArray old("0\r\nDoe, Jane\r\n555-12-3456\r\n0\r\n0\r\n");
    vxtest::writeFile(ini(), old);
    Settings s;
    s.CuesOff = -1;
    s.SponsorName = QStringLiteral("New Name");
    s.SponsorSSN = QStringLiteral("999-99-9999");
    // Calls 1 to 4 fail while the scratch file is being written, call 5 when it is complete and
    // about to replace the old file. In each case the old bytes stay and the scratch file is gone.
    faults::failCall(call, ENOSPC);
    const FileStatus st = WriteSettings(dir->path(), s);
    faults::reset();
    QVERIFY(!st.ok());
    QVERIFY(!st.reason.isEmpty());
    QCOMPARE(vxtest::readFile(ini()), old);
    QVERIFY(!fileops::exists(path("vorantix.ini.tmp")));
}

// Positions run from 0 to 20 with 10 as zero, and each step is 0.05: position 13 gives (13 - 10) *
// 0.05 = 0.15.
void TestSettingsFile::scrollAdjustment_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("left end") << 0 << "-0.5";
    QTest::newRow("one left of the middle") << 9 << "-0.05";
    QTest::newRow("middle") << 10 << "0";
    QTest::newRow("one right of the middle") << 11 << "0.05";
    QTest::newRow("two right") << 12 << "0.1";
    QTest::newRow("three right") << 13 << "0.15";
    QTest::newRow("right end") << 20 << "0.5";
}

void TestSettingsFile::scrollAdjustment() {
    QFETCH(int, position);
    QFETCH(QString, text);
    const float value = AdjustmentFromScroll(position);
    // The vx:: is needed because the test class has a member function of the same name, which
    // would hide the free function here.
    QCOMPARE(vx::adjustmentText(value), text);
    // The window takes the offset back from the label's text.
    QCOMPARE(text.toFloat(), value);
}

void TestSettingsFile::adjustmentText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("stored 0.1") << 0.1f << "0.1";
    // The sign of a negative zero must not show up as "-0".
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("a quarter") << -0.25f << "-0.25";
    QTest::newRow("whole inch") << 1.0f << "1";
    // Small values are written out in digits, without an exponent.
    QTest::newRow("small") << 1e-7f << "0.0000001";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "0";
}

void TestSettingsFile::adjustmentText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(vx::adjustmentText(value), text);
}

// Runs with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
