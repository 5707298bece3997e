// The memorized date ranges window: its controls, adding and deleting
// ranges, and the two lists staying in step with "report.lst".
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "reports/frm_mem_dates.h"
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

QByteArray rangeRecord(const char* name, const char* start, const char* end) {
    return QByteArray(name).leftJustified(20, ' ') + QByteArray(start).leftJustified(10, ' ') +
           QByteArray(end).leftJustified(10, ' ');
}

// Trimming drops the blanks that pad a name to 20 characters, so expected lists can be written as
// plain names. A fault in the padding itself does not show here; controlsAndDefaults() compares
// the untrimmed text for that.
QStringList entries(const ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->text(i).trimmed());
    return out;
}

// The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to the
// list widget. The row counts from 0 and must exist and be in view. A real click, unlike setting
// the current row, runs the window's own click handling.
void clickEntry(ListBox* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

// clear() empties the box directly, then the text arrives as single key presses, so the box's
// character filter and length limit act on it as they do for a user. An empty text just leaves the
// box empty.
void retype(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test gets a new directory from init(), then calls start() with the bytes "report.lst" is to
// hold, which brings up the program and opens the window through the menu. The test drives the
// controls with simulated keys and clicks, then compares three things: the file, the window's own
// list and the list in the main window. Entry i of a list stands for record i + 1 of the file,
// which is why deletions are checked byte by byte. cleanup() takes the program down again before
// the next test.
class TestFrmMemDates : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void controlsAndDefaults();
    void addARange();
    void emptyOrBlankNameIsRefused_data();
    void emptyOrBlankNameIsRefused();
    void clickShowsTheRangeAndEnablesDelete();
    void deleteTheFirstOfThree();
    void deleteWithNothingSelected();
    void typingFilters();
    void doneKeepsTheWindowAsLeft();
    void closedByResizeRefillsFromTheFile();
    void fileErrorsLeaveFileAndLists();
    void fileChangedUnderTheListsIsNotDeletedFrom();
    void sunkenFramesAndHelp();

  private:
    void start(const QByteArray& reportLst);
    // Needs the directory made by init(), so it cannot be used before that.
    QString reportLst() const { return dir_->filePath(QString::fromLatin1(files::Ranges)); }

    // Declared before program_, and members are destroyed in reverse order, so the program goes
    // before the directory its files lie in.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
    // Fetched from the program in start() and not deleted here. cleanup() destroys the program
    // without clearing this pointer, so it may be used just between start() and cleanup().
    FrmMemDates* w_ = nullptr;
};

// Qt Test runs this before each test function, and again for each data row. The fixed day gives
// the expected defaults in the date boxes: 1/1/26 and 12/21/26. Recorded message calls are cleared
// so that a test can count from zero.
void TestFrmMemDates::init() {
    clock::setFixedToday(QDate(2026, 12, 21));
    msgtest::install();
    msgtest::clearCalls();
    faults::reset();
    dir_ = std::make_unique<QTemporaryDir>();
}

// Faults are lifted first, so that shutting the program down does not run into a failure that a
// test left armed. The message hook stays in place until the program is gone.
void TestFrmMemDates::cleanup() {
    faults::reset();
    program_.reset();
    // Objects handed to deleteLater() wait for an event loop, and none runs between tests. Sending
    // the deferred deletions here removes them before the next program is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgtest::uninstall();
}

// A null array means that no "report.lst" is written at all, which differs from an empty file:
// QByteArray() is null, while QByteArray("") would create a file of zero bytes.
void TestFrmMemDates::start(const QByteArray& ranges) {
    if (!ranges.isNull())
        writeFile(reportLst(), ranges);
    // The range file has to be in place before startUp(), since the tests expect the lists to show
    // its records as soon as the window opens.
    program_ = std::make_unique<Program>(dir_->path());
    QVERIFY(program_->startUp());
    w_ = program_->memDatesWindow();
    QVERIFY(w_);
    QVERIFY(!w_->isVisible()); // created hidden
    // Opening goes through the menu action, so the connection from menu to window is covered by
    // every test that calls start().
    program_->main->mnuMemDates->trigger();
    QVERIFY(w_->isVisible());
}

void TestFrmMemDates::controlsAndDefaults() {
    start(rangeRecord("Q1", "1/1/96", "3/31/96"));
    QCOMPARE(w_->windowTitle(), QStringLiteral("SET UP MEMORIZED DATES"));
    QCOMPARE(w_->size(), QSize(twipsX(6465), twipsY(2775)));
    QCOMPARE(w_->pos(), QPoint(twipsX(1635), twipsY(2505)));
    QCOMPARE(w_->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(w_->Frame1->title(), QStringLiteral("DATES"));
    QCOMPARE(w_->Frame1->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    QCOMPARE(w_->Label1->text(), QStringLiteral("TO"));
    QCOMPARE(w_->CmndAdd->text(), QStringLiteral("&Add"));
    QCOMPARE(w_->CmndDel->text(), QStringLiteral("D&el"));
    QCOMPARE(w_->CmndDone->text(), QStringLiteral("&Done"));
    QVERIFY(!w_->CmndDel->isEnabled());
    QCOMPARE(w_->Text1->maxLength(), 5);
    // The defaults run from the first day of the current year to the current day. With the clock
    // fixed at 21 December 2026 that gives 1/1/26 and 12/21/26, without leading zeros.
    QCOMPARE(w_->Text2->text(), QStringLiteral("1/1/26"));
    QCOMPARE(w_->Text3->text(), QStringLiteral("12/21/26"));
    QCOMPARE(w_->LstRep->geometry(), twipsRect(1320, 360, 1000, 1000));
    QCOMPARE(w_->Frame1->geometry(), twipsRect(3000, 360, 3000, 1215));
    QCOMPARE(w_->Text2->geometry(), twipsRect(240, 480, 1000, 400));
    QCOMPARE(w_->Text3->geometry(), twipsRect(1800, 480, 1000, 400));
    QCOMPARE(w_->Text1->geometry(), twipsRect(1320, 1440, 1000, 300));
    QCOMPARE(w_->CmndDone->geometry(), twipsRect(4080, 2040, 1000, 400));
    QCOMPARE(w_->Text2->parentWidget(), w_->Frame1);
    // Both lists hold the file's names, record for record.
    QCOMPARE(w_->LstRep->count(), 1);
    // Compared untrimmed: the entry is the whole 20-character name field, "Q1" and 18 blanks.
    QCOMPARE(w_->LstRep->text(0), QStringLiteral("Q1                  "));
    QCOMPARE(program_->main->LstRep->text(0), QStringLiteral("Q1                  "));
    // Focus order.
    const QList<QWidget*> order = {w_->LstRep,   w_->CmndDel, w_->CmndAdd, w_->Text1,
                                   w_->CmndDone, w_->Text2,   w_->Text3};
    // Walks neighbouring pairs, so six steps are checked for seven controls; the step from Text3
    // back to the start is not. Qt's focus chain also holds widgets that take no focus, such as
    // labels, and the inner loop passes over those.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, order[i + 1]);
    }
    // Saves a picture for viewing when the variable is set. The outcome of the test does not
    // depend on it.
    if (qEnvironmentVariableIsSet("VORANTIX_SCREENSHOTS"))
        w_->grab().save(QStringLiteral("/tmp/vorantix_mem_dates.png"));
}

// A new range goes to the end of the file, after "H1", and to the end of both lists, so entries
// and records keep the same order. The expected record is spelled out as a literal to pin its 40
// bytes without relying on rangeRecord(). Afterwards the name box is empty and the focus is on
// Done.
void TestFrmMemDates::addARange() {
    start(rangeRecord("H1", "1/1/95", "6/30/95"));
    retype(w_->Text1, QStringLiteral("Q1"));
    retype(w_->Text2, QStringLiteral("1/1/96"));
    retype(w_->Text3, QStringLiteral("3/31/96"));
    QTest::mouseClick(w_->CmndAdd, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(readFile(reportLst()), rangeRecord("H1", "1/1/95", "6/30/95") +
                                        QByteArray("Q1                  1/1/96    3/31/96   "));
    QCOMPARE(entries(w_->LstRep), (QStringList{QStringLiteral("H1"), QStringLiteral("Q1")}));
    QCOMPARE(entries(program_->main->LstRep), entries(w_->LstRep));
    QCOMPARE(w_->Text1->text(), QString());
    QCOMPARE(w_->focusWidget(), w_->CmndDone);
    // The claim count is not touched.
    QCOMPARE(program_->store().claimCount(), 0);
}

void TestFrmMemDates::emptyOrBlankNameIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ");
}

// The date boxes keep their valid defaults, so the name alone causes the refusal. Three blanks
// count as no name, just like an empty box. One message must appear, and neither the file nor the
// lists may change.
void TestFrmMemDates::emptyOrBlankNameIsRefused() {
    QFETCH(QString, name);
    start(rangeRecord("H1", "1/1/95", "6/30/95"));
    const QByteArray before = readFile(reportLst());
    retype(w_->Text1, name);
    QTest::mouseClick(w_->CmndAdd, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.title, QStringLiteral("NO NAME TO ADD"));
    QCOMPARE(call.text, QStringLiteral("To add a memorized date name, type\na name in the text box "
                                       "and click ADD."));
    QCOMPARE(call.buttons, Buttons::Ok);
    QCOMPARE(call.icon, Icon::Stop);
    QCOMPARE(readFile(reportLst()), before);
    QCOMPARE(w_->LstRep->count(), 1);
    QCOMPARE(program_->main->LstRep->count(), 1);
}

void TestFrmMemDates::clickShowsTheRangeAndEnablesDelete() {
    start(rangeRecord("H1", "1/1/95", "6/30/95") + rangeRecord("H2", "7/1/95", "12/31/95"));
    clickEntry(w_->LstRep, 1);
    // The dates appear with the padding of their 10-character fields: "7/1/95" has 6 characters
    // and gets 4 blanks.
    QCOMPARE(w_->Text2->text(), QStringLiteral("7/1/95    "));
    QCOMPARE(w_->Text3->text(), QStringLiteral("12/31/95  "));
    QVERIFY(w_->CmndDel->isEnabled());
}

void TestFrmMemDates::deleteTheFirstOfThree() {
    const QByteArray a = rangeRecord("A", "1/1/95", "3/31/95");
    const QByteArray b = rangeRecord("B", "4/1/95", "6/30/95");
    const QByteArray c = rangeRecord("C", "7/1/95", "9/30/95");
    start(a + b + c);
    clickEntry(w_->LstRep, 0);
    QVERIFY(w_->CmndDel->isEnabled());
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    QCOMPARE(readFile(reportLst()), b + c);
    QCOMPARE(entries(w_->LstRep), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(entries(program_->main->LstRep), entries(w_->LstRep));
    QVERIFY(!w_->CmndDel->isEnabled());
    // The scratch file must not be left behind once a deletion is done.
    QVERIFY(!fileops::exists(dir_->filePath(QString::fromLatin1(files::RangeScratch))));
    // The last one next: entry i is still record i + 1.
    clickEntry(w_->LstRep, 1);
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    QCOMPARE(readFile(reportLst()), b);
    QCOMPARE(entries(program_->main->LstRep), QStringList{QStringLiteral("B")});
}

// The button is disabled while no entry is selected, so the test enables it by hand to reach the
// handler. The click must then change nothing, show no message and disable the button again.
void TestFrmMemDates::deleteWithNothingSelected() {
    const QByteArray two =
        rangeRecord("A", "1/1/95", "3/31/95") + rangeRecord("B", "4/1/95", "6/30/95");
    start(two);
    w_->CmndDel->setEnabled(true);
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    QCOMPARE(readFile(reportLst()), two);
    QCOMPARE(w_->LstRep->count(), 2);
    QCOMPARE(program_->main->LstRep->count(), 2);
    QVERIFY(!w_->CmndDel->isEnabled());
    QCOMPARE(msgtest::calls().size(), 0);
}

void TestFrmMemDates::typingFilters() {
    start(QByteArray());
    retype(w_->Text1, QStringLiteral("ABCDEF"));
    QCOMPARE(w_->Text1->text(), QStringLiteral("ABCDE"));
    for (FilteredLineEdit* box : {w_->Text2, w_->Text3}) {
        // The hyphen, the letter and the blank are dropped, while digits, slash and dot stay:
        // "1-2a/3.4 5" becomes "12/3.45".
        retype(box, QStringLiteral("1-2a/3.4 5"));
        QCOMPARE(box->text(), QStringLiteral("12/3.45"));
        // Backspace is filtered out and leaves the text alone, but Left and Delete get through:
        // the cursor moves in front of the 5 and Delete removes it.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("12/3.45"));
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("12/3.4"));
    }
}

// Done hides the window and keeps its state. Opening it again shows the same object with the row,
// the dates and the enabled button as they were, in contrast to the refill tested in
// closedByResizeRefillsFromTheFile().
void TestFrmMemDates::doneKeepsTheWindowAsLeft() {
    start(rangeRecord("H1", "1/1/95", "6/30/95") + rangeRecord("H2", "7/1/95", "12/31/95"));
    clickEntry(w_->LstRep, 1);
    QTest::mouseClick(w_->CmndDone, Qt::LeftButton);
    QVERIFY(!w_->isVisible());
    program_->openMemorizedDates();
    QVERIFY(w_->isVisible());
    QCOMPARE(program_->memDatesWindow(), w_);
    QCOMPARE(w_->LstRep->currentRow(), 1);
    QCOMPARE(w_->Text2->text(), QStringLiteral("7/1/95    "));
    QVERIFY(w_->CmndDel->isEnabled());
}

void TestFrmMemDates::closedByResizeRefillsFromTheFile() {
    const QByteArray a = rangeRecord("A", "1/1/95", "3/31/95");
    const QByteArray b = rangeRecord("B", "4/1/95", "6/30/95");
    const QByteArray c = rangeRecord("C", "7/1/95", "9/30/95");
    start(a + b);
    // Resizing the main window closes this one. processEvents() lets pending events take effect
    // before the check.
    program_->main->resize(program_->main->width() + 40, program_->main->height());
    QCoreApplication::processEvents();
    QVERIFY(!w_->isVisible());
    // The file changed while the window was closed.
    writeFile(reportLst(), c + a + b);
    program_->openMemorizedDates();
    QVERIFY(w_->isVisible());
    QCOMPARE(entries(w_->LstRep), (QStringList{"C", "A", "B"}));
    QCOMPARE(entries(program_->main->LstRep), entries(w_->LstRep));
    // The refill drops the selection, so the button must be off until an entry is clicked.
    QVERIFY(!w_->CmndDel->isEnabled());
    // Deleting "A" drops record 2, the one chosen.
    clickEntry(w_->LstRep, 1);
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    QCOMPARE(readFile(reportLst()), c + b);
    QCOMPARE(entries(program_->main->LstRep), (QStringList{"C", "B"}));
}

void TestFrmMemDates::fileErrorsLeaveFileAndLists() {
    const QByteArray two =
        rangeRecord("A", "1/1/95", "3/31/95") + rangeRecord("B", "4/1/95", "6/30/95");
    start(two);
    clickEntry(w_->LstRep, 0);
    // Every file call fails from the first one on: the rewrite cannot happen.
    faults::failCall(1, ENOSPC, true);
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    // Lifted right after the click, so that the checks below read the file without the fault.
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QCOMPARE(readFile(reportLst()), two);
    QCOMPARE(w_->LstRep->count(), 2);
    QCOMPARE(program_->main->LstRep->count(), 2);

    // The failed deletion left both records in place, so the same file serves for a failing add.
    // Clearing the calls lets the count of 1 below refer to the add alone.
    msgtest::clearCalls();
    retype(w_->Text1, QStringLiteral("Q1"));
    faults::failCall(1, ENOSPC, true);
    QTest::mouseClick(w_->CmndAdd, Qt::LeftButton);
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QCOMPARE(readFile(reportLst()), two);
    QCOMPARE(w_->LstRep->count(), 2);
    QCOMPARE(program_->main->LstRep->count(), 2);
}

// "A" is clicked as entry 0, but by the time of the click on Del record 1 is "C". Deleting by
// position would drop the wrong range. The file must stay as it is, both lists must be filled anew
// from it, and the selection must be gone, so the user has to choose again.
void TestFrmMemDates::fileChangedUnderTheListsIsNotDeletedFrom() {
    const QByteArray a = rangeRecord("A", "1/1/95", "3/31/95");
    const QByteArray b = rangeRecord("B", "4/1/95", "6/30/95");
    const QByteArray c = rangeRecord("C", "7/1/95", "9/30/95");
    start(a + b);
    clickEntry(w_->LstRep, 0);
    // Another record came in front while the window was shown.
    writeFile(reportLst(), c + a + b);
    QTest::mouseClick(w_->CmndDel, Qt::LeftButton);
    QCOMPARE(readFile(reportLst()), c + a + b);
    QCOMPARE(entries(w_->LstRep), (QStringList{"C", "A", "B"}));
    QCOMPARE(entries(program_->main->LstRep), entries(w_->LstRep));
    QVERIFY(!w_->CmndDel->isEnabled());
}

void TestFrmMemDates::sunkenFramesAndHelp() {
    start(QByteArray());
    const QImage img = w_->grab().toImage();
    for (QWidget* c : {static_cast<QWidget*>(w_->LstRep), static_cast<QWidget*>(w_->Text1),
                       static_cast<QWidget*>(w_->Text2), static_cast<QWidget*>(w_->Text3)}) {
        // Text2 and Text3 are children of Frame1, so their positions are mapped to window
        // coordinates to match the grabbed picture.
        const QRect r(c->mapTo(w_, QPoint(0, 0)), c->size());
        const qreal dpr = img.devicePixelRatio();
        // The picture is in device pixels and the rectangles in logical ones. With a ratio of 2,
        // logical x 100 is pixel 200.
        auto px = [&](int x, int y) { return QColor(img.pixel(int(x * dpr), int(y * dpr))); };
        // The samples lie one pixel outside the control, at the middle of each side: grey above
        // and left, white below and right. QRect's right() and bottom() are the last pixels
        // inside, hence the + 1.
        QCOMPARE(px(r.left() + r.width() / 2, r.top() - 1), QColor(128, 128, 128));
        QCOMPARE(px(r.left() - 1, r.top() + r.height() / 2), QColor(128, 128, 128));
        QCOMPARE(px(r.left() + r.width() / 2, r.bottom() + 1), QColor(255, 255, 255));
        QCOMPARE(px(r.right() + 1, r.top() + r.height() / 2), QColor(255, 255, 255));
    }
    QTest::keyClick(w_->CmndDone, Qt::Key_F1);
    QVERIFY(HelpViewer::instance().isShown());
    HelpViewer::instance().quit();
}

QTEST_MAIN(TestFrmMemDates)
#include "test_frm_mem_dates.moc"
