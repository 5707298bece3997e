// The CLAIM DETAILS window, opened from the update window's Details button:
// the claim shown read-only, what the user types saved through the store,
// the log newest first, refusals of dates and amounts that cannot be read,
// Escape leaving everything as it was, keyboard and screen reader names.
#include "claims/frm_claim_details.h"
#include "claims/frm_lone_details.h"
#include "claims/frm_update.h"
#include "common/support.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "packages/documents_engine.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace vx;

namespace {
// Fixes provider and cost so that a caller varies just the name, the claim date and the day the
// claim went to the primary insurer, which are what the follow-up test needs to tell its claims
// apart.
ClaimRecord makeClaimSent(const char* name, const char* date, const char* sent) {
    vxtest::ClaimSpec spec;
    spec.name = name;
    spec.date = date;
    spec.provider = "Clinic";
    spec.cost = 1000000;
    spec.primarySent = sent;
    return vxtest::makeClaim(spec);
}
} // namespace

// Each test drives a real Program on its own temporary folder, acting through the widgets and then
// checking the windows, the recorded message boxes and the files. init builds that state again for
// each test and each data row, so no test relies on what another one saved.
class TestFrmClaimDetails : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();
    void detailsButtonOpensTheShownClaim();
    void typedDetailsAreSaved();
    void unreadableEntriesAreRefused_data();
    void unreadableEntriesAreRefused();
    void escapeLeavesEverything();
    void mnemonicsAndNames();
    void buttonsWithoutALetterHaveAKey_data();
    void buttonsWithoutALetterHaveAKey();
    void followUpUsesTheStatuses();
    void detailsWithoutAClaim_data();
    void detailsWithoutAClaim();
    void tripAndRepayments();
    void claimPackageFromTheWindows_data();
    void claimPackageFromTheWindows();
    void claimPackageWithoutTheDocumentsModule();

  private:
    // Declared in the order they are built. Members are destroyed in reverse, so even without
    // cleanup the program would go first, then its folder, then the test surroundings with the
    // fixed day.
    std::unique_ptr<vxtest::ProgramTestSetup> setup;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
};

// Brings the program up on a two-claim file with the day fixed at 2026-03-10, which is why that
// date appears in later expectations. If a check here fails, Qt Test skips the test function, so
// the tests can use p and its update window without checking them again.
void TestFrmClaimDetails::init() {
    setup = std::make_unique<vxtest::ProgramTestSetup>(QDate(2026, 3, 10));
    dir = std::make_unique<QTemporaryDir>();
    // The claim file has to be in place before the program starts on the folder, or the tests
    // would not find the second claim, Bob.
    vxtest::writeFile(dir->filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    p = vxtest::startProgram(dir->path());
    QVERIFY(p);
    p->finishStartUp();
    QVERIFY(p->updateWindow());
    // Drops whatever start-up recorded, so the exact counts of message boxes in the tests start
    // from zero.
    msgtest::clearCalls();
}

void TestFrmClaimDetails::cleanup() {
    // Undoes the path set by claimPackageWithoutTheDocumentsModule. It is done here and not at the
    // end of that test because a failed check returns from the test early, and the path is not
    // held by p, so it would reach the tests that follow.
    documents_engine::useModuleFile(QString());
    // The program goes before its folder, since deleting the QTemporaryDir removes the files the
    // program works on.
    p.reset();
    dir.reset();
    setup.reset();
}

void TestFrmClaimDetails::detailsButtonOpensTheShownClaim() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // The update window shows the second claim after start-up, so the details opened from it
    // belong to record 2.
    QCOMPARE(w->recordNumber(), 2);
    QCOMPARE(w->TxtClaim[1]->text(), QStringLiteral("Bob"));
    QCOMPARE(w->TxtClaim[3]->text(), QStringLiteral("Dr. Smith"));
    // The claim's own fields are for reading here; a box left editable would suggest that a change
    // to the claim could be saved from this window.
    for (QLineEdit* e : w->TxtClaim)
        QVERIFY(e->isReadOnly());
    // A claim with no stored details still gets a definite status, not a blank box.
    QCOMPARE(w->CboStatus[0]->currentText(), QStringLiteral("Not filed"));
    // The entry date is filled in with today, taken from the fixed clock and not from the
    // machine's.
    QCOMPARE(w->TxtEntryDate->text(), QStringLiteral("03-10-2026"));
    // A window with nothing saved writes no file.
    w->CmndCancel->click();
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("vorantix.db"))));
}

// Fills in the boxes through the keyboard where it can, saves with Enter, then checks the result
// twice: through a separate store reading the folder, and through the window opened again.
void TestFrmClaimDetails::typedDetailsAreSaved() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    // The status list is in the order of the enum from its first value, so the enum value is the
    // row. Reordering either one alone breaks this.
    w->CboStatus[0]->setCurrentIndex(int(ClaimStatus::Denied));
    QTest::keyClicks(w->TxtClaimNumber[0], QStringLiteral("IC-77"));
    QTest::keyClicks(w->TxtEobDate[0], QStringLiteral("03-02-2026"));
    QTest::keyClicks(w->TxtReason[0], QStringLiteral("not covered"));
    w->CboStatus[1]->setCurrentIndex(int(ClaimStatus::InfoRequested));
    QTest::keyClicks(w->TxtPaidDate, QStringLiteral("02-21-2026"));
    // The method list starts one value later than the enum, hence the minus one. The reopened
    // window below reads "HSA", which confirms the offset.
    w->CboMethod->setCurrentIndex(int(PaymentMethod::Hsa) - 1);
    // Typed with one decimal on purpose: it must be stored as 25.50 and shown again with two.
    QTest::keyClicks(w->TxtPaidAmount, QStringLiteral("25.5"));
    // Two entries, Enter in the text box adding each; the older typed last.
    QTest::keyClicks(w->TxtEntryText, QStringLiteral("called, ref 4471"));
    QTest::keyClick(w->TxtEntryText, Qt::Key_Return);
    // Back-dates the second entry. It is typed last but dated nine days earlier, so a list that
    // put the latest typed entry on top would fail the check on row 0.
    w->TxtEntryDate->setText(QStringLiteral("03-01-2026"));
    QTest::keyClicks(w->TxtEntryText, QStringLiteral("sent"));
    QTest::keyClick(w->TxtEntryText, Qt::Key_Return);
    QVERIFY(w->isVisible()); // Enter in the entry box adds, it does not save
    QCOMPARE(w->LstLog->count(), 2);
    QCOMPARE(w->LstLog->item(0)->text(), QStringLiteral("03-10-2026  called, ref 4471"));
    // Enter elsewhere saves.
    w->TxtReason[1]->setFocus();
    QTest::keyClick(w->TxtReason[1], Qt::Key_Return);
    QVERIFY(!w->isVisible());
    // A save that succeeds is silent; a box here would mean one of the entries was refused.
    QCOMPARE(msgtest::calls().size(), 0);

    // Written out by hand. Fields not set here keep their defaults, so the comparison also fails
    // if the save stored something the user did not enter, such as a trip or a repayment.
    ClaimDetails expected;
    expected.insurer[0] = {ClaimStatus::Denied, QStringLiteral("IC-77"), QDate(2026, 3, 2),
                           QStringLiteral("not covered")};
    expected.insurer[1].status = ClaimStatus::InfoRequested;
    // Amounts are whole ten-thousandths: 25.50 times 10000 is 255000.
    expected.payment = HouseholdPayment{QDate(2026, 2, 21), PaymentMethod::Hsa, 255000};
    expected.log = {{QDate(2026, 3, 10), QStringLiteral("called, ref 4471")},
                    {QDate(2026, 3, 1), QStringLiteral("sent")}};
    // A second store opened on the same folder shows that the details reached the disk, and are
    // not just held by the running program.
    ClaimStore store(dir->path());
    ClaimDetails saved;
    QVERIFY(store.readDetails(2, saved));
    QCOMPARE(saved, expected);
    ClaimDetails other;
    // Reading a claim that has no details succeeds and gives an empty record; it is not an error.
    // It also shows that the save did not touch the neighbouring claim.
    QVERIFY(store.readDetails(1, other));
    QVERIFY(other.isEmpty());

    // Opened again, the window shows them.
    w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    QCOMPARE(w->CboStatus[0]->currentText(), QStringLiteral("Denied"));
    QCOMPARE(w->TxtEobDate[0]->text(), QStringLiteral("03-02-2026"));
    QCOMPARE(w->TxtPaidAmount->text(), QStringLiteral("25.50"));
    QCOMPARE(w->CboMethod->currentText(), QStringLiteral("HSA"));
    QCOMPARE(w->LstLog->count(), 2);
}

// One bad entry per row, so a refusal can be put down to that box. The first column is the object
// name of the box, by which the test finds it.
void TestFrmClaimDetails::unreadableEntriesAreRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // Has the right shape but is no day of the calendar, so checking the pattern alone would let
    // it through.
    QTest::newRow("EOB date") << "TxtEobDate0"
                              << "02-30-2026";
    QTest::newRow("payment date") << "TxtPaidDate"
                                  << "yesterday";
    // A decimal comma must be refused, not read as 12 or as 1250.
    QTest::newRow("amount") << "TxtPaidAmount"
                            << "12,50";
    // The amount itself can be read; it is refused because a payment needs the day it was made.
    QTest::newRow("amount without a date") << "TxtPaidAmount"
                                           << "12.50";
}

void TestFrmClaimDetails::unreadableEntriesAreRefused() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    // The lookup goes by object name, so renaming a box in the window gives null here and fails
    // the next check instead of crashing.
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    QTest::keyClicks(edit, text);
    w->CmndSave->click();
    // One box, not one for each check that fails, and its title names the window it came from.
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("CLAIM DETAILS"));
    QVERIFY(w->isVisible());
    // A refused save must stop before the store is touched; even an empty database file would fail
    // this.
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("vorantix.db"))));
}

// Enter has already put the entry in the list when Escape is pressed, so this shows that a listed
// entry belongs to the window until it is saved and goes when the window is left.
void TestFrmClaimDetails::escapeLeavesEverything() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    QTest::keyClicks(w->TxtEntryText, QStringLiteral("called"));
    QTest::keyClick(w->TxtEntryText, Qt::Key_Return);
    QTest::keyClick(w->TxtEntryText, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("vorantix.db"))));
}

void TestFrmClaimDetails::mnemonicsAndNames() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    // Each mnemonic letter is used once, in the details window and in the
    // update window with its new button.
    for (QWidget* window : {static_cast<QWidget*>(w), static_cast<QWidget*>(p->updateWindow())}) {
        QStringList letters;
        // Takes the character after the first ampersand: "&Save" gives S.
        static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
        for (QWidget* c : window->findChildren<QWidget*>()) {
            // findChildren also goes down into windows owned by this one. They have their own set
            // of Alt letters, so their widgets must not count as duplicates here.
            if (c->window() != window)
                continue;
            QString text;
            // Buttons use their own letter. A label counts just when it has a buddy, because
            // without one Qt gives its ampersand no shortcut.
            if (auto* b = qobject_cast<QAbstractButton*>(c))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy())
                text = l->text();
            const auto m = mnemonic.match(text);
            // Upper case makes "&s" and "&S" clash, as they do on the keyboard.
            if (m.hasMatch())
                letters << m.captured(1).toUpper();
        }
        QStringList unique = letters;
        unique.removeDuplicates();
        // Equal sizes mean nothing was removed as a duplicate. With letters S, C, S the sizes
        // would be 3 and 2.
        QCOMPARE(letters.size(), unique.size());
    }
    // Every box and list has a name a screen reader reads.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
            qobject_cast<QListWidget*>(c)) {
            // An editable combo box has a line edit inside it. The combo box carries the name, so
            // the inner box is passed over.
            if (c->parent() && qobject_cast<QComboBox*>(c->parent()))
                continue;
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
    }
    // Pictures are taken when the variable names a folder. They are for a person to look at;
    // nothing is compared with them, and an ordinary run skips this block.
    const QString shots = qEnvironmentVariable("VORANTIX_DETAILS_SHOTS");
    if (!shots.isEmpty()) {
        w->CboStatus[0]->setCurrentIndex(int(ClaimStatus::Denied));
        w->TxtClaimNumber[0]->setText(QStringLiteral("IC-2026-0477"));
        w->TxtEobDate[0]->setText(QStringLiteral("03-02-2026"));
        w->TxtReason[0]->setText(QStringLiteral("not a covered service"));
        w->CboStatus[1]->setCurrentIndex(int(ClaimStatus::Sent));
        w->TxtPaidDate->setText(QStringLiteral("02-21-2026"));
        w->CboMethod->setCurrentIndex(int(PaymentMethod::Hsa) - 1);
        w->TxtPaidAmount->setText(QStringLiteral("25.50"));
        for (const char* e : {"appeal sent", "called, reprocessing, ref 4471"}) {
            w->TxtEntryText->setText(QString::fromLatin1(e));
            w->CmndAddEntry->click();
        }
        w->adjustSize();
        w->grab().save(shots + QStringLiteral("/claim_details.png"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
        // Set on the application and not on one window, so the whole window with its lists and
        // boxes is drawn dark and in the large font.
        QApplication::setPalette(dark);
        QFont f = QApplication::font();
        f.setPointSize(14);
        QApplication::setFont(f);
        // Lets the palette and font changes reach the widgets before the window is sized;
        // otherwise adjustSize could work from the old font and the picture would show cut-off
        // text.
        QCoreApplication::processEvents();
        w->adjustSize();
        QCoreApplication::processEvents();
        w->grab().save(shots + QStringLiteral("/claim_details_dark_14pt.png"));
        p->updateWindow()->grab().save(shots + QStringLiteral("/update_with_details_button.png"));
    }
}

// Ctrl+D on a claim of the follow-up window opens its details; saved as
// denied, the claim leaves waiting for the primary insurer and is listed
// under "Denied: appeal by" with its deadline.
void TestFrmClaimDetails::followUpUsesTheStatuses() {
    // init has already started a program on its own claim file. It must be shut down and gone
    // before the file is replaced, so that two programs never work on the folder at once.
    p->shutDown();
    p.reset();
    vxtest::writeFile(dir->filePath(QStringLiteral("vorantix.dat")),
                      vxtest::claimFile({makeClaimSent("Ann", "01-15-2026", "01-20-2026"),
                                         makeClaimSent("Bob", "02-20-2026", "02-21-2026")}));
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    p->finishStartUp();
    p->openFollowUp();
    FrmFollowUp* f = p->followUp;
    QVERIFY(f);
    // Both claims were sent to the primary insurer and have no answer recorded, so both are
    // waiting.
    QCOMPARE(f->report().section(FollowUpKind::WaitingPrimary).count(), 2);
    QVERIFY(!f->report().section(FollowUpKind::DeniedAppeal).shown); // no details yet
    QTableView* waiting = f->view(FollowUpKind::WaitingPrimary);
    QVERIFY(waiting);
    f->Tabs->setCurrentIndex(0);
    waiting->setCurrentIndex(waiting->model()->index(1, 0)); // Bob, the later
    QCOMPARE(f->selectedRecordNumber(), 2);
    // Qt matches a shortcut against the active window, so Ctrl+D would do nothing if it were sent
    // before the window is active.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::keyClick(waiting, Qt::Key_D, Qt::ControlModifier);
    FrmClaimDetails* w = f->detailsWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->recordNumber(), 2);
    w->CboStatus[0]->setCurrentIndex(int(ClaimStatus::Denied));
    QTest::keyClicks(w->TxtEobDate[0], QStringLiteral("03-01-2026"));
    w->CmndSave->click();
    QVERIFY(!w->isVisible());
    // Looked up after the save, since saving in the details window is what makes the follow-up
    // window draw up its report again.
    const FollowUpSection& denied = f->report().section(FollowUpKind::DeniedAppeal);
    QVERIFY(denied.shown);
    QCOMPARE(denied.count(), 1);
    QCOMPARE(denied.rows[0].recordNumber, 2);
    // The deadline counts 180 days from the EOB date, not from the claim date or from today:
    // 2026-03-01 gives 2026-08-28.
    QCOMPARE(denied.rows[0].deadline, QDate(2026, 3, 1).addDays(180));
    // Ann's claim is left. Bob's must have moved, not been listed in both sections.
    QCOMPARE(f->report().section(FollowUpKind::WaitingPrimary).count(), 1);
    bool tabShown = false;
    for (int i = 0; i < f->Tabs->count(); ++i)
        tabShown = tabShown || f->Tabs->tabText(i).contains(QStringLiteral("Denied: appeal by"));
    QVERIFY(tabShown);
    if (const QString shots = qEnvironmentVariable("VORANTIX_DETAILS_SHOTS"); !shots.isEmpty()) {
        for (int i = 0; i < f->Tabs->count(); ++i)
            if (f->Tabs->tabText(i).contains(QStringLiteral("Denied")))
                f->Tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        f->grab().save(shots + QStringLiteral("/followup_denied_appeal_by.png"));
    }
}

void TestFrmClaimDetails::detailsWithoutAClaim_data() {
    QTest::addColumn<bool>("attach");
    QTest::newRow("attached to a claim") << true;
    QTest::newRow("discarded") << false;
}

// Bob's claim has details; an older claim file without it is put back by
// hand; the next start offers the details kept without a claim.
void TestFrmClaimDetails::detailsWithoutAClaim() {
    QFETCH(bool, attach);
    ClaimDetails bobs;
    bobs.insurer[0].status = ClaimStatus::Denied;
    bobs.log = {{QDate(2026, 3, 2), QStringLiteral("called about Bob's claim")}};
    // Stored directly under record 2, without the window, while claim 2 still exists.
    QVERIFY(p->store().writeDetails(2, bobs));
    p->shutDown();
    p.reset();
    const QString dat = dir->filePath(QStringLiteral("vorantix.dat"));
    // Records have a fixed size and the first one starts the file, so keeping the first Size bytes
    // leaves claim 1 and drops Bob's.
    vxtest::writeFile(dat, vxtest::twoClaimFile().left(vx::ClaimRecord::Size));
    // Queued before the start, because the question comes up while the program is starting and
    // needs its answer ready.
    msgtest::queueAnswer(Answer::Yes);
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    p->finishStartUp();
    QCOMPARE(msgtest::calls().size(), 1);
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("one claim")));
    FrmLoneDetails* w = p->loneDetails;
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->LstLone->count(), 1);
    // Bob's claim is no longer in the file, so the name, date and provider in this row must come
    // from what was kept with the details.
    QVERIFY(w->LstLone->item(0)->text().startsWith(QStringLiteral("Bob  02-20-2026  Dr. Smith")));
    if (const QString shots = qEnvironmentVariable("VORANTIX_DETAILS_SHOTS");
        !shots.isEmpty() && attach)
        w->grab().save(shots + QStringLiteral("/details_without_a_claim.png"));
    // The start-up question has been checked; clearing it lets the refusal below be counted as the
    // first box.
    msgtest::clearCalls();
    if (attach) {
        // A claim that is not there is refused; claim 1 takes them.
        QTest::keyClicks(w->TxtClaimNumber, QStringLiteral("2"));
        QTest::keyClick(w->TxtClaimNumber, Qt::Key_Return);
        QCOMPARE(msgtest::calls().size(), 1);
        // Replaces the refused 2. Typing a 1 after it could give 21.
        w->TxtClaimNumber->setText(QStringLiteral("1"));
        QTest::keyClick(w->TxtClaimNumber, Qt::Key_Return);
    } else {
        // Discarding cannot be taken back, so it is confirmed first and No is the default button,
        // which keeps a stray Enter from losing the details.
        msgtest::queueAnswer(Answer::Yes);
        w->CmndDiscard->click();
        QCOMPARE(msgtest::calls().last().buttons, Buttons::YesNoDefaultNo);
    }
    QVERIFY(!w->isVisible());
    ClaimDetails claim1;
    QVERIFY(p->store().readDetails(1, claim1));
    // Attaching gives claim 1 the whole of Bob's details. Discarding must leave it empty, not pass
    // them on.
    QCOMPARE(claim1, attach ? bobs : ClaimDetails{});
    std::vector<DetailsWithoutClaim> lone;
    // Either way nothing stays behind, so the next start has nothing to ask about.
    QVERIFY(p->store().details().withoutClaim(lone));
    QVERIFY(lone.empty());
}

// The trip and the repayments: shown, kept by a save that changes something
// else, a repayment above what was paid refused, new ones saved.
void TestFrmClaimDetails::tripAndRepayments() {
    ClaimDetails before;
    before.payment = HouseholdPayment{QDate(2026, 2, 21), PaymentMethod::Card, 400000};
    // Miles are stored in tenths, so 125 is shown as 12.5. The other two trip fields are amounts
    // of money.
    before.trip = {125, 0, 0};
    before.reimbursements = {{QDate(2026, 2, 25), 100000, ReimbursementSource::Hsa}};
    QVERIFY(p->store().writeDetails(2, before));
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    QCOMPARE(w->TxtMiles->text(), QStringLiteral("12.5"));
    QCOMPARE(w->LstRepaid->count(), 1);
    QCOMPARE(w->LstRepaid->item(0)->text(), QStringLiteral("02-25-2026  HSA  10.00"));
    // Changes the status and nothing else. A save that built the record from the changed boxes
    // alone would lose the trip and the repayment stored before.
    w->CboStatus[0]->setCurrentIndex(int(ClaimStatus::Sent));
    w->CmndSave->click();
    ClaimDetails d;
    QVERIFY(p->store().readDetails(2, d));
    QCOMPARE(d.trip, before.trip);
    QCOMPARE(d.reimbursements, before.reimbursements);

    w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    // 10.00 + 30.01 is more than the 40.00 paid.
    w->TxtRepaidDate->setText(QStringLiteral("03-01-2026"));
    w->CboRepaidFrom->setCurrentIndex(1);
    QTest::keyClicks(w->TxtRepaidAmount, QStringLiteral("30.01"));
    QTest::keyClick(w->TxtRepaidAmount, Qt::Key_Return);
    // The refused repayment must not stay in the list, or the next save would store it.
    QCOMPARE(w->LstRepaid->count(), 1);
    QVERIFY(!msgtest::calls().isEmpty());
    QCOMPARE(msgtest::calls().back().text,
             QStringLiteral("The repayments (40.01) would be more than was paid (40.00)."));
    // 10.00 + 30.00 is exactly the 40.00 paid and is accepted, so the limit includes the full
    // amount.
    w->TxtRepaidAmount->setText(QStringLiteral("30"));
    QTest::keyClick(w->TxtRepaidAmount, Qt::Key_Return);
    QCOMPARE(w->LstRepaid->count(), 2);
    QCOMPARE(w->LstRepaid->item(1)->text(), QStringLiteral("03-01-2026  FSA  30.00"));
    w->TxtParking->setText(QStringLiteral("2.50"));
    w->CmndSave->click();
    QVERIFY(!w->isVisible());
    QVERIFY(p->store().readDetails(2, d));
    // The outer parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    QCOMPARE(d.trip, (TripCosts{125, 25000, 0}));
    QCOMPARE(d.reimbursements.size(), size_t(2));
    QCOMPARE(d.reimbursements[1],
             (Reimbursement{QDate(2026, 3, 1), 300000, ReimbursementSource::Fsa}));
}

using KeyCase = std::function<void(FrmClaimDetails*)>;
// Qt Test keeps column values by their meta type, so the function type must be declared before it
// can be a data column.
Q_DECLARE_METATYPE(KeyCase)

void TestFrmClaimDetails::buttonsWithoutALetterHaveAKey_data() {
    QTest::addColumn<KeyCase>("press"); // the key, where its button would be clicked
    QTest::addColumn<QString>("list");  // the list that shows what it did
    QTest::addColumn<int>("change");    // in the list's rows
    QTest::newRow("Add Entry: Enter in the text") << KeyCase([](FrmClaimDetails* w) {
        QTest::keyClicks(w->TxtEntryText, QStringLiteral("called"));
        QTest::keyClick(w->TxtEntryText, Qt::Key_Return);
    }) << QStringLiteral("LstLog") << 1;
    // The amount is filled in first, so both boxes are complete when Enter is pressed in the date.
    // This row sends the keypad's Enter and the others the main Return key, and both have to work.
    QTest::newRow("Record Repayment: Enter in the date") << KeyCase([](FrmClaimDetails* w) {
        w->TxtRepaidAmount->setText(QStringLiteral("5"));
        QTest::keyClicks(w->TxtRepaidDate, QStringLiteral("03-01-2026"));
        QTest::keyClick(w->TxtRepaidDate, Qt::Key_Enter);
    }) << QStringLiteral("LstRepaid") << 1;
    QTest::newRow("Record Repayment: Enter in the amount") << KeyCase([](FrmClaimDetails* w) {
        w->TxtRepaidDate->setText(QStringLiteral("03-01-2026"));
        QTest::keyClicks(w->TxtRepaidAmount, QStringLiteral("5"));
        QTest::keyClick(w->TxtRepaidAmount, Qt::Key_Return);
    }) << QStringLiteral("LstRepaid") << 1;
    // Needs a repayment in the list already; the test stores one before it opens the window.
    QTest::newRow("Remove: Delete in the list") << KeyCase([](FrmClaimDetails* w) {
        w->LstRepaid->setFocus();
        w->LstRepaid->setCurrentRow(0);
        QTest::keyClick(w->LstRepaid, Qt::Key_Delete);
    }) << QStringLiteral("LstRepaid") << -1;
}

// Every button of the window has its Alt letter, or says in its description
// the key that presses it; each such key does what the button does.
void TestFrmClaimDetails::buttonsWithoutALetterHaveAKey() {
    QFETCH(KeyCase, press);
    QFETCH(QString, list);
    QFETCH(int, change);
    ClaimDetails before;
    // 40.00 paid with 10.00 repaid leaves room for the 5.00 that two rows add, and the stored
    // repayment gives Delete a row to remove.
    before.payment = HouseholdPayment{QDate(2026, 2, 21), PaymentMethod::Card, 400000};
    before.reimbursements = {{QDate(2026, 2, 25), 100000, ReimbursementSource::Hsa}};
    QVERIFY(p->store().writeDetails(2, before));
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // Passes over buttons of other windows, hidden ones, and ones without text, such as the
        // small buttons inside other controls.
        if (b->window() != w || !b->isVisibleTo(w) || b->text().isEmpty())
            continue;
        static const QRegularExpression key(QStringLiteral("\\b(Enter|Escape|Delete)\\b"));
        QVERIFY2(!QKeySequence::mnemonic(b->text()).isEmpty() ||
                     key.match(b->accessibleDescription()).hasMatch(),
                 qPrintable(b->objectName() + QLatin1String(": ") + b->text()));
    }
    auto* shown = w->findChild<QListWidget*>(list);
    QVERIFY(shown);
    // Counted before the key because the lists start differently: the log goes from 0 to 1, the
    // repayments from 1 to 2 or from 1 to 0.
    const int rows = shown->count();
    press(w);
    QCOMPARE(shown->count(), rows + change);
    QVERIFY(w->isVisible()); // the key did not save the window
}

// The claim package from the details window (its claim) and from the
// follow-up window (the rows selected in the shown section): the insurer
// and the file asked through the hooks; written whole as a PDF qpdf
// accepts, nothing written when either question is cancelled, a FILE ERROR
// box naming a file that cannot be written.
void TestFrmClaimDetails::claimPackageFromTheWindows_data() {
    QTest::addColumn<bool>("fromFollowUp");
    QTest::addColumn<int>("insurer");  // 0 primary, 1 secondary, -1 cancelled
    QTest::addColumn<QString>("file"); // in the folder; empty: cancelled
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("fileError");
    // Runs the same five cases from both windows, so they cannot drift apart in what they ask or
    // report.
    for (bool followUp : {false, true}) {
        const QByteArray w = followUp ? "follow-up: " : "details: ";
        QTest::newRow(w + "primary") << followUp << 0 << "out.pdf" << true << false;
        QTest::newRow(w + "secondary") << followUp << 1 << "out.pdf" << true << false;
        QTest::newRow(w + "insurer cancelled") << followUp << -1 << "out.pdf" << false << false;
        QTest::newRow(w + "file cancelled") << followUp << 0 << "" << false << false;
        // The folder "gone" is never made, so both questions are answered and the failure comes
        // when the file is written.
        QTest::newRow(w + "folder missing") << followUp << 0 << "gone/out.pdf" << false << true;
    }
}

void TestFrmClaimDetails::claimPackageFromTheWindows() {
    QFETCH(bool, fromFollowUp);
    QFETCH(int, insurer);
    QFETCH(QString, file);
    QFETCH(bool, written);
    QFETCH(bool, fileError);
    const QString path = file.isEmpty() ? QString() : dir->filePath(file);
    // These functions answer in place of the dialogs, which would otherwise wait for a user. They
    // must be set on the window before its button is clicked.
    ClaimPackageQuestions ask;
    int asked = 0;
    ask.chooseInsurer = [&](QWidget*) -> std::optional<PackageInsurer> {
        ++asked;
        if (insurer < 0)
            return std::nullopt;
        return insurer == 0 ? PackageInsurer::Primary : PackageInsurer::Secondary;
    };
    ask.chooseFile = [&](QWidget*, const QString& suggested) {
        ++asked;
        // On failure QVERIFY returns without a value, which cannot compile in a function that
        // returns a string. The inner function returns nothing, so the check can live there.
        [&] { QVERIFY(suggested.endsWith(QLatin1String(".pdf"))); }();
        return path;
    };
    QStringList names; // of the claims the package is for
    if (fromFollowUp) {
        p->openFollowUp();
        FrmFollowUp* f = p->followUp;
        QVERIFY(f);
        QTableView* view = nullptr;
        // Stops at the first section with rows, apart from DatesToCheck, and leaves that tab in
        // front. The order matters, because the selection and the package button work on the
        // section being shown.
        for (int i = 0; i < f->Tabs->count() && !view; ++i) {
            f->Tabs->setCurrentIndex(i);
            if (f->shownSection() != FollowUpKind::DatesToCheck &&
                f->report().section(f->shownSection()).count() > 0)
                view = f->view(f->shownSection());
        }
        QVERIFY(view);
        view->selectAll();
        const std::vector<int> records = f->selectedRecordNumbers();
        QCOMPARE(int(records.size()), f->report().section(f->shownSection()).count());
        for (const FollowUpRow& row : f->report().section(f->shownSection()).rows)
            names << row.name();
        f->packageQuestions = ask;
        f->CmndPackage->click();
    } else {
        FrmClaimDetails* w = vxtest::openClaimDetails(*p);
        QVERIFY(w);
        names << w->TxtClaim[1]->text();
        w->packageQuestions = ask;
        w->CmndPackage->click();
    }
    // Cancelling the insurer ends it there: the file must not be asked for. In the other cases
    // both questions are asked, once each.
    QCOMPARE(asked, insurer < 0 ? 1 : 2);
    QCOMPARE(!path.isEmpty() && QFile::exists(path), written);
    // Cancelling is the user's choice and shows no box; a file that cannot be written shows one.
    QCOMPARE(msgtest::calls().size(), fileError ? 1 : 0);
    if (fileError) {
        QCOMPARE(msgtest::calls()[0].title, QStringLiteral("FILE ERROR"));
        // Named as the user chose it.
        QVERIFY2(msgtest::calls()[0].text.startsWith(QFileInfo(path).fileName() + QLatin1Char(':')),
                 qPrintable(msgtest::calls()[0].text));
    }
    if (!written)
        return;
    // The package holds claim details, so neither the group nor other users may read it.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // qpdf and pdftotext must be installed. If one cannot be started the wait returns false and
    // the test fails; it is not skipped.
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
    // The cover page lists each claim.
    QProcess text;
    // The dash sends the text to standard output, so no second file is made.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString cover = QString::fromUtf8(text.readAllStandardOutput());
    // With an empty list the loop below would pass without checking anything.
    QVERIFY(!names.isEmpty());
    for (const QString& n : names)
        QVERIFY2(cover.contains(n), qPrintable(cover));
}

// The documents module cannot be loaded: the package is not written and a
// FILE ERROR box names the module's file and the loader's reason.
void TestFrmClaimDetails::claimPackageWithoutTheDocumentsModule() {
    // A path in a folder that does not exist, so loading fails the same way on each machine,
    // whether or not the real module is installed.
    const QString module = dir->filePath(QStringLiteral("gone/vorantix-documents.so"));
    documents_engine::useModuleFile(module);
    const QString path = dir->filePath(QStringLiteral("out.pdf"));
    ClaimPackageQuestions ask;
    ask.chooseInsurer = [](QWidget*) -> std::optional<PackageInsurer> {
        return PackageInsurer::Primary;
    };
    ask.chooseFile = [&](QWidget*, const QString&) { return path; };
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    w->packageQuestions = ask;
    w->CmndPackage->click();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("FILE ERROR"));
    // Here the whole path comes first, unlike the chosen PDF, which is named without its folder:
    // the user did not pick this file and needs to know where it was looked for.
    QVERIFY2(msgtest::calls()[0].text.startsWith(
                 module + QStringLiteral(": the program's documents module cannot be loaded: ")) &&
                 msgtest::calls()[0].text.contains(QLatin1String("No such file or directory")),
             qPrintable(msgtest::calls()[0].text));
    // The details window goes on as ever.
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestFrmClaimDetails)
#include "test_frm_claim_details.moc"
