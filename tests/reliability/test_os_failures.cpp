// Every file-changing operation under real failures of the operating system
// instead of injected ones: a file size limit (writes fail with EFBIG as on a
// full disk, part of a write may land first), a read-only data directory,
// and data files without read permission.
//
// Each run happens in a forked child, so that the limit and the permissions
// stay there.  Permissions mean nothing to root, so when the tests run as
// root the child gives the directory to "nobody" and becomes that user
// before the operation.  The child lifts the condition again (the soft limit
// goes back up, the modes back to owner read-write) before it checks the
// files and loads the store afresh, and sends what it found through a pipe.
#include "reliability/operations.h"

#include <QTest>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vxrel;

namespace {

enum class Condition {
    NoRoomAtAll,
    RoomForHalfARecord,
    RoomUpToTheClaims,
    ReadOnlyDir,
    Unreadable
};

const char* conditionName(Condition c) {
    switch (c) {
    case Condition::NoRoomAtAll:
        return "file size limit 0";
    case Condition::RoomForHalfARecord:
        return "file size limit inside the next claim";
    case Condition::RoomUpToTheClaims:
        return "file size limit at the claim file's end";
    case Condition::ReadOnlyDir:
        return "read-only data directory";
    case Condition::Unreadable:
        return "data files without read permission";
    }
    return "";
}

// The fixture's claim file holds five claims.
constexpr rlim_t ClaimFileSize = 5 * ClaimRecord::Size;

bool setFileSizeLimit(rlim_t soft) {
    struct rlimit lim;
    if (getrlimit(RLIMIT_FSIZE, &lim) != 0)
        return false;
    lim.rlim_cur = soft;
    return setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

// The data files and those of the dated copies' folder.
QStringList allFiles(const QString& dir) {
    QStringList out;
    for (const QString& folder : {dir, dir + QStringLiteral("/backups")}) {
        QDir d(folder);
        for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            out << d.filePath(name);
    }
    return out;
}

void chmodAll(const QString& dir, mode_t fileMode) {
    for (const QString& path : allFiles(dir))
        ::chmod(QFile::encodeName(path).constData(), fileMode);
}

void chownAll(const QString& dir, uid_t uid, gid_t gid) {
    ::chown(QFile::encodeName(dir).constData(), uid, gid);
    ::chown(QFile::encodeName(dir + QStringLiteral("/backups")).constData(), uid, gid);
    for (const QString& path : allFiles(dir))
        ::chown(QFile::encodeName(path).constData(), uid, gid);
}

struct Result {
    bool childRan = false;
    bool reportedFailure = false;
    QStringList problems;
};

// Runs in the child: the operation under the condition, then the checks.
QStringList runOperation(const Operation& op, Condition c, const QString& dir, ClaimStore& s,
                         const Snapshot& before, const Snapshot& cleanAfter,
                         const QByteArray& tablesBefore, bool& failed) {
    QStringList problems;
    ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
    bool applied = true;
    switch (c) {
    case Condition::NoRoomAtAll:
        applied = setFileSizeLimit(0);
        break;
    case Condition::RoomForHalfARecord:
        applied = setFileSizeLimit(ClaimFileSize + ClaimRecord::Size / 2);
        break;
    case Condition::RoomUpToTheClaims:
        applied = setFileSizeLimit(ClaimFileSize);
        break;
    case Condition::ReadOnlyDir:
        applied = ::chmod(QFile::encodeName(dir).constData(), 0500) == 0;
        break;
    case Condition::Unreadable:
        chmodAll(dir, 0200);
        break;
    }
    if (!applied)
        return {QStringLiteral("the condition could not be set up")};

    Outcome out;
    out.status = op.run(dir, s);

    setFileSizeLimit(RLIM_INFINITY);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    chmodAll(dir, 0600);

    failed = !out.status;
    const Snapshot after = snapshot(dir);
    if (out.status) {
        if (after != cleanAfter)
            problems << QStringLiteral("reported success, files differ from a clean run");
    } else {
        const QString full = FileStatus::fromErrno(QString(), EFBIG).reason;
        const QString denied = FileStatus::fromErrno(QString(), EACCES).reason;
        const bool limit = c != Condition::ReadOnlyDir && c != Condition::Unreadable;
        if (out.status.fileName.isEmpty() || out.status.reason != (limit ? full : denied))
            problems << QStringLiteral("failure does not name the file and the system's reason: ") +
                            out.status.message();
    }
    const QString files = checkFiles(before, cleanAfter, after, op.mayBeMissing);
    if (!files.isEmpty())
        problems << files;
    checkStores(op, dir, s, tablesBefore, out);
    if (!out.storeProblem.isEmpty())
        problems << out.storeProblem;
    if (!out.reloadProblem.isEmpty())
        problems << out.reloadProblem;
    return problems;
}

Result runInChild(const Operation& op, Condition c, const Snapshot& cleanAfter) {
    Result result;
    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-os-XXXXXX"));
    const QString dir = tmp.path();
    clock::setFixedToday(Today);
    restore(dir, fixture());
    faults::reset();
    ClaimStore s(dir);
    vxtest::must(s.load(), "loading the fixture");
    if (op.prepare)
        op.prepare(dir);
    chmodAll(dir, 0600);
    const Snapshot before = snapshot(dir);
    const QByteArray tablesBefore = tables(s);

    const struct passwd* nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0;
    if (root) {
        if (!nobody)
            return result;
        chownAll(dir, nobody->pw_uid, nobody->pw_gid);
    }

    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        QStringList problems;
        bool failed = false;
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                     ::setuid(nobody->pw_uid) != 0))
            problems << QStringLiteral("could not become nobody");
        else
            problems = runOperation(op, c, dir, s, before, cleanAfter, tablesBefore, failed);
        const QByteArray report =
            (failed ? QByteArray("failed\n") : QByteArray("ok\n")) + problems.join(u'\n').toUtf8();
        qsizetype at = 0;
        while (at < report.size()) {
            const ssize_t n = ::write(fds[1], report.constData() + at, size_t(report.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray report;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buf, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (root)
        chownAll(dir, 0, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty()) {
        result.childRan = true;
        result.problems << QStringLiteral("the child did not finish (status %1)").arg(status);
        return result;
    }
    result.childRan = true;
    const qsizetype nl = report.indexOf('\n');
    result.reportedFailure = report.left(nl) == "failed";
    const QString rest = QString::fromUtf8(report.mid(nl + 1));
    if (!rest.isEmpty())
        result.problems = rest.split(u'\n');
    return result;
}

} // namespace

class TestOsFailures : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { faults::reset(); }

    void underRealFailure_data();
    void underRealFailure();
};

void TestOsFailures::underRealFailure_data() {
    QTest::addColumn<int>("condition");
    for (Condition c :
         {Condition::NoRoomAtAll, Condition::RoomForHalfARecord, Condition::RoomUpToTheClaims,
          Condition::ReadOnlyDir, Condition::Unreadable})
        QTest::newRow(conditionName(c)) << int(c);
}

void TestOsFailures::underRealFailure() {
    QFETCH(int, condition);
    const Condition c = Condition(condition);
    int failed = 0;
    for (const Operation& op : operations()) {
        const Outcome clean = runWithFault(op, 0, 0, false);
        QVERIFY2(clean.status, qPrintable(clean.status.message()));
        const Result r = runInChild(op, c, clean.after);
        if (!r.childRan)
            QSKIP("no user \"nobody\" to run the permission checks as");
        QVERIFY2(r.problems.isEmpty(),
                 qPrintable(QString::fromLatin1(op.name) + QStringLiteral(": ") +
                            r.problems.join(QStringLiteral("; "))));
        if (r.reportedFailure)
            ++failed;
    }
    // Each condition stops some operation, or it tested nothing.
    QVERIFY(failed > 0);
    qInfo("%s: %d of %d operations reported failure", conditionName(c), failed,
          int(operations().size()));
}

QTEST_GUILESS_MAIN(TestOsFailures)
#include "test_os_failures.moc"
