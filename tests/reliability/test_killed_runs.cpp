// Runs killed at random moments.  A forked child works on the store with a
// stream of additions, edits (with and without a changed key) and deletions
// and reports each finished operation through a pipe; the parent kills it
// with SIGKILL after a random number of reports and a random spin, then
// loads the store again as the next start of the program would.
//
// What must hold after every kill:
// - the whole records of the claim file are the claims as the last finished
//   operation left them, or as the one that was running would have left
//   them, each RecordNumber its position;
// - a trailing partial record is allowed (an append torn by the kill where
//   it crosses a page of the file): every reader ignores it and the next
//   addition writes over it.  A save never tears a claim in the middle of
//   the file: saves replace the whole file;
// - after the load every index is a whole permutation, in key order.
//
// 200 kills by default; VORANTIX_KILL_RUNS asks for more, VORANTIX_KILL_SEED
// for another stream.
#include "reliability/operations.h"

#include <QTest>

#include <cerrno>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vxrel;

namespace {

using Claims = std::vector<ClaimRecord>;

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// One step of the stream: decided from the random engine and the claims as
// they stand, so parent and child, starting from the same state, agree.
struct Step {
    enum Kind { Add, Edit, EditKey, Delete } kind;
    int n = 0;
    ClaimRecord claim;
};

Step nextStep(std::mt19937& rng, const Claims& claims, int serial) {
    static const char* names[] = {"Ann", "Bob", "Carl", "ann", "Dora"};
    static const char* providers[] = {"Dr. A", "Clinic", "Zed Lab", "Eye Care"};
    const int count = int(claims.size());
    Step s;
    const unsigned r = rng() % 10;
    if (count == 0 || (count < 25 && r < 4))
        s.kind = Step::Add;
    else if (r < 6)
        s.kind = Step::Edit;
    else if (r < 7)
        s.kind = Step::EditKey;
    else
        s.kind = Step::Delete;
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(int(rng() % 12 + 1), 2, 10, QLatin1Char('0'))
                             .arg(int(rng() % 28 + 1), 2, 10, QLatin1Char('0'))
                             .arg(int(1990 + rng() % 30));
    if (s.kind == Step::Add) {
        s.claim = makeClaim(names[rng() % 5], "", providers[rng() % 4]);
        s.claim.setText(ClaimRecord::ClaimDate, date);
        s.claim.setText(ClaimRecord::Notes, QStringLiteral("added %1").arg(serial));
        s.claim.setMoney(ClaimRecord::Cost, Money(rng() % 1000000));
        s.claim.setRecordNumber(count + 1);
        return s;
    }
    s.n = int(rng() % unsigned(count)) + 1;
    s.claim = claims[size_t(s.n - 1)];
    if (s.kind == Step::Edit) {
        s.claim.setText(ClaimRecord::Notes, QStringLiteral("edited %1").arg(serial));
        s.claim.setText(ClaimRecord::PrimarySent, date);
        s.claim.setMoney(ClaimRecord::PrimaryAmount, Money(rng() % 100000));
    } else if (s.kind == Step::EditKey) {
        s.claim.setText(ClaimRecord::ClaimDate, date);
        s.claim.setText(ClaimRecord::Name, QString::fromLatin1(names[rng() % 5]));
    }
    return s;
}

void applyStep(Claims& claims, const Step& s) {
    switch (s.kind) {
    case Step::Add:
        claims.push_back(s.claim);
        break;
    case Step::Edit:
    case Step::EditKey:
        claims[size_t(s.n - 1)] = s.claim;
        break;
    case Step::Delete:
        claims.erase(claims.begin() + (s.n - 1));
        for (size_t i = 0; i < claims.size(); ++i)
            claims[i].setRecordNumber(int(i) + 1);
        break;
    }
}

// What the windows do for each step.  A changed key drops the indexes
// before the claim is written, so that a kill in between leaves them
// missing (rebuilt at the next start) rather than whole and out of order.
FileStatus perform(ClaimStore& store, const Step& s) {
    switch (s.kind) {
    case Step::Add:
        return store.addClaim(s.claim).status;
    case Step::Edit:
        return store.saveClaim(s.claim, false).status;
    case Step::EditKey: {
        const FileStatus st = store.saveClaim(s.claim, true).status;
        return st ? store.RebuildIndexes() : st;
    }
    case Step::Delete:
        return store.deleteClaim(s.n).status;
    }
    return FileStatus::success();
}

// Where the claim file differs from the claims of a state, byte by byte:
// "record n bytes a..b".
QString whereDiffers(const QByteArray& file, const Claims& claims) {
    const QByteArray want = [&] {
        QByteArray b;
        for (const ClaimRecord& c : claims)
            b.append(c.data(), ClaimRecord::Size);
        return b;
    }();
    if (file.size() != want.size())
        return QStringLiteral("%1 bytes, not %2").arg(file.size()).arg(want.size());
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < file.size(); ++i)
        if (file[i] != want[i]) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return QStringLiteral("equal");
    return QStringLiteral("bytes %1..%2 (record %3)")
        .arg(first)
        .arg(last)
        .arg(first / ClaimRecord::Size + 1);
}

QByteArray wholeRecords(const Claims& claims) {
    QByteArray b;
    for (const ClaimRecord& c : claims)
        b.append(c.data(), ClaimRecord::Size);
    return b;
}

[[noreturn]] void childRun(const QString& dir, std::mt19937 rng, Claims claims, int serial,
                           int reportFd) {
    ClaimStore store(dir);
    if (!store.load())
        ::_exit(2);
    for (int i = 0;; ++i) {
        const Step s = nextStep(rng, claims, serial + i);
        if (!perform(store, s))
            ::_exit(3);
        applyStep(claims, s);
        const qint32 done = i;
        if (::write(reportFd, &done, sizeof done) != ssize_t(sizeof done))
            ::_exit(4);
    }
}

} // namespace

class TestKilledRuns : public QObject {
    Q_OBJECT
  private slots:
    void killedAtRandomMoments();
};

void TestKilledRuns::killedAtRandomMoments() {
    const int runs = envInt("VORANTIX_KILL_RUNS", 200);
    const unsigned seed = unsigned(envInt("VORANTIX_KILL_SEED", 20261221));
    std::mt19937 rng(seed);
    std::mt19937 timing(seed ^ 0x5eedu);

    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-kill-XXXXXX"));
    const QString dir = tmp.path();
    clock::setFixedToday(Today);
    faults::reset();
    Claims model;
    int serial = 0;
    int landedAfter = 0, partialTails = 0, rebuilds = 0, finishedOps = 0;

    for (int run = 0; run < runs; ++run) {
        const int reportsBeforeKill = int(timing() % 5);
        const int spin = int(timing() % 30000);

        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(fds[0]);
            childRun(dir, rng, model, serial, fds[1]);
        }
        ::close(fds[1]);
        int reports = 0;
        bool childFailed = false;
        while (reports < reportsBeforeKill) {
            qint32 done = 0;
            const ssize_t n = ::read(fds[0], &done, sizeof done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != ssize_t(sizeof done)) {
                childFailed = true;
                break;
            }
            ++reports;
        }
        volatile int sink = 0;
        for (int i = 0; i < spin; ++i)
            sink = sink + i;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Reports written before the kill count as finished operations.
        for (;;) {
            qint32 done = 0;
            const ssize_t n = ::read(fds[0], &done, sizeof done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != ssize_t(sizeof done))
                break;
            ++reports;
        }
        ::close(fds[0]);
        QVERIFY2(!childFailed && WIFSIGNALED(status),
                 qPrintable(QStringLiteral("run %1: the child stopped by itself (status %2)")
                                .arg(run)
                                .arg(status)));
        finishedOps += reports;

        // The claims after the finished operations, and after the next one.
        Claims done = model;
        for (int i = 0; i < reports; ++i)
            applyStep(done, nextStep(rng, done, serial + i));
        std::mt19937 peek = rng;
        Claims next = done;
        applyStep(next, nextStep(peek, next, serial + reports));
        serial += reports + 1;
        rng.discard(1000); // the next child starts from fresh numbers

        const QByteArray file = vxcheck::fileBytes(dir, files::Claims);
        const qsizetype whole = file.size() - file.size() % ClaimRecord::Size;
        if (whole != file.size())
            ++partialTails;
        const QByteArray records = file.left(whole);
        const QString where =
            QStringLiteral("run %1 (killed after %2 operations): ").arg(run).arg(reports);
        QVERIFY2(
            records == wholeRecords(done) || records == wholeRecords(next),
            qPrintable(where + QStringLiteral("the claim file holds %1 claims, neither the %2 "
                                              "finished (differs at %3) nor the %4 of the next "
                                              "operation (differs at %5)")
                                   .arg(whole / ClaimRecord::Size)
                                   .arg(done.size())
                                   .arg(whereDiffers(records, done))
                                   .arg(next.size())
                                   .arg(whereDiffers(records, next))));
        if (records == wholeRecords(next) && records != wholeRecords(done))
            ++landedAfter;

        ClaimStore store(dir);
        bool rebuilt = false;
        const FileStatus st = store.load(&rebuilt);
        QVERIFY2(st, qPrintable(where + st.message()));
        rebuilds += rebuilt ? 1 : 0;
        const QString problem =
            vxcheck::checkStore(dir, store, vxcheck::Tables::FollowIndexFiles, true, Today);
        QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
        model = vxcheck::fileClaims(dir);
    }

    // A partial tail is written over by the next addition.
    {
        ClaimStore store(dir);
        QVERIFY(store.load());
        const int before = store.claimCount();
        QFile f(dataPath(dir, QString::fromLatin1(files::Claims)));
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(77, 'x'));
        f.close();
        QVERIFY(store.addClaim(makeClaim("Tail", "01-01-2000", "Dr. A")));
        QCOMPARE(vxcheck::fileBytes(dir, files::Claims).size(),
                 qsizetype(before + 1) * ClaimRecord::Size);
    }
    qInfo("%d kills, %d operations finished before them, %d kills after the running operation "
          "had reached the claim file, %d partial records, %d loads rebuilt the indexes",
          runs, finishedOps, landedAfter, partialTails, rebuilds);
}

QTEST_GUILESS_MAIN(TestKilledRuns)
#include "test_killed_runs.moc"
