// Files the user asks for (exports, PDFs printed to a file): a failed write
// leaves the previous file, and no scratch file is left beside it.
#include "common/support.h"
#include "platform/file_ops.h"
#include "platform/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

class TestUserFiles : public QObject {
    Q_OBJECT
  private slots:
    void init() { faults::reset(); }
    void cleanup() { faults::reset(); }

    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void permissions_data();
    void permissions();
    void failedPdfKeepsThePreviousFile();
};

void TestUserFiles::failedWriteKeepsThePreviousFile_data() {
    QTest::addColumn<bool>("previous");
    QTest::newRow("over an export") << true;
    QTest::newRow("a new file") << false;
}

// Every file-system call of the write fails in turn, with every later one:
// the folder holds what it held before, the previous export byte for byte;
// then the write goes through.
void TestUserFiles::failedWriteKeepsThePreviousFile() {
    QFETCH(bool, previous);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("claims.csv"));
    const QByteArray old = "Name,Date\r\nAnn,01-01-2025\r\n";
    if (previous)
        writeFile(target, old);
    const QStringList before = entries(dir);
    const QByteArray csv = "Name,Date\r\nBob,02-02-2026\r\nCy,03-03-2026\r\n";
    int failures = 0;
    for (int call = 1;; ++call) {
        QVERIFY2(call < 50, "the write never went through");
        faults::failCall(call, ENOSPC, true);
        const FileStatus st = fileops::writeUserFile(target, csv);
        faults::reset();
        if (st)
            break;
        ++failures;
        QCOMPARE(st.fileName, QStringLiteral("claims.csv"));
        QCOMPARE(entries(dir), before);
        QCOMPARE(readFile(target), previous ? old : QByteArray());
    }
    QVERIFY(failures >= 5); // create, open, write, flush, rename
    QCOMPARE(readFile(target), csv);
    QCOMPARE(entries(dir), QStringList{"claims.csv"});
}

void TestUserFiles::permissions_data() {
    QTest::addColumn<int>("previousMode"); // -1: no previous file
    QTest::addColumn<int>("mode");
    QTest::newRow("new") << -1 << 0600;
    QTest::newRow("replacing one the owner shares") << 0640 << 0640;
    QTest::newRow("replacing an owner-only one") << 0600 << 0600;
}

// A new file is its owner's only, even under a umask that lets everyone
// read; a file replaced keeps the permissions its owner gave it.
void TestUserFiles::permissions() {
    QFETCH(int, previousMode);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.csv"));
    if (previousMode >= 0) {
        writeFile(target, "old");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(previousMode)), 0);
    }
    const mode_t oldMask = ::umask(0);
    const FileStatus st = fileops::writeUserFile(target, "new");
    ::umask(oldMask);
    QVERIFY(st);
    QCOMPARE(modeOf(target), mode);
}

// A PDF printed over an earlier one: a printout whose file cannot be taken
// in (the rename failing) reports the file and leaves the earlier PDF; one
// that succeeds replaces it, with no scratch file left either way.
void TestUserFiles::failedPdfKeepsThePreviousFile() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray old = "%PDF-1.4 an earlier printout";
    writeFile(pdf, old);
    for (const int failing : {1, 3, 7}) { // creating, reopening, renaming the scratch file
        auto p = QtPrinter::toPdf(pdf);
        faults::failCall(failing, EIO);
        p->print(QStringLiteral("Ann"));
        QVERIFY2(!p->endDoc(), qPrintable(QString::number(failing)));
        faults::reset();
        QVERIFY2(p->errorText().contains(pdf), qPrintable(p->errorText()));
        QCOMPARE(readFile(pdf), old);
        QCOMPARE(entries(dir), QStringList{"report.pdf"});
    }
    auto p = QtPrinter::toPdf(pdf);
    p->print(QStringLiteral("Ann"));
    QVERIFY2(p->endDoc(), qPrintable(p->errorText()));
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QVERIFY(readFile(pdf) != old);
    QCOMPARE(entries(dir), QStringList{"report.pdf"});
}

QTEST_MAIN(TestUserFiles)
#include "test_user_files.moc"
