// File > Restore from a Saved Copy, driven through the main window: the list
// of dated copies, the question (default No), the restore keeping the claims
// of the moment as one more copy, the keyboard and the screen reader names.
#include "claims/frm_saved_copies.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "store/backups.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
const QDateTime StartTime(QDate(2026, 12, 22), QTime(9, 30, 0));
const QString OldCopy = QStringLiteral("vorantix-2026-12-01-080000.dat");

QStringList titles() {
    QStringList out;
    for (const msgtest::Call& c : msgtest::calls())
        out << c.title;
    return out;
}
} // namespace

class TestFrmSavedCopies : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void menuItemBelowRestoreDatabase();
    void noCopiesSaysSo();
    void listsCopiesWithDateAndClaims();
    void questionDefaultsToNo();
    void restorePutsTheCopyBackAndKeepsTheCurrentClaims();
    void keyboardAndScreenReader();
    void restoreWhoseIndexesFailSaysTheClaimsAreBack();
    void restoreWithoutACopyOfTheClaimsIsRefused();
    void unusableKeptCountIsToldOnceAndDeletesNothing();
    void damagedCopyIsMarkedAndCannotBeRestored();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    QString copies() const { return dir->filePath(backups::FolderName); }
    // finish: as after the main window's first paint.
    void start(bool finish = true);
    FrmSavedCopies* openWindow();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    QByteArray oldClaims, startClaims;
};

void TestFrmSavedCopies::init() {
    msgtest::install();
    clock::setFixedToday(StartTime.date());
    clock::setFixedNow(StartTime);
    dir = std::make_unique<QTemporaryDir>();
    oldClaims = claimFile({makeClaim("Ann", "01-01-2026", "Lab")});
    startClaims =
        claimFile({makeClaim("Ann", "01-01-2026", "Lab"), makeClaim("Bob", "02-01-2026", "Clinic"),
                   makeClaim("Cal", "03-01-2026", "Lab")});
}

void TestFrmSavedCopies::cleanup() {
    p.reset();
    dir.reset();
    clock::setFixedNow(QDateTime());
    clock::setFixedToday(QDate());
    msgtest::uninstall();
}

// An older copy of one claim, and a claim file of three: the start stores
// the three as the newest copy.
void TestFrmSavedCopies::start(bool finish) {
    QVERIFY(QDir(dir->path()).mkdir(backups::FolderName));
    writeFile(copies() + QLatin1Char('/') + OldCopy, oldClaims);
    writeFile(path(files::Claims), startClaims);
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    if (finish)
        p->finishStartUp();
    msgtest::clearCalls();
}

FrmSavedCopies* TestFrmSavedCopies::openWindow() {
    p->main->mnuRestoreCopy->trigger();
    return p->savedCopies.data();
}

void TestFrmSavedCopies::menuItemBelowRestoreDatabase() {
    start();
    const QList<QAction*> items =
        p->main->mnuRestore->associatedObjects().isEmpty()
            ? QList<QAction*>()
            : qobject_cast<QMenu*>(p->main->mnuRestore->associatedObjects().first())->actions();
    const qsizetype at = items.indexOf(p->main->mnuRestore);
    QVERIFY(at >= 0 && at + 1 < items.size());
    QCOMPARE(items[at + 1], p->main->mnuRestoreCopy);
    QCOMPARE(p->main->mnuRestoreCopy->text().remove(QLatin1Char('&')),
             QStringLiteral("Restore from a Saved Copy"));
    QVERIFY(p->main->mnuRestoreCopy->isEnabled());
}

void TestFrmSavedCopies::noCopiesSaysSo() {
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp()); // no claim file: nothing to keep
    msgtest::clearCalls();
    QCOMPARE(openWindow(), nullptr);
    QCOMPARE(titles(), QStringList{QStringLiteral("RESTORE FROM A SAVED COPY")});
}

void TestFrmSavedCopies::listsCopiesWithDateAndClaims() {
    // Opened before the first paint has finished the start-up: the start-up
    // copy is made first and listed.
    start(false);
    FrmSavedCopies* w = openWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->LstCopies->count(), 2);
    QCOMPARE(w->LstCopies->item(0)->text(), QStringLiteral("12/22/2026  09:30:00      3 claims"));
    QCOMPARE(w->LstCopies->item(1)->text(), QStringLiteral("12/01/2026  08:00:00      1 claim"));
    QCOMPARE(w->LstCopies->currentRow(), 0);
}

void TestFrmSavedCopies::questionDefaultsToNo() {
    start();
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    w->LstCopies->setCurrentRow(1);
    const auto before = readFile(path(files::Claims));
    QTest::mouseClick(w->CmndRestore, Qt::LeftButton); // the box answered with its default
    QCOMPARE(titles(), QStringList{QStringLiteral("RESTORE FROM A SAVED COPY")});
    QCOMPARE(msgtest::calls().first().buttons, Buttons::YesNoDefaultNo);
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("12/01/2026")));
    QCOMPARE(readFile(path(files::Claims)), before);
    QCOMPARE(QDir(copies()).entryList(QDir::Files).size(), 2);
    QVERIFY(w->isVisible());
}

void TestFrmSavedCopies::restorePutsTheCopyBackAndKeepsTheCurrentClaims() {
    start();
    // A claim added in this run, which the restore takes away but keeps in
    // a copy of its own.
    QVERIFY(p->store().addClaim(makeClaim("Dee", "04-01-2026", "Lab")));
    const QByteArray now = readFile(path(files::Claims));
    clock::setFixedNow(StartTime.addSecs(3600));
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    w->LstCopies->setCurrentRow(1);
    msgtest::queueAnswer(Answer::Yes);
    QTest::mouseClick(w->CmndRestore, Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{QStringLiteral("RESTORE FROM A SAVED COPY"),
                                    QStringLiteral("INFORMATION")}));
    QCOMPARE(readFile(path(files::Claims)), oldClaims);
    QCOMPARE(p->store().claimCount(), 1);
    QCOMPARE(readFile(path(files::DateIndex)), QByteArray("\x01\x00", 2));
    QCOMPARE(readFile(copies() + QStringLiteral("/vorantix-2026-12-22-103000.dat")), now);
    QCOMPARE(readFile(copies() + QStringLiteral("/vorantix-2026-12-22-093000.dat")), startClaims);
    QCOMPARE(readFile(copies() + QLatin1Char('/') + OldCopy), oldClaims);
    QVERIFY(!w->isVisible());
}

void TestFrmSavedCopies::keyboardAndScreenReader() {
    start();
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    QVERIFY(!w->accessibleName().isEmpty());
    QVERIFY(!w->LstCopies->accessibleName().isEmpty());
    QCOMPARE(w->LblCopies->buddy(), w->LstCopies);
    QVERIFY(w->CmndRestore->isDefault());
    // Mnemonics are unique in the window.
    QStringList keys;
    for (const QString& text : {w->LblCopies->text(), w->CmndRestore->text(), w->CmndCancel->text(),
                                w->CmndHelp->text()}) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            keys << text.mid(amp + 1, 1).toLower();
    }
    QCOMPARE(keys.size(), 3);
    keys.removeDuplicates();
    QCOMPARE(keys.size(), 3);
    // Enter restores the chosen copy (the box's default answer is No);
    // Escape closes.
    w->activateWindow();
    QTest::keyClick(w->LstCopies, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(titles(), QStringList{QStringLiteral("RESTORE FROM A SAVED COPY")});
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(readFile(path(files::Claims)), startClaims);
}

// The claim file is replaced by the copy, then no index can be written (a
// folder where their scratch file belongs): the user is told the claims are
// back and the indexes follow at the next start; the tables show the copy.
void TestFrmSavedCopies::restoreWhoseIndexesFailSaysTheClaimsAreBack() {
    start();
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    w->LstCopies->setCurrentRow(1);
    QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(files::IndexScratch)));
    msgtest::queueAnswer(Answer::Yes);
    QTest::mouseClick(w->CmndRestore, Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{QStringLiteral("RESTORE FROM A SAVED COPY"),
                                    QStringLiteral("FILE ERROR")}));
    const QString text = msgtest::calls().last().text;
    QVERIFY2(text.startsWith(QStringLiteral("The claims were restored, but the indexes could not "
                                            "be written:\ndate.idx: ")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("VORANTIX rebuilds them at the next start.")));
    QCOMPARE(readFile(path(files::Claims)), oldClaims);
    QCOMPARE(p->store().claimCount(), 1);
    QCOMPARE(p->store().orderTable(SortOrder::Date, 1).text(ClaimRecord::Name).trimmed(),
             QStringLiteral("Ann"));
    QVERIFY(!w->isVisible());
    // The next start rebuilds them.
    QVERIFY(QDir(dir->path()).rmdir(QString::fromLatin1(files::IndexScratch)));
    ClaimStore next(dir->path());
    bool rebuilt = false;
    QVERIFY(next.load(&rebuilt));
    QVERIFY(rebuilt);
    QCOMPARE(readFile(path(files::DateIndex)), QByteArray("\x01\x00", 2));
}

// The claims of the moment cannot be kept as a copy (a folder where the
// copy's scratch file belongs): nothing is put back, and the box says why.
void TestFrmSavedCopies::restoreWithoutACopyOfTheClaimsIsRefused() {
    start();
    QVERIFY(p->store().addClaim(makeClaim("Dee", "04-01-2026", "Lab")));
    const QByteArray now = readFile(path(files::Claims));
    QVERIFY(QDir(copies()).mkdir(backups::ScratchName));
    clock::setFixedNow(StartTime.addSecs(3600));
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    w->LstCopies->setCurrentRow(1);
    msgtest::queueAnswer(Answer::Yes);
    QTest::mouseClick(w->CmndRestore, Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{QStringLiteral("RESTORE FROM A SAVED COPY"),
                                    QStringLiteral("FILE ERROR")}));
    const QString text = msgtest::calls().last().text;
    QVERIFY2(text.startsWith(QStringLiteral("backups/vorantix-2026-12-22-103000.dat: ")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("The saved copy was not restored: the claims as they are "
                                         "now could not be kept as a saved copy first.")));
    QCOMPARE(readFile(path(files::Claims)), now);
    QCOMPARE(p->store().claimCount(), 4);
    QVERIFY(w->isVisible());
}

// "backups.kept" that cannot be used: one box at the start, naming the file
// and the key, and no copy deleted then or at a restore.
void TestFrmSavedCopies::unusableKeptCountIsToldOnceAndDeletesNothing() {
    writeFile(dir->filePath(QString::fromLatin1(Preferences::FileName)), "backups.kept=0\n");
    QVERIFY(QDir(dir->path()).mkdir(backups::FolderName));
    for (int day = 1; day <= 25; ++day)
        writeFile(copies() + QLatin1Char('/') +
                      backups::copyName(QDateTime(QDate(2026, 11, day), QTime(8, 0))),
                  oldClaims);
    writeFile(path(files::Claims), startClaims);
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    p->finishStartUp();
    QCOMPARE(titles(), QStringList{QStringLiteral("SETTINGS FILE")});
    QCOMPARE(msgtest::calls().first().text,
             QStringLiteral("vorantix.cfg: backups.kept is \"0\", not a number from 1 to 1000, "
                            "so no saved copy is deleted until it is mended."));
    QCOMPARE(QDir(copies()).entryList(QDir::Files).size(), 26);
    msgtest::clearCalls();
    QVERIFY(p->store().addClaim(makeClaim("Dee", "04-01-2026", "Lab")));
    clock::setFixedNow(StartTime.addSecs(3600));
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    w->LstCopies->setCurrentRow(3);
    msgtest::queueAnswer(Answer::Yes);
    QTest::mouseClick(w->CmndRestore, Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{QStringLiteral("RESTORE FROM A SAVED COPY"),
                                    QStringLiteral("INFORMATION")}));
    QCOMPARE(readFile(path(files::Claims)), oldClaims);
    QCOMPARE(QDir(copies()).entryList(QDir::Files).size(), 27);
}

// A copy that is not a whole number of claims is listed as damaged; Restore
// is off while it is chosen.
void TestFrmSavedCopies::damagedCopyIsMarkedAndCannotBeRestored() {
    start();
    writeFile(copies() + QStringLiteral("/vorantix-2026-12-10-080000.dat"), QByteArray(1099, ' '));
    FrmSavedCopies* w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->LstCopies->count(), 3);
    QCOMPARE(w->LstCopies->item(1)->text(),
             QStringLiteral("12/10/2026  08:00:00  damaged, cannot be restored"));
    QVERIFY(w->CmndRestore->isEnabled());
    w->LstCopies->setCurrentRow(1);
    QVERIFY(!w->CmndRestore->isEnabled());
    QTest::keyClick(w->LstCopies, Qt::Key_Return);
    QCOMPARE(titles(), QStringList());
    QCOMPARE(readFile(path(files::Claims)), startClaims);
    w->LstCopies->setCurrentRow(2);
    QVERIFY(w->CmndRestore->isEnabled());
}

QTEST_MAIN(TestFrmSavedCopies)
#include "test_frm_saved_copies.moc"
