// fileops::copy: the copy is byte for byte, replaces the target in one step
// through the scratch file, is owner-only, and works both where the kernel
// copies between the two files and where it cannot (a source on another
// file system, when /dev/shm is one).
#include "common/support.h"
#include "platform/file_ops.h"
#include "store/claim_store.h"
#include "store/records.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

class TestFileCopy : public QObject {
    Q_OBJECT
  private slots:
    void copiesEveryByte_data();
    void copiesEveryByte();
    void missingSourceLeavesTargetAlone();
    void failureAtEveryCallLeavesTargetWhole();
    void failedFolderFlushIsAFailedWrite_data();
    void failedFolderFlushIsAFailedWrite();
    void secondNameOnlyForOwnerOnlyFiles_data();
    void secondNameOnlyForOwnerOnlyFiles();
    void secondNameFailureAtEveryCallLeavesTargetWhole();
};

namespace {

QByteArray patterned(int size) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(uint(size) + 7);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// A folder for the source on another file system than the target's, or an
// empty string where the machine has none to offer.
QString otherFileSystem(const QString& targetDir) {
    const QString shm = QStringLiteral("/dev/shm");
    struct stat a, b;
    if (::stat(QFile::encodeName(shm).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(targetDir).constData(), &b) != 0 || a.st_dev == b.st_dev)
        return QString();
    return shm;
}

} // namespace

void TestFileCopy::copiesEveryByte_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fromOtherFileSystem");
    for (bool other : {false, true}) {
        const char* where = other ? "other file system" : "same folder";
        QTest::addRow("empty, %s", where) << 0 << other;
        QTest::addRow("one byte, %s", where) << 1 << other;
        // Larger than one read-and-write chunk, not a multiple of it.
        QTest::addRow("three chunks and a bit, %s", where) << 3 * 65536 + 5 << other;
        QTest::addRow("a full claim file, %s", where) << 32767 * 200 << other;
    }
}

void TestFileCopy::copiesEveryByte() {
    QFETCH(int, size);
    QFETCH(bool, fromOtherFileSystem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString sourceDir = dir.path();
    std::unique_ptr<QTemporaryDir> other;
    if (fromOtherFileSystem) {
        const QString base = otherFileSystem(dir.path());
        if (base.isEmpty())
            QSKIP("no second file system to copy from");
        other = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vx-copy-XXXXXX"));
        QVERIFY(other->isValid());
        sourceDir = other->path();
    }
    const QString source = sourceDir + QStringLiteral("/vorantix.dat");
    const QString target = dir.filePath(QStringLiteral("backup.dat"));
    const QString scratch = dir.filePath(QStringLiteral("backup.tmp"));
    const QByteArray bytes = patterned(size);
    writeFile(source, bytes);
    // An older, longer target is replaced entirely, not overwritten in place.
    writeFile(target, QByteArray(size + 100, 'x'));

    const FileStatus st = fileops::copy(source, target, scratch);
    QVERIFY2(st, qPrintable(st.message()));
    QCOMPARE(readFile(target), bytes);
    QCOMPARE(readFile(source), bytes);
    QVERIFY(!QFile::exists(scratch));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void TestFileCopy::missingSourceLeavesTargetAlone() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("backup.dat"));
    writeFile(target, "old");
    const FileStatus st = fileops::copy(dir.filePath(QStringLiteral("vorantix.dat")), target,
                                        dir.filePath(QStringLiteral("backup.tmp")));
    QVERIFY(!st);
    QCOMPARE(st.fileName, QStringLiteral("vorantix.dat"));
    QCOMPARE(readFile(target), QByteArray("old"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("backup.tmp"))));
}

void TestFileCopy::failureAtEveryCallLeavesTargetWhole() {
    // Whichever call fails, the target is the old file or the whole copy,
    // the failure is reported, and no scratch file is left.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("vorantix.dat"));
    const QString target = dir.filePath(QStringLiteral("backup.dat"));
    const QString scratch = dir.filePath(QStringLiteral("backup.tmp"));
    const QByteArray bytes = patterned(3 * 65536 + 5);
    writeFile(source, bytes);
    faults::reset();
    QVERIFY(fileops::copy(source, target, scratch));
    const int calls = faults::callsMade();
    QVERIFY(calls >= 5); // two opens, the copy and its end, flush, close, rename
    for (int n = 1; n <= calls; ++n) {
        writeFile(target, "old");
        faults::failCall(n, EIO);
        const FileStatus st = fileops::copy(source, target, scratch);
        faults::reset();
        QVERIFY2(!st, qPrintable(QString::number(n)));
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(!QFile::exists(scratch));
        QCOMPARE(readFile(source), bytes);
    }
}

using FileOp = std::function<FileStatus(const QString& dir)>;
Q_DECLARE_METATYPE(FileOp)

void TestFileCopy::failedFolderFlushIsAFailedWrite_data() {
    QTest::addColumn<FileOp>("op");
    QTest::addColumn<QString>("named");
    const auto at = [](const QString& dir, const char* name) {
        return dataPath(dir, QString::fromLatin1(name));
    };
    QTest::newRow("replace") << FileOp([at](const QString& d) {
        return fileops::replace(at(d, "vorantix.ini"), at(d, "vorantix.ini.tmp"), "new");
    }) << QStringLiteral("vorantix.ini");
    QTest::newRow("copy") << FileOp([at](const QString& d) {
        return fileops::copy(at(d, "vorantix.dat"), at(d, "backup.dat"), at(d, "backup.tmp"));
    }) << QStringLiteral("backup.dat");
    QTest::newRow("second name") << FileOp([at](const QString& d) {
        return fileops::linkOrCopy(at(d, "vorantix.dat"), at(d, "backup.dat"), at(d, "backup.tmp"));
    }) << QStringLiteral("backup.dat");
    QTest::newRow("remove") << FileOp([at](const QString& d) {
        return fileops::remove(at(d, "vorantix.dat"));
    }) << QStringLiteral("vorantix.dat");
    QTest::newRow("new folder") << FileOp([at](const QString& d) {
        return fileops::makeDir(at(d, "backups"));
    }) << QStringLiteral("backups");
    QTest::newRow("new empty file")
        << FileOp([at](const QString& d) { return fileops::ensureExists(at(d, "names.dat")); })
        << QStringLiteral("names.dat");
    QTest::newRow("rebuilding the indexes")
        << FileOp([](const QString& d) { return ClaimStore(d).RebuildIndexes(); })
        << QStringLiteral("date.idx");
}

// A rename, a new file or a deleted one is on disk only once its folder is
// flushed; a flush that fails makes the write a failure, told with the file.
void TestFileCopy::failedFolderFlushIsAFailedWrite() {
    QFETCH(FileOp, op);
    QFETCH(QString, named);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("vorantix.dat")), QByteArray(ClaimRecord::Size, ' '));
    QFile(dir.filePath(QStringLiteral("vorantix.dat")))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    writeFile(dir.filePath(QStringLiteral("vorantix.ini")), "old");
    writeFile(dir.filePath(QStringLiteral("backup.dat")), "old backup");
    faults::failDirectorySync(1, EIO);
    const FileStatus st = op(dir.path());
    faults::reset();
    QVERIFY(!st);
    QCOMPARE(st.fileName, named);
    QCOMPARE(st.error, EIO);
    QCOMPARE(st.reason, FileStatus::fromErrno(QString(), EIO).reason);
    // A file replaced is put back as it was, so that trying again is safe;
    // no second name of it is left.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("vorantix.ini"))), QByteArray("old"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("backup.dat"))), QByteArray("old backup"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("tmp")),
             QStringList());
}

namespace {
struct stat statOf(const QString& path, bool follow = true) {
    struct stat info {};
    const QByteArray p = QFile::encodeName(path);
    if ((follow ? ::stat(p.constData(), &info) : ::lstat(p.constData(), &info)) != 0)
        info.st_ino = 0;
    return info;
}
} // namespace

void TestFileCopy::secondNameOnlyForOwnerOnlyFiles_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("shared");
    QTest::newRow("owner-only file: one file, two names") << 0600 << false << true;
    QTest::newRow("file others may read: copied owner-only") << 0644 << false << false;
    QTest::newRow("symbolic link: the file it names copied") << 0600 << true << false;
}

// A second name costs no copy, but only a plain file that no one else may
// read gets one; anything else is copied as copy() copies.
void TestFileCopy::secondNameOnlyForOwnerOnlyFiles() {
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    QFETCH(bool, shared);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("real.dat"));
    const QString source = throughLink ? dir.filePath(QStringLiteral("vorantix.dat")) : file;
    const QString target = dir.filePath(QStringLiteral("backup.dat"));
    const QString scratch = dir.filePath(QStringLiteral("backup.tmp"));
    const QByteArray bytes = patterned(3 * 65536 + 5);
    writeFile(file, bytes);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    if (throughLink)
        QVERIFY(QFile::link(file, source));
    writeFile(target, "old");

    const FileStatus st = fileops::linkOrCopy(source, target, scratch);
    QVERIFY2(st, qPrintable(st.message()));
    QCOMPARE(readFile(target), bytes);
    QVERIFY(!QFile::exists(scratch));
    const struct stat kept = statOf(target, false);
    QVERIFY(S_ISREG(kept.st_mode));
    QCOMPARE(kept.st_mode & 0777, mode_t(0600));
    QCOMPARE(kept.st_ino == statOf(file).st_ino, shared);
    // Replacing the source whole leaves the kept bytes as they were.
    QVERIFY(fileops::replace(file, dir.filePath(QStringLiteral("real.tmp")), "new"));
    QCOMPARE(readFile(target), bytes);

    // No source: a failure naming it, and the target stays.
    QVERIFY(QFile::remove(file));
    const FileStatus missing = fileops::linkOrCopy(file, target, scratch);
    QVERIFY(!missing);
    QCOMPARE(missing.fileName, QStringLiteral("real.dat"));
    QCOMPARE(missing.error, ENOENT);
    QCOMPARE(readFile(target), bytes);
}

void TestFileCopy::secondNameFailureAtEveryCallLeavesTargetWhole() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("vorantix.dat"));
    const QString target = dir.filePath(QStringLiteral("backup.dat"));
    const QString scratch = dir.filePath(QStringLiteral("backup.tmp"));
    const QByteArray bytes = patterned(65536 + 3);
    writeFile(source, bytes);
    QVERIFY(QFile(source).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    faults::reset();
    writeFile(target, "old");
    QVERIFY(fileops::linkOrCopy(source, target, scratch));
    const int calls = faults::callsMade();
    QVERIFY(calls >= 5); // the look, open, flush, link, rename, folder flush
    for (int n = 1; n <= calls; ++n) {
        // A file of its own: the target shares the source's after a success.
        QFile::remove(target);
        writeFile(target, "old");
        faults::failCall(n, EIO);
        const FileStatus st = fileops::linkOrCopy(source, target, scratch);
        faults::reset();
        QVERIFY2(!st, qPrintable(QString::number(n)));
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(!QFile::exists(scratch));
        QCOMPARE(readFile(source), bytes);
    }
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "test_file_copy.moc"
