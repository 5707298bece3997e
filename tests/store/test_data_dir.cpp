// The data directory as something outside the program may leave it: planted
// links in place of scratch and data files, scratch files of a killed run, a
// deleted lock file, a file-size limit.
#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backup.h"
#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "store/startup_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
bool isLink(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
} // namespace

class TestDataDir : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        outside = std::make_unique<QTemporaryDir>();
        clock::setFixedToday(QDate(2026, 12, 21));
        faults::reset();
        writeFile(path(files::Claims), claimFile({makeClaim("Ann", "01-01-1995", "Lab"),
                                                  makeClaim("Bob", "02-01-1995", "Clinic")}));
    }

    void plantedScratchLinkIsNeverFollowed_data();
    void plantedScratchLinkIsNeverFollowed();
    void linkedDataFileIsRefused_data();
    void linkedDataFileIsRefused();
    void staleScratchFilesGoAtStart();
    void lockSurvivesDeletingTheLockFile();
    void fileSizeLimitFailsTheWriteInsteadOfKilling();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> outside;
};

void TestDataDir::plantedScratchLinkIsNeverFollowed_data() {
    QTest::addColumn<QString>("scratch");
    QTest::addColumn<QString>("result");
    QTest::addColumn<std::function<FileStatus(const QString&)>>("run");
    QTest::newRow("start-up backup through backup.tmp")
        << QString::fromLatin1(files::BackupScratch) << QString::fromLatin1(files::Backup)
        << std::function<FileStatus(const QString&)>([](const QString& d) {
               bool made = false;
               return MakeStartupBackup(d, &made);
           });
    QTest::newRow("index rebuild through temp.idx")
        << QString::fromLatin1(files::IndexScratch) << QString::fromLatin1(files::DateIndex)
        << std::function<FileStatus(const QString&)>(
               [](const QString& d) { return ClaimStore(d).RebuildIndexes(); });
    QTest::newRow("claim file rewrite through temp.fdb")
        << QString::fromLatin1(files::ClaimScratch) << QString::fromLatin1(files::Claims)
        << std::function<FileStatus(const QString&)>(
               [](const QString& d) { return ClaimStore(d).deleteClaim(1).status; });
    QTest::newRow("settings through vorantix.ini.tmp")
        << QString::fromLatin1(files::Settings) + QStringLiteral(".tmp")
        << QString::fromLatin1(files::Settings)
        << std::function<FileStatus(const QString&)>(
               [](const QString& d) { return WriteSettings(d, Settings{}); });
}

// A link planted under a scratch file's name: the operation works, the file
// the link points to is untouched, and no link is left.
void TestDataDir::plantedScratchLinkIsNeverFollowed() {
    QFETCH(QString, scratch);
    QFETCH(QString, result);
    QFETCH(std::function<FileStatus(const QString&)>, run);
    const QString victim = outside->filePath(QStringLiteral("victim"));
    writeFile(victim, "precious");
    QVERIFY(QFile::link(victim, dir->filePath(scratch)));
    const FileStatus st = run(dir->path());
    QVERIFY2(st, qPrintable(st.message()));
    QCOMPARE(readFile(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo::exists(dir->filePath(scratch)) && !isLink(dir->filePath(scratch)));
    QVERIFY(QFileInfo(dir->filePath(result)).isFile() && !isLink(dir->filePath(result)));
}

void TestDataDir::linkedDataFileIsRefused_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {files::Claims, files::DateIndex, files::Names, files::Settings})
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("backups folder") << QStringLiteral("backups");
}

// The rule: a data file that is a link is refused at start, with a message
// naming it, rather than followed by some writes and replaced by others.
void TestDataDir::linkedDataFileIsRefused() {
    QFETCH(QString, name);
    QCOMPARE(linkedDataFile(dir->path()), QString());
    const QString target = outside->filePath(QStringLiteral("elsewhere"));
    writeFile(target, "x");
    QFile::remove(dir->filePath(name));
    QVERIFY(QFile::link(target, dir->filePath(name)));
    QCOMPARE(linkedDataFile(dir->path()), name);
    const QString text = linkedDataFileMessage(dir->path(), name);
    QVERIFY(text.contains(QLatin1Char('"') + name + QLatin1Char('"')));
    QVERIFY(text.contains(dir->path()));
}

// Every scratch file of the program's own names goes, a link of such a name
// as a link (never its target); a folder of such a name and other files
// stay.
void TestDataDir::staleScratchFilesGoAtStart() {
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("backups")));
    const QStringList names = scratchFileNames();
    QVERIFY(names.contains(QString::fromLatin1(files::ClaimScratch)));
    for (const QString& name : names)
        writeFile(dir->filePath(name), "left by a killed run");
    const QString victim = outside->filePath(QStringLiteral("victim"));
    writeFile(victim, "precious");
    QFile::remove(dir->filePath(QString::fromLatin1(files::IndexScratch)));
    QVERIFY(QFile::link(victim, dir->filePath(QString::fromLatin1(files::IndexScratch))));
    QFile::remove(dir->filePath(QString::fromLatin1(files::BackupScratch)));
    QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(files::BackupScratch)));
    writeFile(dir->filePath(QStringLiteral("notes.tmp")), "the user's");

    QVERIFY(removeStaleScratchFiles(dir->path()));
    for (const QString& name : names) {
        if (name == QLatin1String(files::BackupScratch))
            QVERIFY(QFileInfo(dir->filePath(name)).isDir());
        else
            QVERIFY2(!QFileInfo::exists(dir->filePath(name)) && !isLink(dir->filePath(name)),
                     qPrintable(name));
    }
    QCOMPARE(readFile(victim), QByteArray("precious"));
    QCOMPARE(readFile(dir->filePath(QStringLiteral("notes.tmp"))), QByteArray("the user's"));
    QVERIFY(readFile(path(files::Claims)).size() == 2 * ClaimRecord::Size);
}

// The lock is on the folder itself: deleting "vorantix.lock" while a copy
// runs does not let a second copy in.
void TestDataDir::lockSurvivesDeletingTheLockFile() {
    DataDirLock first(dir->path());
    QVERIFY(first.acquire());
    QVERIFY(QFile::remove(path(files::Lock)));
    DataDirLock second(dir->path());
    QVERIFY(!second.acquire());
    QVERIFY(second.failure()); // held by another copy, not an unusable folder
    QVERIFY(DataDirLock::heldByOther(dir->path()));
}

// Past the file-size limit the system sends SIGXFSZ, which ends a process
// unless it is ignored; ignored, the write fails with EFBIG and the failure
// names the user's file.  Run in a child so that the limit stays there.
void TestDataDir::fileSizeLimitFailsTheWriteInsteadOfKilling() {
    const QString target = path(files::Claims);
    const QByteArray before = readFile(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
        fileops::ignoreFileSizeSignal();
        struct rlimit lim;
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const FileStatus st =
            fileops::replace(target, path(files::ClaimScratch), QByteArray(4096, 'x'));
        const bool named = !st && st.fileName == QLatin1String(files::Claims) &&
                           st.reason == FileStatus::fromErrno(QString(), EFBIG).reason;
        ::_exit(named ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY2(!WIFSIGNALED(status), "the child was killed by a signal");
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readFile(target), before);
    QVERIFY(!QFileInfo::exists(path(files::ClaimScratch)));
}

QTEST_GUILESS_MAIN(TestDataDir)
#include "test_data_dir.moc"
