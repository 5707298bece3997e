// The month and year selector of Go To Date, driven from the update window.
#include "claims/frm_date_sel.h"
#include "claims/frm_update.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

ClaimRecord makeClaim(const char* name, const char* date) {
    return vxtest::makeClaim(name, date, "Clinic");
}

using vxtest::claimFile;

// Record order differs from date order: date order is 2, 3, 1.
QList<ClaimRecord> threeClaims() {
    // In date order: Ann (record 2) on January 15, Carl (record 3) on March 1, Bob (record 1) on
    // March 20. Position 3 is therefore record 1, so a test that mixed up the two numbers would
    // fail.
    return {makeClaim("Bob", "03-20-1996"), makeClaim("Ann", "01-15-1996"),
            makeClaim("Carl", "03-01-1996")};
}

// Clicks a part of the scroll bar (an arrow or the track beside the
// slider) where the style draws it.
void clickScroll(QScrollBar* bar, QStyle::SubControl part) {
    // The option is filled in by hand because QScrollBar's own initStyleOption is protected. It
    // must match the bar's present state, since the style works out the parts from these values.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    // initFrom knows nothing of the orientation, so the state flag is added for styles that go by
    // it.
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    // Worked out anew for each click, because the track on either side of the slider changes size
    // as the slider moves.
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    QVERIFY2(r.isValid() && !r.isEmpty(), "no such part");
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace

// Tests call start with their claims, then goToDate, then choose or work the selector directly.
// init does not start the program, because the claims differ from test to test.
class TestFrmDateSel : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void opensAsDocumented();
    void yearKeptInRange_data();
    void yearKeptInRange();
    void chooseMonth_data();
    void chooseMonth();
    void singleClaimDisablesAllSteps();
    void scrollSteps();
    void cancelLeavesTheLatestClaim();
    void searchFollowsTheIndexAfterADelete();
    void claimsWithoutADateArePassedOver();
    void goToDateAgainReplacesTheSelector();

  private:
    void start(const QList<ClaimRecord>& claims);
    void goToDate();
    void choose(int monthRow, int year);
    void pressOk();
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    // Belongs to the program, so it is valid from start until cleanup.
    FrmUpdate* u = nullptr;
    // A QPointer turns null when the selector is deleted, which is how the tests see that it is
    // really gone and not just hidden.
    QPointer<FrmDateSel> sel;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

void TestFrmDateSel::init() {
    setup_.emplace(QDate(2026, 3, 10));
    dir = std::make_unique<QTemporaryDir>();
}

void TestFrmDateSel::cleanup() {
    // Reset by hand in this order because setup_ is declared last and would otherwise be destroyed
    // first, while the program was still there.
    p.reset();
    dir.reset();
    setup_.reset();
}

void TestFrmDateSel::start(const QList<ClaimRecord>& claims) {
    writeFile(path(files::Claims), claimFile(claims));
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    u = p->updateWindow();
    // The update window is opened through the main window's button, as a user would, so Go To Date
    // starts from its usual state.
    p->main->CmndUpdate->click();
    QVERIFY(u->isVisible());
}

void TestFrmDateSel::goToDate() {
    QTest::mouseClick(u->CmndGoDate, Qt::LeftButton);
    sel = u->dateSelector();
    QVERIFY(sel);
    QVERIFY(sel->isVisible());
}

// Picks the month from the list with the mouse and the year with the track
// (steps of 10) and the arrows (steps of 1).
void TestFrmDateSel::choose(int monthRow, int year) {
    QListWidgetItem* item = sel->LstMonth->item(monthRow);
    // The item's rectangle is useful for a click just when the item is in view, so later months
    // are scrolled to first.
    sel->LstMonth->scrollToItem(item);
    QTest::mouseClick(sel->LstMonth->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sel->LstMonth->visualItemRect(item).center());
    QCOMPARE(sel->LstMonth->currentRow(), monthRow);
    QScrollBar* bar = sel->HScroll1;
    // Large steps while at least 10 years remain, then single ones: from 2026 to 1995 is three
    // clicks on the track and one on the arrow. The year must lie within 1950 to 2050, since the
    // bar stops at its ends and the loop would never finish.
    while (bar->value() - year >= 10)
        clickScroll(bar, QStyle::SC_ScrollBarSubPage);
    while (year - bar->value() >= 10)
        clickScroll(bar, QStyle::SC_ScrollBarAddPage);
    while (bar->value() > year)
        clickScroll(bar, QStyle::SC_ScrollBarSubLine);
    while (bar->value() < year)
        clickScroll(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(bar->value(), year);
    QCOMPARE(sel->LblDate->text(),
             QStringLiteral("%1, %2").arg(sel->LstMonth->item(monthRow)->text()).arg(year));
}

void TestFrmDateSel::pressOk() {
    QTest::mouseClick(sel->CmndOK, Qt::LeftButton);
    // The selector is deleted through the event loop. Delivering the pending deletions now lets
    // the next check see the pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sel);
}

void TestFrmDateSel::opensAsDocumented() {
    start(threeClaims());
    goToDate();
    QVERIFY(sel->isWindow());
    QVERIFY(sel->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(sel->windowTitle(), QString());
    QCOMPARE(sel->pos(), QPoint(twipsX(2600), twipsY(1000)));
    QCOMPARE(sel->Caption[1]->text(), QStringLiteral("GO TO DATE"));
    QCOMPARE(sel->Caption[0]->text(), QStringLiteral("SELECT YEAR"));
    // Today is in March, yet the selector opens on January; just the year comes from the clock.
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2026"));
    QVERIFY(sel->LblDate->alignment() & Qt::AlignHCenter);
    QVERIFY(sel->LblDate->frameShape() != QFrame::NoFrame);
    QStringList months;
    for (int i = 0; i < sel->LstMonth->count(); ++i)
        months << sel->LstMonth->item(i)->text();
    QCOMPARE(months, (QStringList{"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"}));
    QCOMPARE(sel->LstMonth->currentRow(), 0);
    QCOMPARE(sel->HScroll1->orientation(), Qt::Horizontal);
    QCOMPARE(sel->HScroll1->minimum(), 1950);
    QCOMPARE(sel->HScroll1->maximum(), 2050);
    QCOMPARE(sel->HScroll1->singleStep(), 1);
    QCOMPARE(sel->HScroll1->pageStep(), 10);
    QCOMPARE(sel->HScroll1->value(), 2026);
    QCOMPARE(sel->CmndOK->text(), QStringLiteral("OK"));
    QCOMPARE(sel->CmndCancel->text(), QStringLiteral("Cancel"));
    for (QWidget* w : sel->findChildren<QWidget*>())
        if (!w->isWindow() && w->parentWidget() == sel)
            QVERIFY2(sel->rect().contains(w->geometry()), qPrintable(w->objectName()));
    // Go To Date showed the latest claim in date order first.
    QCOMPARE(u->LblSort->text(), QStringLiteral("DATE"));
    // The latest claim by date is record 1, at position 3 in date order.
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
}

// A bar from 1950 to 2050 cannot show other years, so one outside is moved to the nearer end. The
// 2050 row checks that the end itself is kept.
void TestFrmDateSel::yearKeptInRange_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("year");
    QTest::newRow("before 1950") << QDate(1949, 12, 31) << 1950;
    QTest::newRow("after 2050") << QDate(2051, 1, 1) << 2050;
    QTest::newRow("2050") << QDate(2050, 6, 1) << 2050;
}

void TestFrmDateSel::yearKeptInRange() {
    QFETCH(QDate, today);
    QFETCH(int, year);
    start(threeClaims());
    // Changed after the start and before the selector opens, so it is the selector's own reading
    // of the day that is tested.
    clock::setFixedToday(today);
    goToDate();
    QCOMPARE(sel->HScroll1->value(), year);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, %1").arg(year));
}

void TestFrmDateSel::chooseMonth_data() {
    QTest::addColumn<int>("monthRow");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("shownDate");
    QTest::addColumn<int>("position");
    // The rule behind these rows is the first claim on or after the first of the month. February
    // 1996 has none, so Carl's on March 1 is shown. When nothing is that late, as for April 1996,
    // the latest claim is shown.
    QTest::newRow("a claim on the first day") << 2 << 1996 << "03-01-1996" << 2;
    QTest::newRow("the first claim after the month start") << 1 << 1996 << "03-01-1996" << 2;
    QTest::newRow("before every claim") << 0 << 1995 << "01-15-1996" << 1;
    QTest::newRow("after the latest claim") << 3 << 1996 << "03-20-1996" << 3;
    QTest::newRow("far after") << 11 << 2050 << "03-20-1996" << 3;
}

void TestFrmDateSel::chooseMonth() {
    QFETCH(int, monthRow);
    QFETCH(int, year);
    QFETCH(QString, shownDate);
    QFETCH(int, position);
    start(threeClaims());
    // Moving about must not write, so the claim file is compared byte for byte at the end.
    const QByteArray before = readFile(path(files::Claims));
    goToDate();
    choose(monthRow, year);
    pressOk();
    QCOMPARE(p->updateWindow()->currentPosition(), position);
    QCOMPARE(u->TxtField[1]->text(), shownDate);
    QCOMPARE(u->LblNum->text(), QString::number(u->shownClaim().recordNumber()));
    QCOMPARE(u->shownClaim().text(ClaimRecord::ClaimDate), shownDate);
    // At position 1 there is nothing before, at position 3 nothing after; at position 2 all four
    // buttons work.
    QCOMPARE(u->CmndFirst->isEnabled(), position > 1);
    QCOMPARE(u->CmndPrev->isEnabled(), position > 1);
    QCOMPARE(u->CmndNxt->isEnabled(), position < 3);
    QCOMPARE(u->CmndLast->isEnabled(), position < 3);
    QCOMPARE(readFile(path(files::Claims)), before);
    QCOMPARE(msgtest::calls().size(), 0);
    // The steps go on in date order from there.
    if (position < 3) {
        QTest::mouseClick(u->CmndNxt, Qt::LeftButton);
        QCOMPARE(p->updateWindow()->currentPosition(), position + 1);
    }
}

void TestFrmDateSel::singleClaimDisablesAllSteps() {
    start({makeClaim("Ann", "01-15-1996")});
    goToDate();
    choose(0, 1996);
    pressOk();
    QCOMPARE(u->TxtField[1]->text(), QStringLiteral("01-15-1996"));
    // The one claim is both first and last, so both pairs of buttons must be off together.
    for (QPushButton* b : {u->CmndFirst, u->CmndPrev, u->CmndNxt, u->CmndLast})
        QVERIFY(!b->isEnabled());
}

void TestFrmDateSel::scrollSteps() {
    start(threeClaims());
    goToDate();
    QScrollBar* bar = sel->HScroll1;
    clickScroll(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(bar->value(), 2027);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2027"));
    clickScroll(bar, QStyle::SC_ScrollBarSubLine);
    clickScroll(bar, QStyle::SC_ScrollBarSubLine);
    QCOMPARE(bar->value(), 2025);
    clickScroll(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar->value(), 2035);
    clickScroll(bar, QStyle::SC_ScrollBarSubPage);
    clickScroll(bar, QStyle::SC_ScrollBarSubPage);
    QCOMPARE(bar->value(), 2015);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2015"));
    // The ends hold.
    for (int i = 0; i < 3; ++i)
        clickScroll(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar->value(), 2045);
    // A full step from 2045 would be 2055; the bar stops at 2050 instead of refusing the step.
    clickScroll(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar->value(), 2050);
    clickScroll(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(bar->value(), 2050);
    // Ten steps of 10 cover the whole range, from 2050 down to 1950.
    for (int i = 0; i < 10; ++i)
        clickScroll(bar, QStyle::SC_ScrollBarSubPage);
    QCOMPARE(bar->value(), 1950);
    clickScroll(bar, QStyle::SC_ScrollBarSubLine);
    QCOMPARE(bar->value(), 1950);
    // The month follows the list.
    choose(8, 1950);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("September, 1950"));
}

void TestFrmDateSel::cancelLeavesTheLatestClaim() {
    start(threeClaims());
    goToDate();
    // January 1995 would lead to position 1 if accepted, so position 3 after Cancel shows that the
    // choice had no effect.
    choose(0, 1995);
    QTest::mouseClick(sel->CmndCancel, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sel);
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QCOMPARE(u->TxtField[1]->text(), QStringLiteral("03-20-1996"));
    QVERIFY(u->CmndFirst->isEnabled() && !u->CmndNxt->isEnabled());
    QCOMPARE(msgtest::calls().size(), 0);
    // Esc is Cancel from the keyboard.
    goToDate();
    // The arrow key must change the label just as a mouse click does.
    QTest::keyClick(sel->LstMonth, Qt::Key_Down);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("February, 2026"));
    QTest::keyClick(sel->LstMonth, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sel);
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
}

void TestFrmDateSel::searchFollowsTheIndexAfterADelete() {
    // Date order 1 (Jan), 4 (Feb), 2 (Mar 1), 3 (Mar 20).  Deleting the
    // February claim rewrites the index at once, while the tables keep it
    // until the window closes: a search over them would land one claim late.
    start({makeClaim("Ann", "01-15-1996"), makeClaim("Bob", "03-01-1996"),
           makeClaim("Carl", "03-20-1996"), makeClaim("Dora", "02-10-1996")});
    QTest::keyClicks(u->TxtGoNum, QStringLiteral("4"));
    QTest::mouseClick(u->CmndGoNum, Qt::LeftButton);
    QCOMPARE(u->TxtField[1]->text(), QStringLiteral("02-10-1996"));
    QTest::mouseClick(u->CmndDel, Qt::LeftButton);
    // The store counts the deletion already, while position 3 of the old table still holds the
    // March 1 claim. In the new order that claim is at position 2.
    QCOMPARE(p->store().claimCount(), 3);
    QCOMPARE(p->store().DateOrderTable(3).text(ClaimRecord::ClaimDate),
             QStringLiteral("03-01-1996")); // the stale table
    goToDate();
    choose(2, 1996);
    pressOk();
    // A search of the old table would answer 3, which in the new order is the March 20 claim.
    QCOMPARE(p->updateWindow()->currentPosition(), 2);
    QCOMPARE(u->TxtField[1]->text(), QStringLiteral("03-01-1996"));
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
}

void TestFrmDateSel::claimsWithoutADateArePassedOver() {
    // A claim stored without a date sorts before every dated one.
    start({makeClaim("Ann", ""), makeClaim("Bob", "01-15-1996"), makeClaim("Carl", "13-45-1996")});
    goToDate();
    // The earliest month that can be chosen. If claims without a date counted, one of them would
    // be found here.
    choose(0, 1950);
    pressOk();
    QCOMPARE(u->TxtField[1]->text(), QStringLiteral("01-15-1996"));
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
}

void TestFrmDateSel::goToDateAgainReplacesTheSelector() {
    start(threeClaims());
    goToDate();
    QPointer<FrmDateSel> first = sel;
    choose(5, 2000);
    // Pressed while the first selector is still open with June 2000 chosen.
    goToDate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(sel);
    // The new selector starts afresh from today's year and does not take over the earlier choice.
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2026"));
    QCOMPARE(u->findChildren<FrmDateSel*>().size(), 1);
    // Done closes it with the update window.
    QTest::mouseClick(u->CmndDone, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sel);
}

QTEST_MAIN(TestFrmDateSel)
#include "test_frm_date_sel.moc"
