// Start-up, exit, backup and restore of the program, driven through the main
// window on a fresh data directory.
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/backup.h"

#include "store/records.h"
#include "store/settings_file.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// Tests pass number 0 for claims handed to addClaim(), and the record's own number for claims
// written straight into a file or saved over an existing one.
ClaimRecord claim(int number, const char* name, const char* date, const char* provider) {
    return vxtest::makeClaim({.name = name, .date = date, .provider = provider, .number = number});
}

// Builds the bytes of an index file: two bytes for each record number, low byte first, with no
// header. {2, 3, 1} becomes 02 00 03 00 01 00, and 258 would become 02 01. Numbers above 65535
// lose their upper bits.
QByteArray index(std::initializer_list<int> numbers) {
    QByteArray out;
    for (int n : numbers) {
        out.append(char(n & 0xff));
        out.append(char((n >> 8) & 0xff));
    }
    return out;
}

// Three claims whose date, name and provider orders all differ:
// date 2, 3, 1; name 2, 1, 3; provider 3, 2, 1.
QByteArray threeClaims() {
    // The records follow each other without a header, so claim n starts at (n - 1) *
    // ClaimRecord::Size. The explicit length copies a record whole, even past a zero byte.
    QByteArray out;
    for (const ClaimRecord& c :
         {claim(1, "Bob", "03-01-2025", "Zeta Clinic"), claim(2, "Ann", "01-15-2025", "Mid Care"),
          claim(3, "Cal", "02-10-2025", "Alpha Lab")})
        out.append(c.data(), ClaimRecord::Size);
    return out;
}
// By date the claims run 15 January, 10 February, 1 March; by name Ann, Bob, Cal; by provider
// Alpha, Mid, Zeta. None of these is 1, 2, 3, so an index left in file order can be told from a
// rebuilt one.
const QByteArray DateOrder = index({2, 3, 1});
const QByteArray NameOrder = index({2, 1, 3});
const QByteArray ProviderOrder = index({3, 2, 1});

// Every file of a directory with its bytes.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    // Hidden files count too, while subdirectories are left out. Comparing two snapshots therefore
    // finds a file that was added, removed or altered, but not a folder.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir + QLatin1Char('/') + name));
    return files;
}

// The numbers come out in ascending order, so the result can be compared with a plain list. A
// label counts as visible only while the window itself is shown.
QList<int> visibleCues(const FrmMain& w) {
    QList<int> shown;
    for (int i = 0; i < 11; ++i)
        if (w.LblCue[size_t(i)]->isVisible())
            shown.append(i);
    return shown;
}

} // namespace

// Most tests lay down data files, call start(), act through the window or the store, and compare
// the files byte for byte. Start-up has two stages: startUp() shows the window, and the backup
// copy and the tables follow once it has been painted, which startUpFinished() reports. Tests of
// the time in between call start(false) and must not run the event loop before their first checks.
// Message boxes are recorded by msgtest, and answers have to be queued before the action that
// asks. The fault tests make a chosen file-system call fail and reset the faults before going on.
class TestProgramShell : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void firstStartInEmptyDirectory();
    void missingIndexRebuildsAllThree_data();
    void missingIndexRebuildsAllThree();
    void sortButtonCyclesBackToDate();
    void hiddenCuesStillHide();
    void cueMenuRewritesSettings();
    void updateWithNoClaimsOpensNothing();

    void restoreAfterAddingClaims();
    void restoreAnsweredNoChangesNothing();
    void restoreTwiceEqualsOnce();
    void staleBackupReplacedAtStart();
    void noClaimFileKeepsRestoreDisabled();
    void failedRestoreLeavesFilesAsTheyWere();
    void restoreNeverLeavesClaimFileMissing();

    void backupNeverMovesClaimFile();
    void failedBackupAtStartUp();
    void copyMadeAfterTheFirstPaint();
    void firstChangeWaitsForTheCopy_data();
    void firstChangeWaitsForTheCopy();
    void closedBeforeThePaintMakesNoCopy();
    void firstStartWritesItsFilesAfterThePaint();

    void secondCopyRefused();
    void staleLockTakenOver();
    void unusableLockFileRefused();
    void linkedClaimFileRefusedAtStart();
    void closeDeletesBackupAndQuitsHelp();

  private:
    QString path(const char* name) const {
        return dataPath(dir->path(), QString::fromLatin1(name));
    }
    // The indexes agree with the claims, so start-up has no reason to rebuild them and the files
    // stay as written here.
    void writeThreeClaims() {
        writeFile(path(files::Claims), threeClaims());
        writeFile(path(files::DateIndex), DateOrder);
        writeFile(path(files::NameIndex), NameOrder);
        writeFile(path(files::ProviderIndex), ProviderOrder);
    }
    // The program started, by default until its window has been painted
    // and the start-up finished, as a user sees it before the first click.
    std::unique_ptr<Program> start(bool untilPainted = true) {
        // Returns null when start-up is refused or does not finish within the default timeout of
        // qWaitFor(). The program is then destroyed on return. The recorded message boxes remain
        // for the test to examine.
        auto p = std::make_unique<Program>(dir->path());
        if (!p->startUp())
            return nullptr;
        // Waiting runs the event loop, which lets the paint and the work behind it happen. With
        // untilPainted false neither has had a chance to run yet.
        if (untilPainted && !QTest::qWaitFor([&] { return p->startUpFinished(); }))
            return nullptr;
        return p;
    }
    std::unique_ptr<QTemporaryDir> dir;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

// No program is started here, because the tests first put their own files into the directory.
void TestProgramShell::init() {
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The programs are locals of the test functions, so they are already gone when the directory is
// removed.
void TestProgramShell::cleanup() {
    setup_.reset();
    dir.reset();
}

void TestProgramShell::firstStartInEmptyDirectory() {
    auto p = start();
    QVERIFY(p);
    FrmMain& w = *p->main;
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), QPoint(0, 0));
    for (const char* name :
         {files::Claims, files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        // All four files have to exist although there is nothing to put in them: an empty claim
        // file goes with three empty indexes.
        QVERIFY2(fileops::exists(path(name)), name);
        QCOMPARE(readFile(path(name)).size(), 0);
    }
    // There was no claim file to copy at start-up, so there is no backup and nothing to restore.
    QVERIFY(!fileops::exists(path(files::Backup)));
    QVERIFY(!w.mnuRestore->isEnabled());
    QCOMPARE(p->sortOrder(), SortOrder::Date);
    QCOMPARE(w.LblSort->text(), QStringLiteral("DATE"));
    QCOMPARE(p->store().claimCount(), 0);
    // Report dates: 1 January of this year to today, as typed short dates.
    QCOMPARE(w.TxtDate[0]->text(), QStringLiteral("1/1/26"));
    // Short dates carry no leading zeros and a two-digit year; the fixed day of the setup, 15
    // March 2026, reads 3/15/26.
    QCOMPARE(w.TxtDate[1]->text(), QStringLiteral("3/15/26"));
    QCOMPARE(p->report.startDate, QStringLiteral("1/1/26"));
    QCOMPARE(p->report.endDate, QStringLiteral("3/15/26"));
    // The first start shows the cues.
    QVERIFY(w.mnuCuesOn->isChecked());
    QVERIFY(!w.mnuCuesOff->isChecked());
    QVERIFY(msgtest::calls().isEmpty());
    // Having cues switched on does not display one; that takes the pointer moving over a button.
    QVERIFY(visibleCues(w).isEmpty());
}

void TestProgramShell::missingIndexRebuildsAllThree_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("name.idx") << QStringLiteral("name.idx");
    QTest::newRow("date.idx") << QStringLiteral("date.idx");
    QTest::newRow("prov.idx") << QStringLiteral("prov.idx");
    // The control row: no index is deleted, so the stale orders must survive the start.
    QTest::newRow("none") << QString();
}

void TestProgramShell::missingIndexRebuildsAllThree() {
    QFETCH(QString, missing);
    writeFile(path(files::Claims), threeClaims());
    // Valid orders of three claims, but not the orders their keys give: only
    // a rebuild replaces them.
    const QByteArray stale = index({1, 2, 3});
    for (const char* name : {files::DateIndex, files::NameIndex, files::ProviderIndex})
        writeFile(path(name), stale);
    if (!missing.isEmpty())
        QVERIFY(fileops::remove(dataPath(dir->path(), missing)));

    auto p = start();
    QVERIFY(p);
    QCOMPARE(p->store().claimCount(), 3);
    if (missing.isEmpty()) {
        // Indexes that are all present are taken as they are, even in the wrong order: the first
        // date entry stays claim 1, although claim 2 has the earliest date.
        for (const char* name : {files::DateIndex, files::NameIndex, files::ProviderIndex})
            QCOMPARE(readFile(path(name)), stale);
        QCOMPARE(p->store().DateOrderTable(1).recordNumber(), 1);
    } else {
        // One missing index is enough to have all three written again, including the two that were
        // there.
        QCOMPARE(readFile(path(files::DateIndex)), DateOrder);
        QCOMPARE(readFile(path(files::NameIndex)), NameOrder);
        QCOMPARE(readFile(path(files::ProviderIndex)), ProviderOrder);
        // The tables count from 1. Entry 1 by date is claim 2, of 15 January, and entry 1 by
        // provider is claim 3, of Alpha Lab.
        QCOMPARE(p->store().DateOrderTable(1).recordNumber(), 2);
        QCOMPARE(p->store().ProviderOrderTable(1).recordNumber(), 3);
    }
}

void TestProgramShell::sortButtonCyclesBackToDate() {
    auto p = start();
    QVERIFY(p);
    FrmMain& w = *p->main;
    // The texts expected after each click, beginning from DATE with order 0. The first click gives
    // order 1 and NAME; the fourth gives (3 + 1) % 4 = 0, which is DATE again.
    const QStringList expected = {QStringLiteral("NAME"), QStringLiteral("PROVIDER"),
                                  QStringLiteral("#"), QStringLiteral("DATE")};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(w.CmndSort, Qt::LeftButton);
        QCOMPARE(w.LblSort->text(), expected[i]);
        QCOMPARE(int(p->sortOrder()), (i + 1) % 4);
    }
}

void TestProgramShell::hiddenCuesStillHide() {
    auto p = start();
    QVERIFY(p);
    FrmMain& w = *p->main;
    // The window has to be on screen before simulated pointer moves can reach its buttons.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!p->cuesOff());

    // With cues shown: Names shows 9, Primary then shows 7 and hides 6 and 8.
    QTest::mouseMove(w.CmndNames);
    // Cue 9 stays up beside 7, because Primary hides its neighbours' cues and not the one of
    // Names.
    QTest::mouseMove(w.CmndPrimary);
    QCOMPARE(visibleCues(w), (QList<int>{7, 9}));
    w.mnuCuesOff->trigger();
    QVERIFY(p->cuesOff());
    // All hides 7 and 9 and shows nothing.
    QTest::mouseMove(w.CmndAll);
    QCOMPARE(visibleCues(w), QList<int>());

    w.mnuCuesOn->trigger();
    // The pointer still rests on All: it has to move to be noticed.
    QTest::mouseMove(w.CmndAll, QPoint(8, 8));
    QTest::mouseMove(w.CmndSecondary);
    QCOMPARE(visibleCues(w), (QList<int>{6, 8}));
    w.mnuCuesOff->trigger();
    // Primary hides 6 and 8 and shows nothing.
    QTest::mouseMove(w.CmndPrimary);
    QCOMPARE(visibleCues(w), QList<int>());
}

// The first line of the settings file holds the cue switch, 0 for shown and -1 for off. Both menu
// items write the whole file anew, so .05 turns into 0.05 and -.25 into -0.25 while the text lines
// stay the same.
void TestProgramShell::cueMenuRewritesSettings() {
    // Written the way another copy might have written it: the rewrite shows
    // in the numbers' texts.
    writeFile(path(files::Settings),
              QByteArray("0\r\nPublic, Ann B\r\n123-45-6789\r\n .05\r\n-.25\r\n"));
    auto p = start();
    QVERIFY(p);
    FrmMain& w = *p->main;
    QVERIFY(w.mnuCuesOn->isChecked());

    // The item is already checked, yet choosing it still writes the file and must not uncheck it.
    w.mnuCuesOn->trigger();
    QCOMPARE(readFile(path(files::Settings)),
             QByteArray("0\r\nPublic, Ann B\r\n123-45-6789\r\n0.05\r\n-0.25\r\n"));
    QVERIFY(w.mnuCuesOn->isChecked());
    QVERIFY(!w.mnuCuesOff->isChecked());

    w.mnuCuesOff->trigger();
    QCOMPARE(readFile(path(files::Settings)),
             QByteArray("-1\r\nPublic, Ann B\r\n123-45-6789\r\n0.05\r\n-0.25\r\n"));
    QVERIFY(!w.mnuCuesOn->isChecked());
    QVERIFY(w.mnuCuesOff->isChecked());
    QVERIFY(p->cuesOff());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::updateWithNoClaimsOpensNothing() {
    auto p = start();
    QVERIFY(p);
    // Counts the visible top-level widgets of the application, so a window of any kind opened by
    // the update would raise the number.
    const auto visibleWindows = [] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            n += t->isVisible() ? 1 : 0;
        return n;
    };
    const int before = visibleWindows();
    // The button and the menu item are both tried, and with no claims each has to do nothing,
    // without even a message.
    QTest::mouseClick(p->main->CmndUpdate, Qt::LeftButton);
    p->main->mnuUpdate->trigger();
    QCOMPARE(visibleWindows(), before);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::restoreAfterAddingClaims() {
    writeThreeClaims();
    auto p = start();
    QVERIFY(p);
    FrmMain& w = *p->main;
    QVERIFY(w.mnuRestore->isEnabled());
    // Taken after start-up has finished, so it already contains the backup that the restore will
    // read.
    const QMap<QString, QByteArray> atStart = snapshot(dir->path());
    QCOMPARE(readFile(path(files::Backup)), threeClaims());

    QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    QVERIFY(p->store().addClaim(claim(0, "Abe", "12-31-2024", "Beta")));
    QCOMPARE(p->store().claimCount(), 5);
    // Makes sure the additions reached the disk; otherwise the comparison after the restore would
    // prove nothing.
    QVERIFY(snapshot(dir->path()) != atStart);

    // What the window shows while the indexes are rebuilt.
    auto* surface = w.findChild<QLabel*>(QStringLiteral("SurfaceText"));
    QVERIFY(surface);
    QString shownText;
    QPoint shownAt;
    bool shownVisible = false;
    // The label is visible only during the rebuild, so its state has to be caught inside the hook.
    // The first busy call is kept; once shownText is filled, later calls are ignored. The hook
    // refers to locals of this test and is meant for the calls made within it.
    p->store().busyHook = [&](bool busy) {
        if (busy && shownText.isEmpty()) {
            shownText = surface->text();
            shownAt = surface->pos();
            shownVisible = surface->isVisible();
        }
    };
    // The box is answered from the queue while trigger() runs, so the answer has to be there
    // beforehand.
    msgtest::queueAnswer(Answer::Yes);
    w.mnuRestore->trigger();

    const QList<msgtest::Call> calls = msgtest::calls();
    // One box asks and one confirms; an error on the way would change the second.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].text,
             QStringLiteral(
                 "Selecting YES will remove database changes made this session, are you sure?"));
    QCOMPARE(calls[0].title, QStringLiteral("RESTORE DATABASE"));
    QCOMPARE(calls[0].buttons, Buttons::YesNo);
    QCOMPARE(calls[0].icon, Icon::Question);
    // Enter alone never throws the session's changes away.
    QCOMPARE(calls[0].defaultButton, DefaultButton::Second);
    QCOMPARE(calls[1].text, QStringLiteral("Database restored"));
    QCOMPARE(calls[1].title, QStringLiteral("INFORMATION"));
    QCOMPARE(calls[1].buttons, Buttons::Ok);
    QCOMPARE(calls[1].icon, Icon::Information);

    QCOMPARE(shownText, QStringLiteral("RESTORING DATABASE"));
    QVERIFY(shownVisible);
    QCOMPARE(shownAt, QPoint(twipsX(1000), twipsY(5500)));
    QVERIFY(!surface->isVisible());

    // Claim file, indexes and backup are byte for byte those of the start.
    QCOMPARE(snapshot(dir->path()), atStart);
    QCOMPARE(p->store().claimCount(), 3);
    // The tables in memory have to shrink with the file: from five claims back to three, in the
    // orders the files had at the start.
    QCOMPARE(p->store().tableSize(), 3);
    const int dateOrder[] = {2, 3, 1};
    const int nameOrder[] = {2, 1, 3};
    const int providerOrder[] = {3, 2, 1};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(p->store().DateOrderTable(i).recordNumber(), dateOrder[i - 1]);
        QCOMPARE(p->store().NameOrderTable(i).recordNumber(), nameOrder[i - 1]);
        QCOMPARE(p->store().ProviderOrderTable(i).recordNumber(), providerOrder[i - 1]);
    }
    // The backup is not used up by a restore, so the command stays available for the rest of the
    // session.
    QVERIFY(w.mnuRestore->isEnabled());
}

void TestProgramShell::restoreAnsweredNoChangesNothing() {
    writeThreeClaims();
    auto p = start();
    QVERIFY(p);
    QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    const QMap<QString, QByteArray> before = snapshot(dir->path());
    msgtest::queueAnswer(Answer::No);
    p->main->mnuRestore->trigger();
    // After No there is just the question: no confirmation and no error.
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(snapshot(dir->path()), before);
    QCOMPARE(p->store().claimCount(), 4);
}

// The second restore starts from files that already equal the backup. It has to succeed all the
// same, which also shows that the first one left the backup in place.
void TestProgramShell::restoreTwiceEqualsOnce() {
    writeThreeClaims();
    auto p = start();
    QVERIFY(p);
    QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    msgtest::queueAnswer(Answer::Yes);
    p->main->mnuRestore->trigger();
    const QMap<QString, QByteArray> once = snapshot(dir->path());
    msgtest::queueAnswer(Answer::Yes);
    p->main->mnuRestore->trigger();
    QCOMPARE(snapshot(dir->path()), once);
    QCOMPARE(p->store().claimCount(), 3);
    // Two boxes for each restore, so the confirmation of the second one is at position 3.
    QCOMPARE(msgtest::calls().size(), 4);
    QCOMPARE(msgtest::calls()[3].text, QStringLiteral("Database restored"));
}

void TestProgramShell::staleBackupReplacedAtStart() {
    writeThreeClaims();
    // Bytes that cannot be mistaken for the three claims, so the comparison after the start shows
    // that the file was replaced and not kept.
    writeFile(path(files::Backup), QByteArray(400, 'x'));
    auto p = start();
    QVERIFY(p);
    QCOMPARE(readFile(path(files::Backup)), threeClaims());
    QCOMPARE(readFile(path(files::Claims)), threeClaims());
    QVERIFY(!fileops::exists(path("backup.tmp")));
    QVERIFY(p->main->mnuRestore->isEnabled());
}

void TestProgramShell::noClaimFileKeepsRestoreDisabled() {
    // A backup left by an earlier run is thrown away even without a claim file.
    writeFile(path(files::Backup), threeClaims());
    auto p = start();
    QVERIFY(p);
    QVERIFY(!fileops::exists(path(files::Backup)));
    QVERIFY(!p->main->mnuRestore->isEnabled());
    // Claims added later do not bring a backup into being: it stands for the claim file as it was
    // at start-up, and there was none.
    QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    QVERIFY(p->store().addClaim(claim(0, "Bob", "01-02-2025", "Beta")));
    QVERIFY(!p->main->mnuRestore->isEnabled());
    QVERIFY(!fileops::exists(path(files::Backup)));
}

void TestProgramShell::failedRestoreLeavesFilesAsTheyWere() {
    writeThreeClaims();
    auto p = start();
    QVERIFY(p);
    QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    const QMap<QString, QByteArray> before = snapshot(dir->path());
    msgtest::queueAnswer(Answer::Yes);
    // Set after the claim has been added and the snapshot taken, so that the fault hits the
    // restore and not the preparation.
    faults::failCall(1, ENOSPC, true);
    p->main->mnuRestore->trigger();
    // The faults have to be off before the second restore below, which is expected to work.
    faults::reset();

    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1].title, QStringLiteral("FILE ERROR"));
    QCOMPARE(calls[1].icon, Icon::Stop);
    // The message names the date index, so the restore stopped there, and the snapshot shows that
    // the claim file had not been changed by then.
    QVERIFY(calls[1].text.contains(QStringLiteral("date.idx")));
    QCOMPARE(snapshot(dir->path()), before);
    QCOMPARE(p->store().claimCount(), 4);
    // The progress text has to disappear after a failure as well as after a success.
    QVERIFY(!p->main->findChild<QLabel*>(QStringLiteral("SurfaceText"))->isVisible());

    // The program goes on: the next restore works.
    msgtest::clearCalls();
    msgtest::queueAnswer(Answer::Yes);
    p->main->mnuRestore->trigger();
    QCOMPARE(msgtest::calls().size(), 2);
    QCOMPARE(msgtest::calls()[1].text, QStringLiteral("Database restored"));
    QCOMPARE(readFile(path(files::Claims)), threeClaims());
}

void TestProgramShell::restoreNeverLeavesClaimFileMissing() {
    // Whichever file-system call of the restore fails, "vorantix.dat" is
    // either the claim file as it was or the backup, never missing or half
    // written, and no scratch file is left.
    const QByteArray current =
        threeClaims() + claim(4, "Ann", "01-01-2025", "X").view().toByteArray();
    // An index of four entries belongs to the four current claims. Beside the three restored ones
    // it would point to a record that is no longer there.
    const QByteArray staleIndex = index({1, 2, 3, 4});
    // Run before every round, because the round before may have replaced the claim file or deleted
    // the index.
    const auto prepare = [&] {
        writeFile(path(files::Backup), threeClaims());
        writeFile(path(files::Claims), current);
        writeFile(path(files::DateIndex), staleIndex);
    };
    prepare();
    faults::reset();
    QVERIFY(restoreClaimFile(dir->path()));
    // A run without faults counts the file-system calls of a complete restore; the loop then fails
    // each of them in turn. The lower bound keeps the loop from passing with next to nothing to
    // do.
    const int calls = faults::callsMade();
    QVERIFY(calls > 3);
    for (int n = 1; n <= calls; ++n) {
        prepare();
        faults::failCall(n, EIO);
        // Starts out true, so if the function left it unset, the round would be held to the checks
        // of a finished restore.
        bool restored = true;
        const FileStatus st = restoreClaimFile(dir->path(), &restored);
        faults::reset();
        // Each failed call has to be reported, even one that comes after the claims have been put
        // back.
        QVERIFY2(!st, qPrintable(QString::number(n)));
        // The flag, not the status, tells which claim file is in place: a failure late in the
        // restore can leave the backup's claims there.
        if (restored) {
            QCOMPARE(readFile(path(files::Claims)), threeClaims());
        } else {
            // The claim file as it was; the stale index as it was or deleted,
            // never trusted beside the restored claims.
            QCOMPARE(readFile(path(files::Claims)), current);
            QVERIFY(!fileops::exists(path(files::DateIndex)) ||
                    readFile(path(files::DateIndex)) == staleIndex);
        }
        if (restored)
            QVERIFY(!fileops::exists(path(files::DateIndex)));
        // The backup has to survive every failure, since it is what another attempt would read.
        QCOMPARE(readFile(path(files::Backup)), threeClaims());
        QVERIFY(!fileops::exists(path("vorantix.tmp")));
    }
}

void TestProgramShell::backupNeverMovesClaimFile() {
    writeThreeClaims();
    const QByteArray stale("stale");
    writeFile(path(files::Backup), stale);
    bool made = false;
    faults::reset();
    QVERIFY(MakeStartupBackup(dir->path(), &made));
    QVERIFY(made);
    // As in the restore test, a run without faults gives the number of calls to fail one by one.
    const int calls = faults::callsMade();
    QVERIFY(calls > 2);
    int failures = 0;
    for (int n = 1; n <= calls; ++n) {
        // Puts the old backup back, because the round before may have deleted or replaced it.
        writeFile(path(files::Backup), stale);
        faults::failCall(n, ENOSPC);
        const FileStatus st = MakeStartupBackup(dir->path(), &made);
        faults::reset();
        QCOMPARE(readFile(path(files::Claims)), threeClaims());
        QVERIFY(!fileops::exists(path("backup.tmp")));
        // A failed call need not fail the whole copy. Where success is reported, the backup has to
        // be complete.
        if (st) {
            QVERIFY(made);
            QCOMPARE(readFile(path(files::Backup)), threeClaims());
        } else {
            ++failures;
            // The flag is still true from the run without faults when the first round begins, so
            // the function has to clear it itself when it fails.
            QVERIFY(!made);
            // Never a partial copy: the old file when its delete failed, else none.
            const QByteArray left = readFile(path(files::Backup));
            QVERIFY2(!fileops::exists(path(files::Backup)) || left == stale,
                     qPrintable(QString::number(n)));
        }
    }
    // At least three rounds must have ended in an error, or the checks of the failure branch would
    // have had little to test.
    QVERIFY(failures > 2);
}

// The rule for a data file that is a link: the program does not start on it
// (some writes would follow the link, others replace it), and says which file
// to put in its place.  Nothing is written, and the folder is free again.
void TestProgramShell::linkedClaimFileRefusedAtStart() {
    // The real file lies outside the data directory, so a write that followed the link would show
    // up there.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("claims.dat"));
    writeFile(target, threeClaims());
    QVERIFY(QFile::link(target, path(files::Claims)));
    QVERIFY(!start());
    QCOMPARE(msgtest::calls().size(), 1);
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("\"vorantix.dat\" is a link")));
    QCOMPARE(readFile(target), threeClaims());
    // Neither a backup nor an index was made, so the refusal came before start-up wrote its files.
    QVERIFY(!QFile::exists(path(files::Backup)));
    QVERIFY(!QFile::exists(path(files::DateIndex)));
    // Removes the link and not the file it points to, which the next line still needs as its
    // source.
    QVERIFY(QFile::remove(path(files::Claims)));
    QVERIFY(QFile::copy(target, path(files::Claims)));
    msgtest::clearCalls();
    // Works only if the refused start has given up its lock on the directory.
    auto p = start();
    QVERIFY(p);
    QCOMPARE(p->store().claimCount(), 3);
}

void TestProgramShell::failedBackupAtStartUp() {
    // A directory already has the name, so no file can be opened under it.
    writeThreeClaims();
    // The scratch file of the copy cannot be created.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("backup.tmp")));
    auto p = start();
    QVERIFY(p);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("FILE ERROR"));
    QVERIFY(calls[0].text.contains(QStringLiteral("backup.tmp")));
    // Without a copy there is nothing to go back to, so restoring stays off, but the program runs
    // on with its claims loaded.
    QVERIFY(!p->main->mnuRestore->isEnabled());
    QVERIFY(!fileops::exists(path(files::Backup)));
    QCOMPARE(readFile(path(files::Claims)), threeClaims());
    QCOMPARE(p->store().claimCount(), 3);
    QVERIFY(p->main->isVisible());
}

void TestProgramShell::copyMadeAfterTheFirstPaint() {
    writeThreeClaims();
    writeFile(path(files::Backup), "stale");
    auto p = start(false);
    QVERIFY(p);
    // The window is up before the copy: the stale file is still there and
    // restoring is still off.
    QVERIFY(p->main->isVisible());
    // Nothing has run the event loop since startUp(), so the second stage is still to come.
    QVERIFY(!p->startUpFinished());
    QCOMPARE(readFile(path(files::Backup)), QByteArray("stale"));
    QVERIFY(!p->main->mnuRestore->isEnabled());
    // Once painted, the copy and the tables follow without anything else
    // happening.
    QVERIFY(QTest::qWaitFor([&] { return p->startUpFinished(); }));
    QCOMPARE(readFile(path(files::Backup)), threeClaims());
    QCOMPARE(p->store().claimCount(), 3);
    QCOMPARE(p->store().tableSize(), 3);
    QVERIFY(p->main->mnuRestore->isEnabled());
    QVERIFY(!fileops::exists(path("backup.tmp")));
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::firstChangeWaitsForTheCopy_data() {
    QTest::addColumn<int>("change");
    // The numbers select the case in the test's switch. Those below 3 alter the claim file; the
    // restore and the read leave it equal to the original.
    QTest::newRow("add a claim") << 0;
    QTest::newRow("delete a claim") << 1;
    QTest::newRow("write a claim") << 2;
    QTest::newRow("restore") << 3;
    QTest::newRow("read the tables") << 4;
}

void TestProgramShell::firstChangeWaitsForTheCopy() {
    // A change or a read of the tables that comes before the paint (nothing
    // a user can do, but the promise holds all the same) first makes the
    // copy of the claim file as it was at start-up and loads the tables.
    QFETCH(int, change);
    writeThreeClaims();
    auto p = start(false);
    QVERIFY(p);
    // Confirms that the copy is still to be made, so the backup found further down is due to the
    // change itself.
    QVERIFY(!fileops::exists(path(files::Backup)));
    switch (change) {
    case 0:
        QVERIFY(p->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
        break;
    case 1:
        QVERIFY(p->store().deleteClaim(2));
        break;
    case 2:
        QVERIFY(p->store().saveClaim(claim(1, "Ann", "01-01-2025", "Alpha Lab"), false));
        break;
    case 3:
        msgtest::queueAnswer(Answer::Yes);
        // Called directly, because the menu item is still disabled before the copy exists.
        p->restoreDatabase();
        QCOMPARE(msgtest::calls().size(), 2);
        QCOMPARE(msgtest::calls()[1].text, QStringLiteral("Database restored"));
        break;
    case 4:
        // The tables are there for the first reader.
        QCOMPARE(p->store().claimCount(), 3);
        QCOMPARE(p->store().DateOrderTable(1).recordNumber(), 2);
        break;
    }
    QVERIFY(p->startUpFinished());
    // The backup holds the original three claims although the file may have changed since, which
    // shows that the copy came before the change.
    QCOMPARE(readFile(path(files::Backup)), threeClaims());
    QVERIFY(p->main->mnuRestore->isEnabled());
    if (change < 3)
        QVERIFY(readFile(path(files::Claims)) != threeClaims());
    // The paint that follows makes no second copy.
    writeFile(path(files::Backup), "kept");
    QVERIFY(QTest::qWaitForWindowExposed(p->main));
    // Gives work queued behind the paint time to run before the marker is read again.
    QTest::qWait(20);
    QCOMPARE(readFile(path(files::Backup)), QByteArray("kept"));
}

void TestProgramShell::closedBeforeThePaintMakesNoCopy() {
    writeThreeClaims();
    writeFile(path(files::Backup), "stale");
    auto p = start(false);
    QVERIFY(p);
    p->main->close();
    // Closing removes the stale backup too, although this run has not made one of its own.
    QVERIFY(!fileops::exists(path(files::Backup)));
    // Runs the event loop so that start-up work still pending at the close would show itself by
    // making a copy.
    QTest::qWait(50);
    QVERIFY(!fileops::exists(path(files::Backup)));
    QCOMPARE(readFile(path(files::Claims)), threeClaims());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::firstStartWritesItsFilesAfterThePaint() {
    auto p = start(false);
    QVERIFY(p);
    // These files are written in the second stage of the start, so none may exist while the window
    // is merely shown.
    const char* const written[] = {files::Settings, files::Names, files::Providers, files::Ranges,
                                   files::Claims};
    // Shown with the defaults before any file is written.
    QVERIFY(p->main->isVisible());
    QVERIFY(p->main->mnuCuesOn->isChecked());
    for (const char* name : written)
        QVERIFY2(!fileops::exists(path(name)), name);
    QVERIFY(QTest::qWaitFor([&] { return p->startUpFinished(); }));
    // The settings file is left out of this loop because it is written with default values and is
    // not empty.
    for (const char* name : {files::Names, files::Providers, files::Ranges, files::Claims}) {
        QVERIFY2(fileops::exists(path(name)), name);
        QCOMPARE(readFile(path(name)).size(), 0);
    }
    // The default settings file, read back as this run's settings.
    QVERIFY(fileops::exists(path(files::Settings)));
    Settings reread;
    QVERIFY(ReadSettings(dir->path(), reread));
    // The file and the running program differ on purpose of the check: the file says cues off (-1)
    // for the next start, while this first run goes on showing them (0).
    QCOMPARE(reread.CuesOff, qint16(-1));
    QCOMPARE(p->settings.CuesOff, qint16(0));
    QVERIFY(p->main->mnuCuesOn->isChecked());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::secondCopyRefused() {
    writeThreeClaims();
    auto first = start();
    QVERIFY(first);
    QVERIFY(first->store().addClaim(claim(0, "Ann", "01-01-2025", "Alpha Lab")));
    const QMap<QString, QByteArray> before = snapshot(dir->path());
    // Ensures that the lock file is part of the comparison, so a second copy that rewrote or
    // deleted it would be noticed.
    QVERIFY(before.contains(QString::fromLatin1(files::Lock)));

    // Both programs live in one process here, so the lock has to hold between two objects and not
    // just between two processes.
    Program second(dir->path());
    QVERIFY(!second.startUp());
    // The refusal comes before a main window is created.
    QVERIFY(!second.main);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("VORANTIX"));
    QCOMPARE(calls[0].icon, Icon::Stop);
    QVERIFY(calls[0].text.contains(QStringLiteral("already running")));
    QVERIFY(calls[0].text.contains(dir->path()));
    // Not a file touched: the first copy's backup and claims are intact.
    QCOMPARE(snapshot(dir->path()), before);

    // Once the first copy has ended, the directory is free again.
    first->main->close();
    // The lock is released by closing the window; the program object still exists at this point.
    QVERIFY(!fileops::exists(path(files::Lock)));
    first.reset();
    msgtest::clearCalls();
    auto third = start();
    QVERIFY(third);
    // Three claims from the file and the one the first copy added, which closing has kept.
    QCOMPARE(third->store().claimCount(), 4);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestProgramShell::staleLockTakenOver() {
    // A lock file left by a run that crashed holds no lock.
    writeFile(path(files::Lock), QByteArray());
    auto p = start();
    QVERIFY(p);
    QVERIFY(msgtest::calls().isEmpty());
    // A second program is refused in turn, which shows that the leftover file was really locked
    // and not just ignored.
    Program second(dir->path());
    QVERIFY(!second.startUp());
}

void TestProgramShell::unusableLockFileRefused() {
    // A lock that cannot be taken at all is not taken for another copy.
    writeThreeClaims();
    // A directory under the lock's name cannot be opened as a lock file, whichever program asks.
    QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(files::Lock)));
    const QMap<QString, QByteArray> before = snapshot(dir->path());
    Program p(dir->path());
    QVERIFY(!p.startUp());
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls[0].text.contains(QStringLiteral("cannot use")));
    QVERIFY(calls[0].text.contains(QString::fromLatin1(files::Lock)));
    // Telling the user that another copy is running would send them looking for one that does not
    // exist.
    QVERIFY(!calls[0].text.contains(QStringLiteral("already running")));
    QCOMPARE(snapshot(dir->path()), before);
}

void TestProgramShell::closeDeletesBackupAndQuitsHelp() {
    writeThreeClaims();
    auto p = start();
    QVERIFY(p);
    QVERIFY(fileops::exists(path(files::Backup)));
    // Help is opened first, so that the exit has a window to take down with it.
    HelpViewer::instance().contents(p->main);
    QVERIFY(HelpViewer::instance().isShown());

    p->main->mnuExit->trigger();
    QVERIFY(!p->main->isVisible());
    QVERIFY(!fileops::exists(path(files::Backup)));
    // The viewer gives up its window altogether, so window() returns null and not a hidden window.
    QVERIFY(!HelpViewer::instance().window());
    QCOMPARE(readFile(path(files::Claims)), threeClaims());
}

QTEST_MAIN(TestProgramShell)
#include "test_program_shell.moc"
