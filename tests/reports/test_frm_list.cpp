// The list window driven through the program: filling, the switch to date
// order, refilling, printing what it shows, re-counting in record order,
// selection and copy, focus, help and exit.
#include "common/recorded_jobs.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "platform/printer.h"
#include "reports/frm_list.h"
#include "reports/gui_report_text_view.h"
#include "reports/report_fixture.h"
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

// Household claims renumbered 1 to 8 by their place in the file, so record numbers and positions
// agree. Carl's claim, fifth in the fixture, becomes record 5, and the claim numbered 1234 becomes
// 4.
std::vector<ClaimRecord> numberedClaims() {
    std::vector<ClaimRecord> claims = householdClaims();
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i + 1));
    return claims;
}

// Runs pending events, then delivers deferred deletions explicitly, because processEvents() called
// outside an event loop leaves deleteLater() requests waiting. Without the second step a closed
// window would still exist, and checks such as program_->list.isNull() would see it.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test runs against its own directory, Program and set of recorded message boxes, built by
// init() and taken down by cleanup(). Tests reach the window through open() and look at print
// output in printer_, which the factory from init() fills.
class TestFrmList : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void recordsListWindow();
    void reportOfANameSwitchesToDateOrder();
    void reportAskedForWhileShownRefills();
    void printPrintsTheReportShown();
    void printCancelledOrFailed();
    void printJobNamedAfterTheReport();
    void recordOrderRecountsTheClaimFile();
    void selectAndCopy();
    void keyboardSelection();
    void scrolledViewShowsTheLinesInSight();
    void helpDoneAndExit();

  private:
    // Shows the report of the given kind and returns the program's list window. The pointer is not
    // owned by the test and goes stale once the window is closed and settle() has run.
    FrmList* open(int kind);

    // Declared before program_ so that the directory is destroyed after the program using it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
    // The printer handed out last. Sharing ownership lets a test read its pages after the program
    // has dropped its own reference. Null until a print is asked for and not cancelled.
    std::shared_ptr<RecordingPrinter> printer_;
    // Counts calls of the factory installed by init(); the replacement in printCancelledOrFailed()
    // does not count.
    int printerRequests_ = 0;
    // While true, the factory returns no printer, as when the user cancels.
    bool cancelPrint_ = false;
};

// The order matters: the day is fixed and the message boxes are replaced before the program
// exists, and the claim file is written before startUp() loads it. Tests that need names or
// providers append them themselves.
void TestFrmList::init() {
    clock::setFixedToday(fixtureToday());
    msgtest::install();
    msgtest::clearCalls();
    dir_ = std::make_unique<QTemporaryDir>();
    writeFile(dir_->filePath(QString::fromLatin1(files::Claims)), claimFileBytes(numberedClaims()));
    program_ = std::make_unique<Program>(dir_->path());
    QVERIFY(program_->startUp());
    // The range takes in the whole of 2026, so the fixture's claims of 12-31-2025 and 01-01-2027
    // fall just outside it. Report titles repeat the dates as typed here, without padding the year
    // or the day.
    program_->main->TxtDate[0]->setText(QStringLiteral("1/1/26"));
    program_->main->TxtDate[1]->setText(QStringLiteral("12/31/26"));
    printerRequests_ = 0;
    cancelPrint_ = false;
    printer_.reset();
    // The factory captures this test object, so cleanup() has to remove it. It makes a new
    // recorder per request, so pages of an earlier job cannot mix with a later one.
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        ++printerRequests_;
        if (cancelPrint_)
            return nullptr;
        printer_ = std::make_shared<RecordingPrinter>();
        return printer_;
    });
}

// The program goes first and its windows' deferred deletions are run while the message box
// replacement is still in place, so a box raised during closing would not wait for a user.
void TestFrmList::cleanup() {
    printing::setFactory({});
    program_.reset();
    settle();
    msgtest::uninstall();
}

// Kind 1 has its own entry point in the program; the other numbers are cast to ReportKind. Asking
// while a list window is open gives the same window, refilled.
FrmList* TestFrmList::open(int kind) {
    if (kind == 1)
        program_->openRecordsList();
    else
        program_->requestReport(ReportKind(kind));
    settle();
    return program_->list.data();
}

void TestFrmList::recordsListWindow() {
    FrmList* w = open(1);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(w->isWindow());
    QCOMPARE(w->windowTitle(), QStringLiteral("VORANTIX"));
    // Sizes are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, making the
    // window 640 by 461 pixels.
    QCOMPARE(w->size(), QSize(twipsX(9600), twipsY(6915)));
    // Below the main window, not over its report buttons.
    QVERIFY(vxtest::opensBelowMainWindow(w, program_->main));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(192, 255, 255));
    QVERIFY(w->CmndPrn->isHidden());
    QCOMPARE(w->Label1->text(), QStringLiteral("RECORDS LIST - ALL DATES"));
    QCOMPARE(w->Label5->text(), reportHeading(ReportKind::RecordsList, SortOrder::Date));
    QCOMPARE(w->LblSort->text(), QStringLiteral("DATE"));
    // All eight claims are listed although the main window's range is 2026: this list ignores the
    // range, so the claim without a date and those of 2025 and 2027 count too.
    QCOMPARE(w->Label2->text(), QStringLiteral("8"));
    QCOMPARE(w->helpTopic(), 12);

    ScreenReport expected;
    ReportInput in;
    in.today = fixtureToday();
    // The expected text is made separately from the same store, with the input left at its
    // defaults apart from the day. The window must show exactly that text.
    QVERIFY(makeScreenReport(program_->store(), in, expected).ok());
    QCOMPARE(w->Text3->text(), expected.text);
    QCOMPARE(w->Text3->lineCount(), 8);
    // In date order the claim with an empty date comes before the dated ones, so Carl's record 5
    // leads.
    QCOMPARE(w->Text3->line(0),
             QStringLiteral("    005                  Carl          Dr. Adams                 "));

    // Layout, colours and fonts.
    const struct {
        QWidget* control;
        const char* name;
        QRect twips;
    } places[] = {
        {w->Label1, "Label1", {0, 240, 9480, 375}},
        {w->Label5, "Label5", {120, 840, 9360, 270}},
        {w->Text3, "Text3", {120, 1200, 9360, 4320}},
        {w->Label3, "Label3", {2880, 5760, 615, 255}},
        {w->LblSort, "LblSort", {2640, 6120, 1200, 360}},
        {w->Label7, "Label7", {4260, 5760, 1095, 255}},
        {w->Label2, "Label2", {4200, 6120, 1200, 360}},
        {w->CmndPrn, "CmndPrn", {600, 6120, 720, 408}},
        {w->CmndDone, "CmndDone", {6720, 6120, 735, 375}},
        {w->CmndExit, "CmndExit", {8280, 6120, 720, 408}},
    };
    // Each control is checked by member pointer and by object name, so a control renamed or
    // swapped with another is noticed.
    for (const auto& p : places) {
        QCOMPARE(p.control->objectName(), QString::fromLatin1(p.name));
        QCOMPARE(p.control->geometry(),
                 twipsRect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()));
        QCOMPARE(w->findChild<QWidget*>(QString::fromLatin1(p.name)), p.control);
    }
    QCOMPARE(w->Label3->text(), QStringLiteral("SORT"));
    QCOMPARE(w->Label7->text(), QStringLiteral("RECORDS"));
    QCOMPARE(w->CmndPrn->text(), QStringLiteral("&Print"));
    QCOMPARE(w->CmndDone->text(), QStringLiteral("&Done"));
    QCOMPARE(w->CmndExit->text(), QStringLiteral("E&xit"));
    QCOMPARE(w->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w->Label5->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QCOMPARE(w->Label3->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QCOMPARE(w->Label7->palette().color(QPalette::WindowText), QColor(128, 64, 64));
    QCOMPARE(w->Text3->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(w->LblSort->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(w->Label1->font().pointSizeF(), 12.0);
    QCOMPARE(w->Text3->font().pointSizeF(), 9.75);
    QVERIFY(QFontInfo(w->Text3->font()).fixedPitch());
    QCOMPARE(QFontInfo(w->Text3->font()).family(), QStringLiteral("Liberation Mono"));

    // Focus order.
    QCOMPARE(w->CmndPrn->nextInFocusChain(), w->CmndExit);
    QCOMPARE(w->CmndExit->nextInFocusChain(), w->Text3);
    // The focus chain also holds widgets that take no focus. They are skipped, since the Tab key
    // passes over them as well.
    QWidget* afterText = w->Text3->nextInFocusChain();
    while (afterText && afterText->focusPolicy() == Qt::NoFocus)
        afterText = afterText->nextInFocusChain();
    QCOMPARE(afterText, w->CmndDone);

    if (qEnvironmentVariableIsSet("VORANTIX_SCREENSHOTS"))
        w->grab().save(QStringLiteral("/tmp/vorantix_list_kind1.png"));
}

// Starts in name order on purpose: a report of one name must move the program, its main window and
// the list window to date order together.
void TestFrmList::reportOfANameSwitchesToDateOrder() {
    program_->familyMembers.append(QStringLiteral("Ann       "));
    program_->familyMembers.append(QStringLiteral("Bob       "));
    // Row 0 stands for the first entry of familyMembers. Its trailing blanks must not reach the
    // title, which has one space after ANN.
    program_->main->ListNames->setCurrentRow(0);
    program_->setSortOrder(SortOrder::Name);
    QCOMPARE(program_->main->LblSort->text(), QStringLiteral("NAME"));
    FrmList* w = open(5);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("VORANTIX REPORTS"));
    QVERIFY(w->CmndPrn->isVisible());
    QCOMPARE(w->Label1->text(), QStringLiteral("RECORDS OF ANN 1/1/26 TO 12/31/26"));
    QCOMPARE(w->Label5->text(), reportHeading(ReportKind::RecordsOfName, SortOrder::Date));
    QCOMPARE(w->LblSort->text(), QStringLiteral("DATE"));
    QCOMPARE(program_->sortOrder(), SortOrder::Date);
    QCOMPARE(program_->main->LblSort->text(), QStringLiteral("DATE"));
    // Names are compared with case: Ann's claims of 01-01-2026 and 03-01-2026 count, the one filed
    // under "ann" does not, and that of 01-01-2027 is out of range.
    QCOMPARE(w->Label2->text(), QStringLiteral("2"));
    QCOMPARE(w->helpTopic(), 7);
    QCOMPARE(w->Text3->line(0).left(12), QStringLiteral("01-01-2026  "));
    // The billed total stands on the second line from the end: 120.00 + 300.00 = 420.00.
    QCOMPARE(w->Text3->line(w->Text3->lineCount() - 2),
             QStringLiteral("       TOTAL BILLED      420.00"));
    if (qEnvironmentVariableIsSet("VORANTIX_SCREENSHOTS"))
        w->grab().save(QStringLiteral("/tmp/vorantix_list_kind5.png"));
}

// One window serves successive reports, so title, count, help topic and the Print button must be
// set anew on each fill, in both directions. Going back to kind 1 has to hide Print again.
void TestFrmList::reportAskedForWhileShownRefills() {
    FrmList* w = open(1);
    QVERIFY(w);
    program_->providerNames.append(QStringLiteral("Dr. Adams"));
    program_->main->ListProv->setCurrentRow(0);
    QCOMPARE(open(6), w);
    QCOMPARE(w->Label1->text(), QStringLiteral("RECORDS OF DR. ADAMS 1/1/26 TO 12/31/26"));
    // Dr. Adams has four claims, but Carl's has no date and so is in no range; those of 03-01,
    // 06-30 and 12-31-2026 remain.
    QCOMPARE(w->Label2->text(), QStringLiteral("3"));
    QVERIFY(w->CmndPrn->isVisible());
    QCOMPARE(w->helpTopic(), 7);
    if (qEnvironmentVariableIsSet("VORANTIX_SCREENSHOTS"))
        w->grab().save(QStringLiteral("/tmp/vorantix_list_kind6.png"));
    QCOMPARE(open(3), w);
    QCOMPARE(w->Label1->text(),
             QStringLiteral("RECORDS UNPAID BY PRIMARY INSURER 1/1/26 TO 12/31/26"));
    QCOMPARE(w->helpTopic(), 9);
    QCOMPARE(open(1), w);
    QVERIFY(w->CmndPrn->isHidden());
    QCOMPARE(w->windowTitle(), QStringLiteral("VORANTIX"));
}

void TestFrmList::printPrintsTheReportShown() {
    program_->setSortOrder(SortOrder::Provider);
    FrmList* w = open(2);
    QVERIFY(w);
    if (qEnvironmentVariableIsSet("VORANTIX_SCREENSHOTS"))
        w->grab().save(QStringLiteral("/tmp/vorantix_list_kind2_provider.png"));
    // Kept before the main window changes. If Print gathered its data afresh, the narrowed range
    // would leave just Bob's claim of 12-31-2026, under another title.
    const QString title = w->Label1->text();
    // The main window moves on; Print still prints what the window shows.
    program_->main->TxtDate[0]->setText(QStringLiteral("12/31/26"));
    program_->setSortOrder(SortOrder::Record);
    program_->report.kind = ReportKind::UnpaidSecondary;
    QTest::mouseClick(w->CmndPrn, Qt::LeftButton);
    QCOMPARE(printerRequests_, 1);
    QVERIFY(printer_ && printer_->ended);
    const QStringList page = printer_->pageLines(1);
    QCOMPARE(page.at(1).trimmed(), title);
    QCOMPARE(page.at(2).trimmed().left(8), QStringLiteral("PROVIDER"));
    int notes = 0;
    for (const QString& l : page)
        notes += l.contains(QLatin1String("Note:  ")) ? 1 : 0;
    // Five claims lie in the range, each with a note. The label is counted once per claim, so the
    // long note that may run over several lines still counts as one.
    QCOMPARE(notes, 5);
    // Billed: 120.00 + 1234.56 + 0.50 + 99999.99 + 300.00 = 101655.05. The second figure is what
    // the family paid less both insurers' amounts: -30.00 + 34.56 + 0.50 - 199999.98 + 300.00 =
    // -199694.92.
    QCOMPARE(page.last().trimmed(), QStringLiteral("TOTALS    101655.05  -199694.92"));
    QCOMPARE(msgtest::calls().size(), 0);
}

// A cancelled print is silent, while a printer that fails gives one PRINT ERROR box with the
// printer's own words. The list window stays open after the failure.
void TestFrmList::printCancelledOrFailed() {
    FrmList* w = open(2);
    cancelPrint_ = true;
    QTest::mouseClick(w->CmndPrn, Qt::LeftButton);
    QCOMPARE(printerRequests_, 1);
    QCOMPARE(msgtest::calls().size(), 0);

    cancelPrint_ = false;
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        printer_ = std::make_shared<RecordingPrinter>();
        printer_->failWith = QStringLiteral("The printer \"Office\" is not available.");
        return printer_;
    });
    QTest::mouseClick(w->CmndPrn, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.title, QStringLiteral("PRINT ERROR"));
    QVERIFY(call.text.contains(QLatin1String("The printer \"Office\" is not available.")));
    QCOMPARE(call.icon, Icon::Exclamation);
    QVERIFY(w->isVisible());
}

void TestFrmList::recordOrderRecountsTheClaimFile() {
    ClaimStore& store = program_->store();
    QCOMPARE(store.claimCount(), 8);
    // Two claims written behind the program's back.
    std::vector<ClaimRecord> claims = numberedClaims();
    claims.push_back(makeClaim({9, "Dora", "05-05-2026", "Dr. Baker", "", 100, 100, 0, 0}));
    claims.push_back(makeClaim({10, "Dora", "05-06-2026", "Dr. Baker", "", 100, 100, 0, 0}));
    writeFile(dir_->filePath(QString::fromLatin1(files::Claims)), claimFileBytes(claims));
    // Record order makes the list go back to the claim file, so the count rises from the 8 loaded
    // at start-up to 10, in the window and in the store alike.
    program_->setSortOrder(SortOrder::Record);
    FrmList* w = open(1);
    QCOMPARE(w->LblSort->text(), QStringLiteral("#"));
    QCOMPARE(w->Label5->text(), reportHeading(ReportKind::RecordsList, SortOrder::Record));
    QCOMPARE(w->Label2->text(), QStringLiteral("10"));
    QCOMPARE(store.claimCount(), 10);
    QCOMPARE(w->Text3->line(9).left(11), QStringLiteral("    010    "));

    // Printing in record order counts again.
    QFile::remove(dir_->filePath(QString::fromLatin1(files::Claims)));
    // The window is already open, so this refills it and w stays valid for the checks below.
    open(2);
    QCOMPARE(w->Label2->text(), QStringLiteral("0"));
    QCOMPARE(store.claimCount(), 0);
    // A missing claim file is created empty.
    QVERIFY(QFileInfo::exists(dir_->filePath(QString::fromLatin1(files::Claims))));
}

void TestFrmList::selectAndCopy() {
    FrmList* w = open(2);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    ReportTextView* t = w->Text3;
    QWidget* vp = t->viewport();
    const QString line0 = t->line(0);
    const QString line1 = t->line(1);
    // Press at the start of line 1, drag into line 2, past "     Note:".
    const QFontMetrics fm(t->font());
    const int lh = fm.lineSpacing();
    const double cw = fm.horizontalAdvance(QLatin1Char('M'));
    const QPoint start(3 + 1, 3 + lh / 2);
    const QPoint end(3 + int(10 * cw + 1), 3 + lh + lh / 2);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    QCOMPARE(QApplication::focusWidget(), w->CmndDone); // a click in the text
    // Built by hand to state that the left button is held during the move. The first button
    // argument is NoButton because a move is not caused by a button.
    QMouseEvent move(QEvent::MouseMove, end, vp->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
    QCOMPARE(t->selectedText(), line0 + QLatin1Char('\n') + line1.left(10));

    QApplication::clipboard()->clear();
    // The keys go to the Done button, which has the focus after the click, so the window has to
    // pass copy and select-all on to the text.
    QTest::keyClick(w->CmndDone, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), line0 + QLatin1Char('\n') + line1.left(10));

    QTest::keyClick(w->CmndDone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->CmndDone, Qt::Key_C, Qt::ControlModifier);
    // The report text ends its lines with CR LF but the clipboard gets plain LF. Converting before
    // chop(1) matters: the other way round, a lone CR would be left at the end.
    QString all = t->text();
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.chop(1); // the last line break closes the last line
    QCOMPARE(QApplication::clipboard()->text(), all);
    // Read-only: typing changes nothing.
    const QString before = t->text();
    t->setFocus();
    QTest::keyClicks(t, QStringLiteral("xyz"));
    QTest::keyClick(t, Qt::Key_Delete);
    QTest::keyClick(t, Qt::Key_Backspace);
    QCOMPARE(t->text(), before);
}

void TestFrmList::keyboardSelection() {
    FrmList* w = open(2);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    ReportTextView* t = w->Text3;
    w->CmndExit->setFocus();
    QTest::keyClick(w->CmndExit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), t);
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(t->selectedText(), t->line(0) + QLatin1Char('\n') + t->line(1));
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), t->selectedText());
    // Page Down scrolls by a screen; Ctrl+End reaches the last line.
    QTest::keyClick(t, Qt::Key_PageDown);
    // A short report cannot scroll a whole screen. With 18 visible lines and a scroll maximum of
    // 5, the first line shown is 5.
    QCOMPARE(t->firstVisibleLine(), qMin(t->visibleLineCount(), t->verticalScrollBar()->maximum()));
    // Without Shift the cursor move also drops the selection made above.
    QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(t->cursorPosition().line, t->lineCount() - 1);
    QVERIFY(!t->hasSelection());
}

void TestFrmList::scrolledViewShowsTheLinesInSight() {
    // What the screen shows after scrolling (the window's pixels, not a
    // fresh rendering) equals a view opened at that line.
    std::vector<ClaimRecord> claims;
    // The claims differ in record number alone, so a row drawn one place off still shows up in the
    // pictures. Sixty rows are enough to scroll.
    for (int i = 1; i <= 60; ++i)
        claims.push_back(makeClaim({i, "Ann", "06-01-2026", "Dr. Adams", "", 0, 0, 0, 0}));
    writeFile(dir_->filePath(QString::fromLatin1(files::Claims)), claimFileBytes(claims));
    // Record order is needed here, since it makes the list read the file written after start-up.
    program_->setSortOrder(SortOrder::Record);
    FrmList* w = open(1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    ReportTextView* t = w->Text3;
    // Grabs the view's area from the screen. Events are run first so that pending painting is
    // done, and the view's corner is mapped to its window because grabWindow() takes offsets
    // within that window.
    auto onScreen = [](QWidget* v) {
        QCoreApplication::processEvents();
        const QPoint at = v->mapTo(v->window(), QPoint(0, 0));
        return v->screen()
            ->grabWindow(v->window()->winId(), at.x(), at.y(), v->width(), v->height())
            .toImage();
    };
    onScreen(t);
    t->verticalScrollBar()->setValue(4);
    const QImage scrolled = onScreen(t);
    QCOMPARE(t->firstVisibleLine(), 4);

    // Made directly, as the program would reuse its open window. The test must therefore fill,
    // place and show it itself.
    FrmList* other = new FrmList(*program_, program_->main);
    other->fill();
    other->move(w->width() + 20, 0);
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other));
    other->Text3->verticalScrollBar()->setValue(4);
    // Draws the whole viewport at once, giving a full rendering to compare with the scrolled one.
    other->Text3->viewport()->repaint();
    QCOMPARE(onScreen(other->Text3), scrolled);
    other->close();
    settle();
}

void TestFrmList::helpDoneAndExit() {
    FrmList* w = open(2);
    QCOMPARE(w->helpTopic(), 6);
    QTest::keyClick(w->CmndDone, Qt::Key_F1);
    QVERIFY(HelpViewer::instance().isShown());
    // The viewer is a single shared instance, so it is shut here rather than left open for the
    // next test.
    HelpViewer::instance().quit();

    QTest::mouseClick(w->CmndDone, Qt::LeftButton);
    settle();
    // Done closes and deletes the list alone; the main window stays, and open(1) below has to make
    // a new list window.
    QVERIFY(program_->list.isNull());
    QVERIFY(program_->main->isVisible());

    w = open(1);
    QVERIFY(w);
    QTest::mouseClick(w->CmndExit, Qt::LeftButton);
    settle();
    QVERIFY(!program_->main->isVisible());
    // Exit closes the main window too. The list may by then be deleted or merely hidden, and both
    // are accepted.
    QVERIFY(program_->list.isNull() || !program_->list->isVisible());
}

void TestFrmList::printJobNamedAfterTheReport() {
    FrmList* w = open(2);
    QList<SeenJob> seen;
    printing::setRunner(recordJobs(seen));
    QTest::mouseClick(w->CmndPrn, Qt::LeftButton);
    // The runner is removed straight after the click, because it records into the local list and
    // cleanup() resets the factory but not the runner.
    printing::setRunner({});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, w->Label1->text());
    QVERIFY(!seen[0].title.isEmpty());
    QVERIFY(!seen[0].holdsSsn);
    QVERIFY(seen[0].first.contains(w->Label1->text()));
    QCOMPARE(seen[0].second, seen[0].first);
    QCOMPARE(msgtest::calls().size(), 0);
}

QTEST_MAIN(TestFrmList)
#include "test_frm_list.moc"
