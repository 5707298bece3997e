/*
 * Gives the tests their files, claim records and a running program. Claims are built from a
 * ClaimSpec and joined into the bytes of a claim file, which writeFile() can put in a data folder
 * before startProgram() opens it. ProgramTestSetup has to exist before the program starts, because
 * startProgram() clears the recorded message boxes, and has to outlive it. openClaimDetails() then
 * drives the real windows by click and key.
 */
#include "common/support.h"

#include "claims/frm_claim_details.h"
#include "claims/frm_update.h"
#include "main_window/frm_main.h"

#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>

namespace vxtest {
// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The QFile closes on return and so flushes, which lets a reader see the bytes right after the
// call.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void must(const vx::FileStatus& st, const char* step) {
    if (!st)
        qFatal("%s failed: %s", step, qPrintable(st.message()));
}
} // namespace vxtest

namespace vxtest {
vx::ClaimRecord makeClaim(const ClaimSpec& s) {
    using vx::ClaimRecord;
    ClaimRecord c;
    if (s.number != 0)
        c.setRecordNumber(s.number);
    c.setText(ClaimRecord::Name, QString::fromLatin1(s.name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(s.date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(s.provider));
    c.setText(ClaimRecord::Notes, QString::fromLatin1(s.notes));
    c.setMoney(ClaimRecord::Cost, s.cost);
    c.setMoney(ClaimRecord::Paid, s.paid);
    c.setText(ClaimRecord::PrimarySent, QString::fromLatin1(s.primarySent));
    c.setText(ClaimRecord::PrimaryReturned, QString::fromLatin1(s.primaryReturned));
    c.setMoney(ClaimRecord::PrimaryAmount, s.primaryAmount);
    c.setText(ClaimRecord::SecondarySent, QString::fromLatin1(s.secondarySent));
    c.setText(ClaimRecord::SecondaryReturned, QString::fromLatin1(s.secondaryReturned));
    c.setMoney(ClaimRecord::SecondaryAmount, s.secondaryAmount);
    return c;
}

vx::ClaimRecord makeClaim(const char* name, const char* date, const char* provider) {
    return makeClaim(ClaimSpec{.name = name, .date = date, .provider = provider});
}

// The list is taken by value, so the caller's claims keep their own numbers. Records are joined
// without a separator: claim n starts at byte (n - 1) * Size, the third at 2 * Size.
QByteArray claimFile(QList<vx::ClaimRecord> claims) {
    QByteArray b;
    for (qsizetype i = 0; i < claims.size(); ++i) {
        claims[i].setRecordNumber(int(i) + 1);
        b.append(claims[i].data(), vx::ClaimRecord::Size);
    }
    return b;
}

QByteArray twoClaimFile() {
    return claimFile({makeClaim({.name = "Ann",
                                 .date = "01-15-2026",
                                 .provider = "Clinic",
                                 .notes = "x-ray",
                                 .cost = 1000000}),
                      makeClaim({.name = "Bob",
                                 .date = "02-20-2026",
                                 .provider = "Dr. Smith",
                                 .notes = "checkup",
                                 .cost = 1250000,
                                 .paid = 500000})});
}
} // namespace vxtest

#include <QScreen>
#include <QTest>
#include <QWidget>

namespace vxtest {
// Frame geometry includes the title bar and borders. With the main window at top 0 and 400 high,
// the window's top must be below 200.
bool opensBelowMainWindow(const QWidget* window, const QWidget* main) {
    const QRect frame = window->frameGeometry();
    return window->screen()->availableGeometry().contains(frame) &&
           frame.left() == main->frameGeometry().left() &&
           frame.top() > main->frameGeometry().top() + main->frameGeometry().height() / 2;
}
} // namespace vxtest

namespace vxtest {
ProgramTestSetup::ProgramTestSetup(const QDate& today) {
    vx::faults::reset();
    vx::clock::setFixedToday(today);
    vx::msgtest::install();
}

ProgramTestSetup::~ProgramTestSetup() {
    // Runs first, while the boxes are still recorded and the clock still fixed, so that window
    // destructors meet the test's surroundings. Naming the event type carries out pending
    // deleteLater() calls without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vx::msgtest::uninstall();
    vx::clock::setFixedToday(QDate());
    vx::faults::reset();
}

std::unique_ptr<vx::Program> startProgram(const QString& dir) {
    auto program = std::make_unique<vx::Program>(dir);
    if (!program->startUp())
        return nullptr;
    // Reached only after a good start, so the boxes of a failed start-up stay recorded for the
    // test to look at.
    vx::msgtest::clearCalls();
    return program;
}

vx::FrmClaimDetails* openClaimDetails(vx::Program& p) {
    p.main->activateWindow();
    if (!QTest::qWaitForWindowActive(p.main))
        return nullptr;
    p.main->CmndUpdate->click();
    vx::FrmUpdate* u = p.updateWindow();
    if (!u || !u->isVisible())
        return nullptr;
    // The window asked to be activated; the activation arrives as an event.
    QCoreApplication::processEvents();
    // Qt matches a mnemonic only in the active window, so the key typed below would be lost if
    // another window were active.
    if (QApplication::activeWindow() != u)
        return nullptr;
    // A mnemonic clicks its button as an animated click, a moment later.
    QTest::keyClick(u->CmndDone, Qt::Key_I, Qt::AltModifier);
    (void)QTest::qWaitFor([u] { return u->detailsWindow() && u->detailsWindow()->isVisible(); },
                          3000);
    return u->detailsWindow();
}
} // namespace vxtest
