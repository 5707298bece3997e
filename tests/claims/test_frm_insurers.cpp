// The INSURERS window: a profile chosen by name and saved through the store
// moves an open follow-up window's appeal deadlines at once, from the
// follow-up window's button and from the main window's menu; a details file
// that cannot be written says so and changes nothing.
#include "claims/frm_insurers.h"
#include "common/support.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vx;

namespace {

// Both expected deadlines count from this date: 180 days on is 2026-08-28, 90 days on is
// 2026-05-30.
const QDate Eob(2026, 3, 1);

// Runs `act` on the INSURERS window once it is shown modally; a window
// still open after a few seconds is cancelled so that no test waits on it.
void whenShown(std::function<void(FrmInsurers*)> act, bool* ran) {
    *ran = false;
    // The timer must run before the window opens, since opening it modally blocks the caller; the
    // ticks then arrive in the window's own event loop. It has no parent, so both ways out below
    // delete it.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Shared, because the lambda goes on counting after this function has returned.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, ran, tries] {
        auto* w = qobject_cast<FrmInsurers*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            // Stopped before `act`, which may let events through; another tick would run it twice.
            poll->stop();
            poll->deleteLater();
            *ran = true;
            act(w);
            // The window is the timer's context, so if it is destroyed first the lambda does not
            // run.
            if (w->isVisible())
                QTimer::singleShot(3000, w, [w] { w->reject(); });
            return;
        }
        // At 10 ms a tick this gives up after about 3 seconds. `ran` then stays false, which the
        // caller checks.
        if (++*tries > 300) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

} // namespace

class TestFrmInsurers : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();
    void tricareMovesTheAppealDeadline_data();
    void tricareMovesTheAppealDeadline();
    void aDamagedDetailsFileChangesNothing();

  private:
    // Not a slot, so Qt Test does not run it as a test. It is apart from init() so that a test can
    // first put files into the directory.
    void start();
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
};

// Runs before each test and each data row, leaving a fresh directory with one claim and no program
// yet.
void TestFrmInsurers::init() {
    clock::setFixedToday(QDate(2026, 3, 10));
    msgtest::install();
    dir = std::make_unique<QTemporaryDir>();
    vxtest::ClaimSpec spec;
    spec.name = "Ann";
    spec.date = "01-15-2026";
    spec.provider = "Clinic";
    spec.cost = 1000000;
    spec.primarySent = "01-20-2026";
    vxtest::writeFile(dir->filePath(QStringLiteral("vorantix.dat")),
                      vxtest::claimFile({vxtest::makeClaim(spec)}));
}

void TestFrmInsurers::start() {
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    p->finishStartUp();
    // Drops boxes raised during start-up, so that a test counts only those it causes itself.
    msgtest::clearCalls();
}

// The program goes before the directory it works in, which QTemporaryDir removes with its
// contents.
void TestFrmInsurers::cleanup() {
    p.reset();
    dir.reset();
    msgtest::uninstall();
    clock::setFixedToday(QDate());
}

void TestFrmInsurers::tricareMovesTheAppealDeadline_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("the follow-up window's Insurers...") << false;
    QTest::newRow("Records > Insurers...") << true;
}

// The deadline is read under the default profile, the profile is changed through the modal window,
// and the same row is read again without reopening the follow-up window.
void TestFrmInsurers::tricareMovesTheAppealDeadline() {
    QFETCH(bool, fromMenu);
    {
        // The primary denied the claim; the EOB came on 03-01-2026.
        ClaimStore store(dir->path());
        // This store lives only in the block, so it is gone before start() builds a Program on the
        // same directory.
        QVERIFY(store.recount());
        ClaimDetails d;
        d.insurer[0].status = ClaimStatus::Denied;
        d.insurer[0].eobDate = Eob;
        QVERIFY(store.writeDetails(1, d));
    }
    start();
    p->openFollowUp();
    FrmFollowUp* f = p->followUp;
    QVERIFY(f);
    // Points into the window's report, so it is fetched afresh once the profile has been saved.
    const FollowUpSection* denied = &f->report().section(FollowUpKind::DeniedAppeal);
    QCOMPARE(denied->count(), 1);
    QCOMPARE(denied->rows[0].deadline, Eob.addDays(180));
    // 200 is not the 365 expected at the end, so that check shows the saved profile replacing a
    // value already set here.
    f->SpinFiling->setValue(200);

    bool ran = false;
    whenShown(
        [](FrmInsurers* w) {
            // Every box is named for a screen reader and captioned.
            for (size_t i = 0; i < 2; ++i)
                for (QWidget* box :
                     {static_cast<QWidget*>(w->CboName[i]), static_cast<QWidget*>(w->SpinFiling[i]),
                      static_cast<QWidget*>(w->SpinAppeal[i])}) {
                    // A failed check returns from the lambda only; whenShown() then rejects the
                    // window that is still open.
                    QVERIFY(!box->accessibleName().isEmpty());
                    bool captioned = false;
                    for (QLabel* l : w->findChildren<QLabel*>())
                        captioned = captioned || l->buddy() == box;
                    QVERIFY2(captioned, qPrintable(box->objectName()));
                }
            QCOMPARE(w->SpinAppeal[0]->value(), 180);
            // Typed and taken with Enter, which also saves.
            QLineEdit* name = w->CboName[0]->lineEdit();
            name->setFocus();
            // Only the name is entered. The 365 and 90 days expected below must come from the
            // window taking that name.
            QTest::keyClicks(name, QStringLiteral("TRICARE"));
            QTest::keyClick(name, Qt::Key_Return);
        },
        &ran);
    // Either call returns only after the window has closed, so whatever follows sees the finished
    // result.
    if (fromMenu)
        p->main->mnuInsurers->trigger();
    else
        f->CmndInsurers->click();
    QVERIFY(ran);
    QVERIFY(msgtest::calls().isEmpty());

    const InsurerProfile tricare{QStringLiteral("TRICARE"), 365, 90};
    QCOMPARE(p->store().details().profiles()[0], tricare);
    // Kept in the file: a new reading finds it.
    DetailsDb again(dir->path());
    // Opened while the program is still running, so the profile must already have reached the
    // file.
    QVERIFY(again.open());
    QCOMPARE(again.profiles()[0], tricare);
    // Saving the first insurer's profile leaves the second at its 180 days.
    QCOMPARE(again.profiles()[1].appealDays, 180);
    // The open follow-up window uses it at once.
    denied = &f->report().section(FollowUpKind::DeniedAppeal);
    QCOMPARE(denied->count(), 1);
    QCOMPARE(denied->rows[0].deadline, Eob.addDays(90));
    QCOMPARE(f->SpinFiling->value(), 365);
    QCOMPARE(f->report().filingDays, 365);
}

void TestFrmInsurers::aDamagedDetailsFileChangesNothing() {
    const QString db = dir->filePath(QStringLiteral("vorantix.db"));
    const QByteArray damaged = QByteArray("not a database at all ").repeated(200);
    // Written before start(), so the program meets the damaged file at start-up and must still
    // load the claim.
    vxtest::writeFile(db, damaged);
    start();
    QCOMPARE(p->store().claimCount(), 1);

    bool ran = false;
    bool stayedOpen = false;
    QList<msgtest::Call> boxes;
    whenShown(
        [&](FrmInsurers* w) {
            w->CboName[0]->setCurrentIndex(w->CboName[0]->findText(QStringLiteral("TRICARE")));
            // Set by hand so that the entry differs from the default whatever picking by index
            // fills in.
            w->SpinAppeal[0]->setValue(90);
            w->findChild<QPushButton*>(QStringLiteral("CmndOK"))->click();
            // Boxes and visibility are noted before Escape closes the window. They are checked
            // outside the lambda, where a failure ends the test.
            boxes = msgtest::calls();
            stayedOpen = w->isVisible();
            QTest::keyClick(w, Qt::Key_Escape);
        },
        &ran);
    p->main->mnuInsurers->trigger();
    QVERIFY(ran);
    QVERIFY(stayedOpen);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("FILE ERROR"));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("cannot be saved")) &&
                 boxes[0].text.contains(QStringLiteral("vorantix.db")),
             qPrintable(boxes[0].text));
    // Neither start-up nor the failed save may rewrite the file.
    QCOMPARE(vxtest::readFile(db), damaged);
    // The profile in memory must not run ahead of the file.
    QCOMPARE(p->store().details().profiles()[0], InsurerProfile{});
    // The claims keep working.
    QCOMPARE(p->store().claimCount(), 1);
    p->openFollowUp();
    QVERIFY(p->followUp);
    // Without readable details the claim counts as sent to the primary and still waiting.
    QCOMPARE(p->followUp->report().section(FollowUpKind::WaitingPrimary).count(), 1);

    // Pictures are taken only when the variable names a folder, which must exist because saving
    // does not create it. Nothing is checked here.
    if (const QString shots = qEnvironmentVariable("VORANTIX_PROFILES_SHOTS"); !shots.isEmpty()) {
        QFont font = QApplication::font();
        font.setPointSize(14);
        QApplication::setFont(font);
        for (bool dark : {false, true}) {
            const QPalette before = QApplication::palette();
            if (dark) {
                QPalette d;
                d.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
                d.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
                d.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
                d.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
                d.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
                d.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
                QApplication::setPalette(d);
            }
            FrmInsurers w(*p);
            w.CboName[0]->setCurrentIndex(w.CboName[0]->findText(QStringLiteral("TRICARE")));
            w.SpinAppeal[0]->setValue(90);
            w.show();
            // The window is shown without its own event loop, so pending events are handled before
            // the grab.
            QCoreApplication::processEvents();
            w.grab().save(shots + (dark ? QStringLiteral("/insurers_dark_14pt.png")
                                        : QStringLiteral("/insurers_light_14pt.png")));
            QApplication::setPalette(before);
        }
    }
}

// Supplies main() with a QApplication; the moc output is included below because the Q_OBJECT class
// is defined in this source.
QTEST_MAIN(TestFrmInsurers)
#include "test_frm_insurers.moc"
