// vorantix-bench: times the claim store, the start-up, the kind 2 report and
// the memory against baselines measured in the same run, and prints
// the medians as a table (and, with --json FILE, as a JSON array).
//
//   vorantix-bench [--json FILE] [--only NAME[,NAME...]] [--quick]
//   vorantix-bench --child make-data DIR   (the household, for profiling)
//
// The data are made afresh in a temporary directory on every run.

#include "baselines.h"
#include "bench_util.h"
#include "data_gen.h"
#include "documents_case.h"
#include "followup_case.h"
#include "import_case.h"
#include "packages/documents_engine.h"
#include "process_cases.h"
#include "sqlite_baseline.h"
#include "tax_case.h"
#include "year_summary_case.h"

#include "main_window/frm_main.h"
#if __has_include("reports/gui_report_text_view.h")
#include "reports/frm_list.h"
#include "reports/gui_report_text_view.h"
#include "reports/report_model.h"
#include "ui_util/filtered_edit.h"
#include <QPlainTextEdit>
#endif
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vxbench;

namespace {

// The row names and notes below spell this count out as text (32767, and 32766 in the add case),
// so they do not follow a change of the store's limit.
constexpr int FullCount = vx::MaxClaims; // 32 767
// Small because the documented method's comparisons grow with the square of the count: 32767
// claims are about 16 times as many, which would mean roughly 268 times the comparisons.
constexpr int SmallCount = 2000;

// Every run of the same build sees the same dates.
const QDate BenchToday(2025, 6, 30);

// Filled once by main from the command line, then handed to the cases by const reference. An empty
// `only` runs every case; an empty `json` writes no file.
struct Options {
    bool quick = false; // fewer repetitions, for trying the harness out
    // Matched whole against the keys of the case table in main, so "delete" does not also pick
    // "delete-details".
    QStringList only;
    QString json;
};

// Integer division cuts 21 to 5 and 9 to 2, but 3 to 0; the lower bound of 1 keeps at least one
// timing, so no median is taken of an empty list.
int reps(const Options& o, int full) {
    return o.quick ? qMax(1, full / 4) : full;
}

bool wanted(const Options& o, const QString& name) {
    return o.only.isEmpty() || o.only.contains(name);
}

QString at(const QString& dir, const char* name) {
    return vx::dataPath(dir, QString::fromLatin1(name));
}

// A data directory of its own for one case.
QString caseDir(const QString& root, const QString& name) {
    // mkpath creates missing parents and accepts a folder that is already there, so asking twice
    // for the same name does no harm.
    const QString dir = root + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

// Saved file contents, put back before each timed run so that every run
// starts from the same files.  The put-back is flushed like any write, so no
// dirty page of it is left to slow the run that follows.
struct Snapshot {
    // Set by take and used by restore, so the files go back to the folder they came from.
    QString dir;
    QList<QPair<QString, QByteArray>> files;
    // Call it once per snapshot: the files are appended to the list while `dir` is replaced, so a
    // second call for another folder would make restore write the first folder's files there too.
    void take(const QString& d, std::initializer_list<const char*> names) {
        dir = d;
        for (const char* n : names) {
            QByteArray bytes;
            must(vx::fileops::readAll(at(d, n), bytes), "snapshot");
            files.append({QString::fromLatin1(n), bytes});
        }
    }
    // Puts back just the files named in take; any other file that a run has created in the folder
    // stays. The scratch file bench.tmp lies in the same folder because a rename cannot cross file
    // systems.
    void restore() const {
        for (const auto& f : files)
            must(vx::fileops::replace(vx::dataPath(dir, f.first), at(dir, "bench.tmp"), f.second),
                 "restore");
    }
};

// Runs ours and the baseline alternately, so that a slow spell of the
// machine falls on both; returns the two medians.
QPair<double, double> alternate(int n, const std::function<void()>& prepare,
                                const std::function<void()>& ours,
                                const std::function<void()>& baseline) {
    // prepare runs before both sides and outside the timing, so n = 9 means 18 preparations.
    // Whatever one side changes is thus undone before the other side starts.
    std::vector<double> a, b;
    for (int i = 0; i < n; ++i) {
        prepare();
        a.push_back(timeMs(ours));
        prepare();
        b.push_back(timeMs(baseline));
    }
    // Ours comes first and the baseline second; the callers pass the pair on to timeRow as it is.
    return {median(a), median(b)};
}

// ---- cases ----

Row rebuildCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("rebuild"));
    writeHousehold(dir, h);
    vx::ClaimStore store(dir);
    // The empty preparation is enough here: both sides take the claims as they stand and write the
    // index files anew, so no run changes what the next one starts from. One store serves all the
    // repetitions, which is why its claims are already in memory.
    const auto m = alternate(
        reps(o, 21), [] {}, [&] { must(store.RebuildIndexes(), "rebuild"); },
        [&] { rebuildFloor(dir); });
    // The 3 is the target for ours / baseline: the rebuild may take up to three times as long as
    // the bare file work.
    return timeRow(
        QStringLiteral("rebuild indexes, 32767"), m, 3,
        QStringLiteral("ClaimStore::RebuildIndexes (read, three sorts, tables, three "
                       "index files; the store already holds the claims, as when "
                       "the update window closes) vs reading the claim file in one piece and "
                       "writing three index files with the store's own "
                       "scratch+fsync+rename+directory-fsync replace"));
}

// Fills its Row by hand because its ratio runs the other way round from the timed cases: baseline
// / ours, where larger is better. It also times a third series, the documented method with the
// bare digit parse, which appears in the note alone.
Row smallRebuildCase(const Options& o, const QString& root) {
    const Household h = makeHousehold(SmallCount);
    const QString dir = caseDir(root, QStringLiteral("rebuild2000"));
    writeHousehold(dir, h);
    vx::ClaimStore store(dir);

    // Both ways must file the claims in the same orders.
    must(store.RebuildIndexes(), "rebuild");
    // Must be read before documentedRebuild runs, since that writes its index files in the same
    // folder and would replace the store's.
    const IndexFiles fromStore = readIndexFiles(dir);
    documentedRebuild(dir);
    const IndexFiles fromDocumented = readIndexFiles(dir);
    // Goes into the note as "identical" or "DIFFER"; the pass mark depends on the speed ratio
    // alone, and the run goes on either way.
    const bool same = fromStore.date == fromDocumented.date &&
                      fromStore.name == fromDocumented.name &&
                      fromStore.provider == fromDocumented.provider;

    // The documented method takes seconds, the store milliseconds: a few
    // runs of the first, and several of the second around each of them.
    std::vector<double> ours, base, digits;
    // With n = 3 there are 15 timings of the store and 3 of each documented variant; with --quick
    // n is 1, which gives 5 and 1.
    const int n = reps(o, 3);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 5; ++k)
            ours.push_back(timeMs([&] { must(store.RebuildIndexes(), "rebuild"); }));
        base.push_back(timeMs([&] { documentedRebuild(dir); }));
        digits.push_back(timeMs([&] { documentedRebuild(dir, DateConversion::Digits); }));
    }
    Row r;
    r.name = QStringLiteral("rebuild 2000 vs documented method");
    r.unit = QStringLiteral("ms");
    r.ours = median(ours);
    r.baseline = median(base);
    // `ours` and `baseline` are dereferenced here, so both must be set first. For example, 3000 ms
    // against 6 ms gives 500, which meets the target of 100.
    r.ratio = *r.baseline / *r.ours; // times faster
    r.target = QStringLiteral(">= 100");
    r.pass = *r.ratio >= 100;
    r.note = QStringLiteral("ratio = baseline / ours (times faster); baseline: pass sort with "
                            "O(n^2) comparisons on whole 200-byte records through a swap table, "
                            "each date comparison reading both texts with the program's date "
                            "rule, each table loaded one record per open/seek/read; with a bare "
                            "digit parse in place of the date rule the baseline takes %1 ms "
                            "(%2x); index orders of both %3")
                 .arg(median(digits), 0, 'f', 1)
                 .arg(median(digits) / *r.ours, 0, 'f', 1)
                 .arg(same ? QStringLiteral("identical") : QStringLiteral("DIFFER"));
    return r;
}

// With VORANTIX_BENCH_SHOTS=DIR the measured windows are saved as pictures,
// to see what was timed.
void saveShot(QWidget* w, const QString& name) {
    // An unset variable reads as an empty string and nothing is saved. The folder has to exist
    // already, since saving a picture does not create it. The callers keep this outside the timed
    // runs.
    const QString dir = qEnvironmentVariable("VORANTIX_BENCH_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

// Builds the program context and the main window on dir and waits until the
// window is shown and painted.
std::unique_ptr<vx::Program> startProgram(const QString& dir) {
    // The caller owns the result and closes it with stopProgram. A refused start-up, any message
    // box or a start-up that does not finish ends the whole benchmark, so no timing is taken from
    // a start that went wrong.
    auto p = std::make_unique<vx::Program>(dir);
    if (!p->startUp())
        qFatal("start-up refused in %s", qPrintable(dir));
    // A message box would mean the start-up did not do its normal work.
    for (const vx::msgtest::Call& c : vx::msgtest::calls())
        qFatal("start-up showed \"%s\": %s", qPrintable(c.title), qPrintable(c.text));
    // The loop below polls in slices of at most 5 ms without sleeping, because startupCase times
    // this function and a sleep would be counted as start-up. The 10 second limit keeps a start
    // that never finishes from hanging the run.
    QWidget* w = p->main;
    QElapsedTimer t;
    t.start();
    // Shown, painted, and the start-up copy made after the paint.
    while ((!w->windowHandle() || !w->windowHandle()->isExposed() || !p->startUpFinished()) &&
           t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Handles what is still queued when the loop ends, so that this work belongs to the start
    // being measured and not to whatever runs next.
    QCoreApplication::processEvents();
    if (!p->startUpFinished())
        qFatal("the start-up did not finish in %s", qPrintable(dir));
    return p;
}

// Leaves the caller's pointer null, which startupCase tests before it closes a program again.
// shutDown has to come first, while the object still exists.
void stopProgram(std::unique_ptr<vx::Program>& p) {
    p->shutDown();
    p.reset();
    // processEvents by itself does not destroy objects handed to deleteLater when no event loop is
    // running, so their delete events are sent explicitly. Otherwise windows of one run could live
    // on into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

Row startupCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("startup"));
    writeHousehold(dir, h);
    std::unique_ptr<vx::Program> p;
    // Prepares both sides. Before a baseline run it closes the program that the timed start has
    // just left in p, so SQLite does not compete with a live window; before a timed start p is
    // therefore empty, and the assignment there destroys no old program within the timing.
    auto noIndexes = [&] {
        // The previous run's window closes (and frees the data directory)
        // outside the timing.
        if (p)
            stopProgram(p);
        // A start-up writes the index files and makes a backup. If they were left in place, runs
        // after the first would load indexes instead of rebuilding them and would not begin from
        // the same folder.
        must(vx::ClaimStore(dir).deleteIndexFiles(), "remove indexes");
        must(vx::fileops::remove(at(dir, vx::files::Backup)), "remove backup");
    };
    // The first start-up of a process loads fonts and styles; it is not
    // timed.
    noIndexes();
    p = startProgram(dir);
    saveShot(p->main, QStringLiteral("startup.png"));
    int rows = 0;
    const auto m = alternate(
        reps(o, 9), noIndexes, [&] { p = startProgram(dir); },
        [&] { rows = sqliteImportAndIndex(dir, QStringLiteral(":memory:")); });
    // Checks that the baseline did the full work: `rows` holds the count from its last run, and a
    // short import would make SQLite look faster than it is.
    if (rows != int(h.claims.size()))
        qFatal("the database holds %d claims", rows);
    // The window of the last run is closed outside the timing.
    if (p)
        stopProgram(p);
    // The target is 1 and the closing `true` goes with the strict comparison named in the note:
    // equal times do not count as faster.
    return timeRow(QStringLiteral("start-up, no index files"), m, 1,
                   QStringLiteral("Program + FrmMain built, lists, window shown and "
                                  "painted, then the start-up backup and the rebuild (offscreen, "
                                  "first start of the process not timed) vs SQLite in memory: read "
                                  "the claim file, import the "
                                  "claims in one transaction, three CREATE INDEX; must be "
                                  "faster (ratio < 1)"),
                   true);
}

Row addCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("add"));
    // A copy, because h is shared by all the cases and must stay whole. Without its last claim it
    // holds 32766, which leaves room for one more below the limit.
    Household fewer = h;
    fewer.claims.pop_back();
    writeHousehold(dir, fewer);
    // The index files must exist before the snapshot is taken, since the snapshot reads them.
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    Snapshot snap;
    snap.take(dir, {vx::files::Claims, vx::files::DateIndex, vx::files::NameIndex,
                    vx::files::ProviderIndex});
    const vx::ClaimRecord extra = extraClaim(h);
    // Declared outside the lambdas because the preparation builds the store and the timed part
    // uses it.
    std::unique_ptr<vx::ClaimStore> addStore;
    const auto m = alternate(
        reps(o, 15),
        [&] {
            // The files go back first and the store is made after them. A store kept from the run
            // before would still hold the added claim, 32767 in all, and would no longer match the
            // restored files.
            snap.restore();
            // As in the program, the store has loaded the claims at start-up.
            addStore = std::make_unique<vx::ClaimStore>(dir);
            // Loading here keeps the reading of the claim file out of our time; the floor reads
            // the file within its own time.
            must(addStore->load(), "load");
        },
        [&] { must(addStore->addClaim(extra).status, "addClaim"); }, [&] { addFloor(dir); });
    return timeRow(QStringLiteral("add one claim to 32766"), m, 2,
                   QStringLiteral("ClaimStore::addClaim on a store that has loaded the claims, as "
                                  "at start-up, vs reading the claim file once, "
                                  "appending one record (write + fsync) and writing three index "
                                  "files (scratch+fsync+rename+directory fsync)"));
}

Row deleteCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("delete"));
    writeHousehold(dir, h);
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    Snapshot snap;
    snap.take(dir, {vx::files::Claims, vx::files::DateIndex, vx::files::NameIndex,
                    vx::files::ProviderIndex});
    const auto m = alternate(
        reps(o, 15), [&] { snap.restore(); },
        [&] {
            // Built inside the timed part, unlike in addCase, so reading the claims counts for the
            // store just as reading the claim file counts for the floor.
            vx::ClaimStore store(dir);
            must(store.deleteClaim(1).status, "deleteClaim");
        },
        [&] { deleteFloor(dir); });
    return timeRow(QStringLiteral("delete claim 1 of 32767"), m, 2,
                   QStringLiteral("ClaimStore::deleteClaim(1) vs reading the claim file once and "
                                  "rewriting it and the three index files once each, all through "
                                  "the store's replace"));
}

// Compares the store with itself: two folders hold the same household and just one of them has
// details, so the ratio shows what the details add to a delete.
Row deleteDetailsCase(const Options& o, const QString& root, const Household& h) {
    const QString plain = caseDir(root, QStringLiteral("delete-plain"));
    const QString detailed = caseDir(root, QStringLiteral("delete-details"));
    for (const QString& dir : {plain, detailed}) {
        writeHousehold(dir, h);
        must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    }
    writeHouseholdDetails(detailed, h);
    // The snapshot of the detailed folder includes the details file, because the delete changes
    // that as well; the plain folder has none to save.
    Snapshot a, b;
    a.take(detailed, {vx::files::Claims, vx::files::DateIndex, vx::files::NameIndex,
                      vx::files::ProviderIndex, vx::files::Details});
    b.take(plain, {vx::files::Claims, vx::files::DateIndex, vx::files::NameIndex,
                   vx::files::ProviderIndex});
    // As in the program, the details were opened at start-up.
    std::unique_ptr<vx::ClaimStore> store;
    const auto m = alternate(
        reps(o, 15),
        [&] {
            // Both folders are restored before each run, whichever side comes next, so the
            // flushing load ahead of a run is the same for both.
            a.restore();
            b.restore();
            // Made after the restore: a rename over an open file leaves old handles on the old
            // contents, so a store from the run before would not see the restored details.
            store = std::make_unique<vx::ClaimStore>(detailed);
            must(store->openDetails(), "open details");
        },
        [&] { must(store->deleteClaim(1).status, "deleteClaim"); },
        [&] {
            vx::ClaimStore plainStore(plain);
            must(plainStore.deleteClaim(1).status, "deleteClaim");
        });
    return timeRow(QStringLiteral("delete claim 1 of 32767, with details"), m, 1.5,
                   QStringLiteral("ClaimStore::deleteClaim(1) with vorantix.db holding details "
                                  "for every claim (opened as at start-up; claim 1's details go "
                                  "with it, the pairing follows) vs the same without details"));
}

#if __has_include("reports/gui_report_text_view.h")
// Times a whole report, from the request to the first painted screen, against a text editor given
// the same text. A first report outside the timing supplies the text, font and size that the
// editor needs.
Row reportCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("report"));
    writeHousehold(dir, h);
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    auto p = startProgram(dir);
    // Every claim lies in the report range.
    p->main->TxtDate[0]->setText(QStringLiteral("1/1/1990"));
    p->main->TxtDate[1]->setText(QStringLiteral("12/31/2025"));
    // Called directly once both fields are filled, so that the program takes up the two dates
    // together before a report is requested.
    p->onReportDatesEdited();

    // May be called with no list open. The delete events are sent here so that the closed window
    // is gone before the next timing starts.
    auto closeList = [&] {
        if (p->list)
            p->list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    // Serves both as the untimed first report and as the timed one. A message box or a missing
    // list ends the benchmark, because the time of a report that was not shown would mean nothing.
    auto showReport = [&] {
        p->requestReport(vx::ReportKind::AllRecords);
        for (const vx::msgtest::Call& c : vx::msgtest::calls())
            qFatal("report showed \"%s\": %s", qPrintable(c.title), qPrintable(c.text));
        if (!p->list)
            qFatal("no list window");
        paintNow(p->list);
    };
    // The first report of the process loads the fixed-pitch font; not timed.
    showReport();
    saveShot(p->list, QStringLiteral("report.png"));
    // Taken while the list is open, since closeList below does away with the window that holds the
    // text. The baseline then lays out exactly the text the report produced.
    const QString text = p->list->Text3->text();
    const QFont font = p->list->Text3->font();
    const QSize size = p->list->Text3->size();
    const int lines = p->list->Text3->lineCount();
    closeList();

    std::unique_ptr<QPlainTextEdit> edit;
    // The editor is built, shown and painted empty before the timing, so the baseline is charged
    // just for setting and painting the text. Assigning the new one destroys the editor of the run
    // before.
    auto freshEdit = [&] {
        edit = std::make_unique<QPlainTextEdit>();
        edit->setFont(font);
        edit->resize(size);
        edit->setReadOnly(true);
        edit->show();
        paintNow(edit.get());
    };
    // One untimed round for the editor too, as the first report was for our side.
    freshEdit();
    edit->setPlainText(text);
    paintNow(edit.get());

    const auto m = alternate(
        reps(o, 9),
        [&] {
            closeList();
            freshEdit();
        },
        showReport,
        [&] {
            edit->setPlainText(text);
            paintNow(edit.get());
        });
    // The list is closed and the editor destroyed before the program stops, so stopProgram does
    // not have to deal with a report window.
    closeList();
    edit.reset();
    stopProgram(p);
    // A target of 0.25 means that the report may take at most a quarter of the editor's time.
    return timeRow(QStringLiteral("kind 2 report, all claims"), m, 0.25,
                   QStringLiteral("report model, text, FrmList filled, shown and its first screen "
                                  "painted (%1 lines, %2 characters) vs QPlainTextEdit::"
                                  "setPlainText of the same text in a shown editor of the same "
                                  "size and font, painted")
                       .arg(lines)
                       .arg(text.size()));
}
#else
// Built when the report headers are absent, so that the case table in main needs no condition of
// its own. `pass` stays unset, and the row is therefore listed but not counted as measured.
Row reportCase(const Options&, const QString&, const Household&) {
    Row r;
    r.name = QStringLiteral("kind 2 report, all claims");
    r.unit = QStringLiteral("ms");
    r.target = QStringLiteral("<= 0.25");
    r.note = QStringLiteral("not yet available: the report model and FrmList are not on this "
                            "branch yet");
    return r;
}
#endif

// ---- memory, each in a fresh child process ----

// A figure of /proc/self/status in KiB: "VmHWM" (peak resident memory),
// "RssAnon" (heap and other private memory), "RssFile" (pages of mapped
// files: program and library code, fonts).
qint64 statusKiB(const QByteArray& key) {
    // A line reads like "VmHWM:", blanks, "12345 kB": the key and colon are cut off, the rest is
    // trimmed and the first word gives 12345. The colon in the test keeps a key from matching a
    // longer name. A key that is not there gives -1.
    QByteArray status;
    must(vx::fileops::readAll(QStringLiteral("/proc/self/status"), status), "status");
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
qint64 peakKiB() {
    // A peak does not fall when memory is freed, so a figure taken in the benchmark itself would
    // include the earlier cases. That is why each figure comes from a child process.
    return statusKiB("VmHWM");
}
// " anon file" of this moment, appended to a child's line.
QByteArray residentParts() {
    // The leading blank lets the callers append this straight after their own numbers; the reader
    // then splits the line on blanks.
    return ' ' + QByteArray::number(statusKiB("RssAnon")) + ' ' +
           QByteArray::number(statusKiB("RssFile"));
}

// Runs this program again with the arguments and returns what it prints.
QByteArray runChild(const QStringList& args) {
    // fds[0] is the reading end and fds[1] the writing end; the child puts the writing end in
    // place of its standard output.
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe failed");
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        qFatal("fork failed");
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        // Holds the bytes that argv points into, so it must stay unchanged until execv has
        // replaced the process. The program name takes position 0, which puts "--child" at
        // position 1, where main looks for it.
        std::vector<QByteArray> own;
        own.push_back(QByteArrayLiteral("vorantix-bench"));
        for (const QString& a : args)
            own.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : own)
            argv.push_back(a.data());
        // execv needs a null pointer at the end of the list. It returns only on failure; _exit
        // then ends the child with 127 without running the exit handlers inherited from the
        // parent, and the parent sees a failed child.
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    QByteArray out;
    char buf[4096];
    // Reads until the child closes its end. The parent has closed its own copy of the writing end
    // just above; with that still open, read would wait for ever instead of reporting the end.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    ::close(fds[0]);
    // Waiting comes after the reading: a child that filled the pipe would block on its output and
    // never exit if the parent waited first.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal counts as failure as well as a non-zero code, so an abort from qFatal in
    // the child stops the benchmark here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("child %s failed", qPrintable(args.join(QLatin1Char(' '))));
    // Drops the line end, so that the last field is a bare number once the caller splits the line.
    return out.trimmed();
}

// --child memory-ours DIR: start the program on DIR, print "kib width height".
int childMemoryOurs(const QString& dir) {
    auto p = startProgram(dir);
    const QSize size = p->main->size();
    const qint64 kib = peakKiB();
    // Prints five fields, for example "153600 900 600 81920 61440": peak, width, height, private
    // and file-mapped memory. memoryCase picks them by position, so the order must not change on
    // one side alone.
    std::printf("%lld %d %d%s\n", static_cast<long long>(kib), size.width(), size.height(),
                residentParts().constData());
    // Comes after the figures are printed, so that they describe the running program and not its
    // shutdown.
    stopProgram(p);
    return 0;
}

// --child memory-bare W H [TEXT]: a bare window of that size (with TEXT in
// one label), print "kib".
int childMemoryBare(int w, int h, const QString& text) {
    // Runs through the same main as the program's child, with the same QApplication set-up, so the
    // difference between the two is what the program itself adds.
    QWidget bare;
    bare.resize(w, h);
    // The label belongs to the window and is deleted with it. Drawing text makes Qt load a font,
    // which the empty window can do without; memoryCase therefore reports the two apart.
    if (!text.isEmpty())
        (new QLabel(text, &bare))->move(20, 20);
    bare.show();
    QElapsedTimer t;
    t.start();
    while ((!bare.windowHandle() || !bare.windowHandle()->isExposed()) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    std::printf("%lld%s\n", static_cast<long long>(peakKiB()), residentParts().constData());
    return 0;
}

Row memoryCase(const Options& o, const QString& root, const Household& h) {
    const QString dir = caseDir(root, QStringLiteral("memory"));
    writeHousehold(dir, h);
    qint64 fileBytes = 0;
    must(vx::fileops::size(at(dir, vx::files::Claims), fileBytes), "size");
    const int n = reps(o, 3);

    // Start-up both ways: with the index files (load) and without (rebuild).
    std::vector<double> withIndex, rebuild, bare, label;
    // Where the memory is at the end of the start-up with index files.
    std::vector<double> oursAnon, rebuildAnon, oursFile, bareAnon, bareFile, labelAnon;
    // Reported by the program's child and passed on to the bare windows, so that both kinds of
    // window have the same area to paint.
    int w = 0, hgt = 0;
    for (int i = 0; i < n; ++i) {
        // The order of the children matters: with the index files gone the first start-up has to
        // rebuild, and the files it writes are what the second one loads.
        must(vx::ClaimStore(dir).deleteIndexFiles(), "remove indexes");
        QList<QByteArray> f =
            runChild({QStringLiteral("--child"), QStringLiteral("memory-ours"), dir}).split(' ');
        rebuild.push_back(f.value(0).toDouble());
        rebuildAnon.push_back(f.value(3).toDouble());
        w = f.value(1).toInt();
        hgt = f.value(2).toInt();
        // That start-up wrote the index files; this one loads them.
        f = runChild({QStringLiteral("--child"), QStringLiteral("memory-ours"), dir}).split(' ');
        withIndex.push_back(f.value(0).toDouble());
        oursAnon.push_back(f.value(3).toDouble());
        oursFile.push_back(f.value(4).toDouble());
        f = runChild({QStringLiteral("--child"), QStringLiteral("memory-bare"), QString::number(w),
                      QString::number(hgt)})
                .split(' ');
        // The bare window prints no size, so its private and file-mapped figures are fields 1 and
        // 2, not 3 and 4 as for the program.
        bare.push_back(f.value(0).toDouble());
        bareAnon.push_back(f.value(1).toDouble());
        bareFile.push_back(f.value(2).toDouble());
        f = runChild({QStringLiteral("--child"), QStringLiteral("memory-bare"), QString::number(w),
                      QString::number(hgt), QStringLiteral("VORANTIX")})
                .split(' ');
        label.push_back(f.value(0).toDouble());
        labelAnon.push_back(f.value(1).toDouble());
    }
    // Held to the private memory (the heap, the claims) the program adds to
    // a bare window; the pages of mapped files (Qt's and the program's code,
    // the fonts) are shared with every other Qt program and shown in the
    // note.
    const double kibFile = double(fileBytes) / 1024;
    // The worse of the two start-ups is held to the target, so a saving in one cannot hide growth
    // in the other.
    const double oursAnonKiB = qMax(median(oursAnon), median(rebuildAnon));
    const double bareAnonKiB = median(bareAnon);
    const double bareKiB = median(bare);
    Row r;
    r.name = QStringLiteral("private memory, 32767 + main window");
    r.unit = QStringLiteral("MiB");
    r.ours = oursAnonKiB / 1024;
    r.baseline = (bareAnonKiB + kibFile) / 1024;
    // Not ours / baseline: the bare window is taken off first. With 29000 KiB for ours, 20000 for
    // the window and a claim file of 6400, the ratio is 9000 / 6400 = 1.41 and passes, while the
    // baseline column shows 26400 / 1024 = 25.8 MiB.
    r.ratio = (oursAnonKiB - bareAnonKiB) / kibFile;
    r.target = QStringLiteral("<= 1.5");
    r.pass = *r.ratio <= 1.5;
    // Each arg() call fills the lowest numbered marker left, so the calls below must keep the
    // order %1 to %14; a new figure in the middle means renumbering the text.
    r.note = QStringLiteral("private resident memory (RssAnon: the heap, the claims) of fresh "
                            "child processes at the end of the start-up; ours = the larger of "
                            "start-up with index files (%1 MiB) and without (rebuild, %2 MiB); "
                            "baseline = bare %3x%4 QWidget (%5 MiB) + claim file (%6 MiB); ratio "
                            "= (ours - bare window) / claim file size; the bare window with one "
                            "label: %7 MiB private; peak resident memory (VmHWM, with the pages "
                            "of mapped files), ours with index files / without / bare window / "
                            "with one label: %8 / %9 / %10 / %11 MiB, (ours - bare window) / "
                            "claim file %12; mapped files at the end of the start-up with index "
                            "files, ours / bare window: %13 / %14 MiB")
                 .arg(median(oursAnon) / 1024, 0, 'f', 1)
                 .arg(median(rebuildAnon) / 1024, 0, 'f', 1)
                 .arg(w)
                 .arg(hgt)
                 .arg(bareAnonKiB / 1024, 0, 'f', 1)
                 .arg(kibFile / 1024, 0, 'f', 1)
                 .arg(median(labelAnon) / 1024, 0, 'f', 1)
                 .arg(median(withIndex) / 1024, 0, 'f', 1)
                 .arg(median(rebuild) / 1024, 0, 'f', 1)
                 .arg(bareKiB / 1024, 0, 'f', 1)
                 .arg(median(label) / 1024, 0, 'f', 1)
                 .arg((qMax(median(withIndex), median(rebuild)) - bareKiB) / kibFile, 0, 'f', 2)
                 .arg(median(oursFile) / 1024, 0, 'f', 1)
                 .arg(median(bareFile) / 1024, 0, 'f', 1);
    return r;
}

} // namespace

// Qt's offscreen platform reports every window's size hints it cannot pass
// on; that is noise here.
void quietHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    // Filters by wording, whatever the severity. Everything else goes to stderr, which keeps it
    // out of the table and out of the line that runChild reads from a child. After a qFatal
    // message has been printed here, Qt still ends the process.
    if (msg.contains(QLatin1String("propagateSizeHints")) ||
        msg.contains(QLatin1String("does not support raise()")) ||
        msg.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}

int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    // Has to be set before QApplication is constructed, which is when the platform is chosen. A
    // value already in the environment wins, so the windows can be timed on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorantix-bench"));
    // Set before any household or program is made, and in the children too, because they pass
    // through here as well.
    vx::clock::setFixedToday(BenchToday);
    // Has message boxes recorded instead of shown; startProgram and reportCase read the record to
    // find out whether one came up.
    vx::msgtest::install();
    // The benchmark lives a folder below the programs and their module.
    vx::documents_engine::useModuleFile(QStringLiteral(VORANTIX_DOCUMENTS_MODULE_PATH));

    const QStringList args = QApplication::arguments();
    // Handled before the option parser, which does not know --child and would end the process with
    // an error. The number of arguments must fit the mode; otherwise the code below returns 2.
    if (args.size() >= 3 && args[1] == QLatin1String("--child")) {
        if (args[2] == QLatin1String("memory-ours") && args.size() == 4)
            return childMemoryOurs(args[3]);
        // TEXT is optional: value(5) gives an empty string when there are just five arguments, and
        // the window then gets no label.
        if (args[2] == QLatin1String("memory-bare") && (args.size() == 5 || args.size() == 6))
            return childMemoryBare(args[3].toInt(), args[4].toInt(), args.value(5));
        if (args[2] == QLatin1String("make-data") && args.size() == 4) {
            // The benchmark's household in a folder, for profiling by hand.
            QDir().mkpath(args[3]);
            // The same count and generator as the household used by the cases; this folder is the
            // caller's and is not removed afterwards.
            writeHousehold(args[3], makeHousehold(FullCount));
            return 0;
        }
        std::fprintf(stderr, "vorantix-bench: unknown child mode\n");
        return 2;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VORANTIX benchmark"));
    parser.addHelpOption();
    QCommandLineOption jsonOpt(QStringLiteral("json"), QStringLiteral("Write the rows as JSON."),
                               QStringLiteral("FILE"));
    QCommandLineOption onlyOpt(
        QStringLiteral("only"),
        QStringLiteral("Run only these cases (rebuild, rebuild2000, "
                       "startup, add, delete, delete-details, report, summary, followup, "
                       "followup-details, tax, import, "
                       "memory, process-household, process-noindex, process-empty, "
                       "process-details, attach, tax-package)."),
        QStringLiteral("NAMES"));
    QCommandLineOption quickOpt(QStringLiteral("quick"), QStringLiteral("Fewer repetitions."));
    parser.addOption(jsonOpt);
    parser.addOption(onlyOpt);
    parser.addOption(quickOpt);
    // Does not return for --help or an unknown option: it prints its text and ends the process.
    parser.process(app);
    Options o;
    o.quick = parser.isSet(quickOpt);
    o.json = parser.value(jsonOpt);
    // Empty parts are dropped, so "add,,tax," selects add and tax.
    if (parser.isSet(onlyOpt))
        o.only = parser.value(onlyOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);

    // Qt replaces the X's with a unique ending and removes the folder with all its contents when
    // tmp is destroyed at the end of main.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vorantix-bench-XXXXXX"));
    if (!tmp.isValid())
        qFatal("no temporary directory");
    // Made once and lent to the cases by reference; a case that needs different claims works on a
    // copy, as addCase does.
    const Household h = makeHousehold(FullCount);

    std::printf("vorantix-bench: %d claims (%d family members, %d providers), %u cores, "
                "Qt %s, data in %s\n",
                int(h.claims.size()), int(h.names.size()), int(h.providers.size()),
                std::thread::hardware_concurrency(), qVersion(), qPrintable(tmp.path()));
    std::printf("medians of repeated runs%s; each timed run alternates with its baseline\n",
                o.quick ? " (--quick: fewer repetitions)" : "");
    std::fflush(stdout);

    // Started after the household has been made, so the whole-run time at the end does not include
    // that.
    QElapsedTimer total;
    total.start();
    std::vector<Row> rows;
    // `key` is what --only matches and what the progress line shows. The functions capture o, root
    // and h by reference, so the table must not outlive them.
    struct Case {
        const char* key;
        std::function<Row()> run;
    };
    const QString root = tmp.path();
    // Runs in this order, which is also the order of the rows. The help text of --only lists the
    // keys by hand, so a new case has to be added there as well.
    const std::vector<Case> cases = {
        {"rebuild", [&] { return rebuildCase(o, root, h); }},
        {"rebuild2000", [&] { return smallRebuildCase(o, root); }},
        {"startup", [&] { return startupCase(o, root, h); }},
        {"add", [&] { return addCase(o, root, h); }},
        {"delete", [&] { return deleteCase(o, root, h); }},
        {"delete-details", [&] { return deleteDetailsCase(o, root, h); }},
        {"report", [&] { return reportCase(o, root, h); }},
        {"summary", [&] { return yearSummaryCase(o.quick, root, h); }},
        {"followup",
         [&] { return followUpCase(caseDir(root, QStringLiteral("followup")), h, reps(o, 9)); }},
        {"followup-details",
         [&] {
             return followUpCase(caseDir(root, QStringLiteral("followup-details")), h, reps(o, 9),
                                 true);
         }},
        {"tax", [&] { return taxYearCase(caseDir(root, QStringLiteral("tax")), h, reps(o, 9)); }},
        {"import", [&] { return importCase(root, reps(o, 7)); }},
        {"memory", [&] { return memoryCase(o, root, h); }},
        {"process-household",
         [&] { return processStartupCase(ProcessStart::Household, reps(o, 41), root, h); }},
        {"process-noindex",
         [&] {
             return processStartupCase(ProcessStart::HouseholdNoIndexes, reps(o, 41), root, h);
         }},
        {"process-empty",
         [&] { return processStartupCase(ProcessStart::EmptyFolder, reps(o, 41), root, h); }},
        {"process-details", [&] { return processDetailsStartupCase(reps(o, 15), root, h); }},
        {"attach", [&] { return attachCase(caseDir(root, QStringLiteral("attach")), reps(o, 9)); }},
        {"tax-package",
         [&] { return taxPackageCase(caseDir(root, QStringLiteral("tax-package")), reps(o, 7)); }},
    };
    for (const Case& c : cases) {
        if (!wanted(o, QString::fromLatin1(c.key)))
            continue;
        // Covers the whole case, including writing its data and the untimed preparations, so the
        // seconds shown are far more than the medians in the row.
        QElapsedTimer t;
        t.start();
        rows.push_back(c.run());
        std::printf("  %-12s done in %.1f s\n", c.key, double(t.elapsed()) / 1000);
        // Output to a file or pipe is held back in a buffer; flushing after each case lets the
        // progress be followed during a long run.
        std::fflush(stdout);
    }
    printTable(rows);
    int met = 0, measured = 0;
    for (const Row& r : rows)
        if (r.pass) {
            // `pass` has three states: unset is not counted at all, false counts as measured and
            // true as measured and met. Three rows with true, false and unset give "1 of 2
            // measured (3 rows)".
            ++measured;
            met += *r.pass ? 1 : 0;
        }
    std::printf("\ntargets met: %d of %d measured (%d rows); whole run %.1f s\n", met, measured,
                int(rows.size()), double(total.elapsed()) / 1000);
    // Only a failure to write the JSON file gives exit code 1 here. Missed targets still end with
    // 0, so a script has to read them from the rows.
    if (!o.json.isEmpty() && !writeJson(o.json, rows))
        return 1;
    return 0;
}
