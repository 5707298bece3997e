#include "process_cases.h"

#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/file_ops.h"
#include "store/claim_store.h"
#include "store/records.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSize>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxbench {

namespace {

// The descriptor the child writes its first-paint byte on.
constexpr int PaintFd = 3;
// A start-up that has not painted by then is hanging (a message box, say).
constexpr int TimeoutMs = 30000;

[[noreturn]] void fatal(const QString& what) {
    qFatal("%s", qPrintable(what));
}

// The main window's size, from the program's own window on a scratch folder.
QSize mainWindowSize(const QString& root) {
    const QString dir = root + QStringLiteral("/process-size");
    QDir().mkpath(dir);
    QSize size;
    {
        vx::Program p(dir);
        if (!p.startUp())
            fatal(QStringLiteral("start-up refused in ") + dir);
        size = p.main->size();
        p.shutDown();
    }
    QDir(dir).removeRecursively();
    return size;
}

// Starts `program args...` in dir with the first-paint report asked for and
// returns the milliseconds until the byte arrives.  The child is then left
// to close its window and exit; that is waited for outside the time.
double timeStart(const QByteArray& program, const QList<QByteArray>& args, const QString& dir) {
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> argStore{program};
    for (const QByteArray& a : args)
        argStore.push_back(a);
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStore;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VORANTIX_BENCH_", 15) != 0)
            envStore.emplace_back(*e);
    envStore.push_back("VORANTIX_BENCH_FIRST_PAINT_FD=" + QByteArray::number(PaintFd));
    envStore.push_back(QByteArrayLiteral("VORANTIX_BENCH_QUIT=1"));
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray cwd = QFile::encodeName(dir);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int fds[2];
    if (devNull < 0 || ::pipe2(fds, O_CLOEXEC) != 0)
        fatal(QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno)));

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        fatal(QStringLiteral("fork failed"));
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (fds[1] == PaintFd)
            ::fcntl(PaintFd, F_SETFD, 0);
        else
            ::dup2(fds[1], PaintFd);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        if (::chdir(cwd.constData()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ::close(devNull);
    pollfd p{fds[0], POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&p, 1, TimeoutMs);
    while (ready < 0 && errno == EINTR);
    char byte = 0;
    const bool painted = ready == 1 && ::read(fds[0], &byte, 1) == 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(fds[0]);
    if (!painted)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!painted)
        fatal(QStringLiteral("%1 in %2 did not report a painted window (status %3)")
                  .arg(QString::fromLocal8Bit(program), dir)
                  .arg(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fatal(QStringLiteral("%1 in %2 ended with status %3")
                  .arg(QString::fromLocal8Bit(program), dir)
                  .arg(status));
    return ms;
}

QString at(const QString& dir, const char* name) {
    return vx::dataPath(dir, QString::fromLatin1(name));
}

} // namespace

Row processStartupCase(ProcessStart kind, int runs, const QString& root, const Household& h) {
    static const char* const keys[] = {"process-household", "process-noindex", "process-empty"};
    const QString dir = root + QLatin1Char('/') + QLatin1String(keys[int(kind)]);
    QDir().mkpath(dir);
    if (kind != ProcessStart::EmptyFolder) {
        writeHousehold(dir, h);
        must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    }
    const QSize size = mainWindowSize(root);

    auto prepare = [&] {
        switch (kind) {
        case ProcessStart::Household:
            break;
        case ProcessStart::HouseholdNoIndexes:
            must(vx::ClaimStore(dir).deleteIndexFiles(), "delete index files");
            break;
        case ProcessStart::EmptyFolder:
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            break;
        }
    };
    const QByteArray ours = QByteArrayLiteral(VORANTIX_PROGRAM_PATH);
    const QByteArray bare = QByteArrayLiteral(VORANTIX_BARE_WINDOW_PATH);
    const QByteArray same = QByteArrayLiteral(VORANTIX_SAME_WINDOW_PATH);
    const QList<QByteArray> bareArgs{QByteArray::number(size.width()),
                                     QByteArray::number(size.height())};
    const QList<QByteArray> labelArgs = bareArgs + QList<QByteArray>{QByteArrayLiteral("VORANTIX")};

    // The first start of each loads the binaries and fonts into the page
    // cache; it is not timed.  It also shows that the program did its work:
    // the index files are there afterwards, and the start-up copy is gone
    // again once the window has closed.
    prepare();
    timeStart(ours, {}, dir);
    if (!vx::fileops::exists(at(dir, vx::files::DateIndex)) && kind != ProcessStart::EmptyFolder)
        fatal(QStringLiteral("no index files after a start-up in ") + dir);
    if (vx::fileops::exists(at(dir, vx::files::Backup)))
        fatal(QStringLiteral("the start-up copy is left after closing in ") + dir);
    timeStart(bare, bareArgs, dir);
    timeStart(bare, labelArgs, dir);
    timeStart(same, {}, dir);

    // b: the bare window, shown in the note; c: the bare window with one
    // label, the floor of any window with text, which the row is held to;
    // d: the main window's controls and texts as a plain Qt program, the
    // floor of any program showing this window, shown in the note.
    std::vector<double> a, b, c, d;
    for (int i = 0; i < runs; ++i) {
        prepare();
        a.push_back(timeStart(ours, {}, dir));
        prepare();
        b.push_back(timeStart(bare, bareArgs, dir));
        prepare();
        c.push_back(timeStart(bare, labelArgs, dir));
        prepare();
        d.push_back(timeStart(same, {}, dir));
    }
    static const char* const names[] = {"whole-process start-up, household",
                                        "whole-process start-up, household, no index files",
                                        "whole-process start-up, empty folder"};
    static const char* const what[] = {"the household with its index files",
                                       "the household without index files (rebuilt)",
                                       "an empty folder (the default files are written)"};
    const double limit = 1.35;
    Row r;
    r.name = QString::fromLatin1(names[int(kind)]);
    r.unit = QStringLiteral("ms");
    r.ours = median(a);
    r.baseline = median(c);
    r.ratio = *r.ours / *r.baseline;
    r.target = QStringLiteral("<= %1").arg(limit);
    r.pass = *r.ratio <= limit;
    r.note = QStringLiteral("fresh vorantix process on %1 until its main window has been shown "
                            "and its first paint flushed (the child writes one byte on a pipe), "
                            "vs a bare %2x%3 Qt window program with one label (\"VORANTIX\"), "
                            "the floor of a window that shows any text, started the same way; "
                            "%7 platform, %4 alternating runs each, medians (min %5 / %6 ms); "
                            "the bare window without the label: %8 ms, ours %9 x it; the main "
                            "window's controls and texts as a plain Qt program: %10 ms (%11 x "
                            "the label), ours %12 x it")
                 .arg(QString::fromLatin1(what[int(kind)]))
                 .arg(size.width())
                 .arg(size.height())
                 .arg(runs)
                 .arg(*std::min_element(a.begin(), a.end()), 0, 'f', 1)
                 .arg(*std::min_element(c.begin(), c.end()), 0, 'f', 1)
                 .arg(QGuiApplication::platformName())
                 .arg(median(b), 0, 'f', 2)
                 .arg(*r.ours / median(b), 0, 'f', 2)
                 .arg(median(d), 0, 'f', 2)
                 .arg(median(d) / *r.baseline, 0, 'f', 2)
                 .arg(*r.ours / median(d), 0, 'f', 2);
    return r;
}

Row processDetailsStartupCase(int runs, const QString& root, const Household& h) {
    const QString plain = root + QStringLiteral("/process-plain");
    const QString detailed = root + QStringLiteral("/process-details");
    for (const QString& dir : {plain, detailed}) {
        QDir().mkpath(dir);
        writeHousehold(dir, h);
        must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    }
    writeHouseholdDetails(detailed, h);
    const QByteArray ours = QByteArrayLiteral(VORANTIX_PROGRAM_PATH);
    timeStart(ours, {}, plain);
    timeStart(ours, {}, detailed);
    std::vector<double> a, b, open;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeStart(ours, {}, detailed));
        b.push_back(timeStart(ours, {}, plain));
        // What the start-up does with the details once the window is painted.
        vx::ClaimStore store(detailed);
        must(store.load(), "load");
        open.push_back(timeMs([&] { must(store.openDetails(), "open details"); }));
    }
    Row r;
    r.name = QStringLiteral("whole-process start-up, household, with details");
    r.unit = QStringLiteral("ms");
    r.ours = median(a);
    r.baseline = median(b);
    r.ratio = *r.ours / *r.baseline;
    r.target = QStringLiteral("<= 1.1");
    r.pass = *r.ratio <= 1.1;
    r.note = QStringLiteral("fresh vorantix process until its first paint, on the household with "
                            "vorantix.db (statuses, payment and three log entries for each of "
                            "the %1 claims) vs the same household without, %2 alternating runs "
                            "each, medians; after the paint the start-up opens the details and "
                            "checks their pairing with the claim file: %3 ms in process")
                 .arg(h.claims.size())
                 .arg(runs)
                 .arg(median(open), 0, 'f', 2);
    return r;
}

} // namespace vxbench
