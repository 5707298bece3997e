// The follow-up window inside the program: opened from the Reports menu, a
// claim chosen in it shown by the update window at its place in the current
// sort order, the window brought up to date when the update window is done,
// and the start-up notice, which comes only when vorantix.cfg asks for it
// and something is due.

#include "claims/frm_update.h"
#include "common/support.h"
#include "followup/followup_fixture.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "store/records.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx;
using vxtest::claimFileBytes;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// The 1-based place of claim n in an index file (two bytes, low first, per
// entry); 0 when absent.
int placeInIndex(const QByteArray& index, int n) {
    for (qsizetype i = 0; i + 1 < index.size(); i += 2) {
        const int entry = quint8(index[i]) | (quint8(index[i + 1]) << 8);
        if (entry == n)
            return int(i / 2) + 1;
    }
    return 0;
}

void pressEnterOn(QTableView* view, int row) {
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

QDialog* notice(const Program& p) {
    return p.main->findChild<QDialog*>(QStringLiteral("FollowUpReminder"));
}

} // namespace

class TestFollowUpWiring : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void menuOpensTheWindowOnce();
    void claimOpensInUpdateWindowAndDoneRefreshes_data();
    void claimOpensInUpdateWindowAndDoneRefreshes();
    void startUpNotice_data();
    void startUpNotice();

  private:
    QString path(const char* name) const {
        return dataPath(dir_->path(), QString::fromLatin1(name));
    }
    void start(const std::vector<ClaimRecord>& claims);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> p_;
};

void TestFollowUpWiring::init() {
    faults::reset();
    clock::setFixedToday(vxtest::followUpToday());
    msgtest::install();
    msgtest::clearCalls();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestFollowUpWiring::cleanup() {
    p_.reset();
    dir_.reset();
    msgtest::uninstall();
    clock::setFixedToday(QDate());
}

void TestFollowUpWiring::start(const std::vector<ClaimRecord>& claims) {
    writeFile(path(files::Claims), claimFileBytes(claims));
    p_ = std::make_unique<Program>(dir_->path());
    QVERIFY(p_->startUp());
    // The claims are loaded, and the notice comes, once the window is
    // painted; what follows starts from a finished start-up.
    p_->finishStartUp();
    QCoreApplication::processEvents();
}

void TestFollowUpWiring::menuOpensTheWindowOnce() {
    start(vxtest::followUpClaims());
    QVERIFY(!p_->followUp);
    p_->main->mnuFollowUp->trigger();
    QVERIFY(p_->followUp);
    QVERIFY(p_->followUp->isVisible());
    QCOMPARE(p_->followUp->windowTitle(), QStringLiteral("CLAIMS TO FOLLOW UP"));
    QCOMPARE(p_->followUp->report().claimCount, 10);
    FrmFollowUp* first = p_->followUp;
    p_->main->mnuFollowUp->trigger();
    QCOMPARE(p_->followUp.data(), first);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFollowUpWiring::claimOpensInUpdateWindowAndDoneRefreshes_data() {
    // The update window is made when first needed: before the follow-up
    // window or by its first claim.
    QTest::addColumn<bool>("updateWindowFirst");
    QTest::newRow("update window made by the follow-up window") << false;
    QTest::newRow("update window made before") << true;
}

void TestFollowUpWiring::claimOpensInUpdateWindowAndDoneRefreshes() {
    QFETCH(bool, updateWindowFirst);
    start(vxtest::followUpClaims());
    if (updateWindowFirst)
        QVERIFY(p_->updateWindow());
    const QByteArray claimsBefore = readFile(path(files::Claims));
    p_->setSortOrder(SortOrder::Name);
    p_->main->mnuFollowUp->trigger();
    FrmFollowUp* w = p_->followUp;
    QVERIFY(w);

    // Row 1 of the primary tab is claim #1 (sent 01-10-2026).
    QTableView* primary = w->view(FollowUpKind::WaitingPrimary);
    QCOMPARE(w->recordNumberAt(FollowUpKind::WaitingPrimary, 1), 1);
    pressEnterOn(primary, 1);
    FrmUpdate* u = p_->updateWindow();
    QVERIFY(u->isVisible());
    QVERIFY(!u->editMode());
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(u->LblSort->text(), QStringLiteral("NAME"));
    // Its place is the one the name index file gives, so the step buttons go
    // on from there.
    const int place = placeInIndex(readFile(path("name.idx")), 1);
    QVERIFY(place > 0);
    QCOMPARE(u->currentPosition(), place);

    // With the update window open, another claim moves it there.
    QTableView* unfiled = w->view(FollowUpKind::NotFiled);
    QCOMPARE(w->recordNumberAt(FollowUpKind::NotFiled, 1), 7);
    pressEnterOn(unfiled, 1);
    QCOMPARE(u->LblNum->text(), QStringLiteral("7"));
    QCOMPARE(u->currentPosition(), placeInIndex(readFile(path("name.idx")), 7));
    QCOMPARE(readFile(path(files::Claims)), claimsBefore);

    // Claim #1 comes back from the primary insurer today (a click in the
    // empty Returned box of editing mode puts today's date in), is saved,
    // and Done: the follow-up window reads the file again.
    pressEnterOn(primary, 1);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QTest::mouseClick(u->CmndEdit, Qt::LeftButton);
    QTest::mouseClick(u->TxtField[7], Qt::LeftButton); // primary returned
    QCOMPARE(u->TxtField[7]->text(), QStringLiteral("03-01-2026"));
    msgtest::clearCalls();
    QTest::mouseClick(u->CmndSave, Qt::LeftButton);
    QCOMPARE(w->Tabs->tabText(0), QStringLiteral("&1 Primary (3)")); // not before Done
    QTest::mouseClick(u->CmndDone, Qt::LeftButton);
    QVERIFY(!u->isVisible());
    QCOMPARE(w->Tabs->tabText(0), QStringLiteral("&1 Primary (2)"));
    QCOMPARE(w->Tabs->tabText(2), QStringLiteral("&3 Ready for secondary (3)"));
    // Its turnaround of 50 days joins 10, 20 and 40: median 30.
    QCOMPARE(w->report().primary.returned, 4);
    QCOMPARE(w->report().primary.twiceMedian, 60);
}

void TestFollowUpWiring::startUpNotice_data() {
    QTest::addColumn<QByteArray>("cfg"); // empty: no file
    QTest::addColumn<bool>("allReturned");
    QTest::addColumn<QString>("text"); // empty: no notice
    const QString due = QStringLiteral(
        "6 claims need following up: 2 waiting longer than 60 days for an insurer, 1 within 30 "
        "days of the filing deadline, 1 past the filing deadline, 2 ready for the secondary "
        "insurer.");
    QTest::newRow("no settings file: off") << QByteArray() << false << QString();
    QTest::newRow("off") << QByteArray("followup.remind_at_startup=no\n") << false << QString();
    QTest::newRow("on") << QByteArray("followup.remind_at_startup=yes\n") << false << due;
    // The threshold of the file counts: over 100 days only #2 (111).
    QTest::newRow("on, own threshold")
        << QByteArray("followup.remind_at_startup=yes\nfollowup.threshold_days=100\n") << false
        << QStringLiteral("5 claims need following up: 1 waiting longer than 100 days for an "
                          "insurer, 1 within 30 days of the filing deadline, 1 past the filing "
                          "deadline, 2 ready for the secondary insurer.");
    QTest::newRow("on, nothing due")
        << QByteArray("followup.remind_at_startup=yes\n") << true << QString();
}

void TestFollowUpWiring::startUpNotice() {
    QFETCH(QByteArray, cfg);
    QFETCH(bool, allReturned);
    QFETCH(QString, text);
    if (!cfg.isEmpty())
        writeFile(path("vorantix.cfg"), cfg);
    std::vector<ClaimRecord> claims = vxtest::followUpClaims();
    if (allReturned) {
        // Nothing out at an insurer and nothing left to file: the primary
        // paid #1 and #4 whole, so nothing is left for the secondary.
        claims.resize(4);
        claims[0].setText(ClaimRecord::PrimaryReturned, QStringLiteral("02-01-2026"));
        claims[1].setText(ClaimRecord::SecondaryReturned, QStringLiteral("12-01-2025"));
        for (size_t i : {size_t(0), size_t(3)})
            claims[i].setMoney(ClaimRecord::PrimaryAmount, claims[i].money(ClaimRecord::Cost));
    }
    start(claims);
    QVERIFY(p_->main->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QDialog* box = notice(*p_);
    if (text.isEmpty()) {
        QVERIFY(!box);
        QVERIFY(msgtest::calls().isEmpty());
        return;
    }
    QVERIFY(box && box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(box->findChild<QLabel*>(QStringLiteral("LblReminder"))->text(), text);
    QVERIFY(!p_->followUp);
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("CmndOpen")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!notice(*p_));
    QVERIFY(p_->followUp && p_->followUp->isVisible());
    QVERIFY(msgtest::calls().isEmpty());
}

QTEST_MAIN(TestFollowUpWiring)
#include "test_follow_up_wiring.moc"
