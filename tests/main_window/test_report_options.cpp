// The main window's report controls: the date check before a report, the
// date boxes and their filter, the report dates, memorized ranges and the
// name and provider selections handed to the list window.
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/gui_report_text_view.h"
#include "reports/report_fixture.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx;
using namespace vxtest;

namespace {
// Clears the box and then sends the text key by key, so it passes the box's key filter as a user's
// typing does. The tests that need text with blanks or whole values at once call setText instead,
// which sends no keys.
void retype(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// One memorized range as stored: 20 bytes of name, then 10 for each date, 40 in all, with no
// separator, so records are simply joined. leftJustified pads but does not cut; a name over 20
// characters would push both dates out of their columns.
QByteArray rangeRecord(const char* name, const char* start, const char* end) {
    return QByteArray(name).leftJustified(20, ' ') + QByteArray(start).leftJustified(10, ' ') +
           QByteArray(end).leftJustified(10, ' ');
}
} // namespace

// Qt Test runs init and cleanup around each test, and around each row of a test with a _data
// partner, so no test sees the dates, lists or report kind another one left. The controls are
// worked through main_ and the outcome is read from the report and list window held by program_.
class TestReportOptions : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void impossibleDateStopsTheReport_data();
    void impossibleDateStopsTheReport();
    void listNeedsNoDates();
    void dateBoxesFilterTyping();
    void reportDatesFollowTheBoxes();
    void memorizedRangeFillsTheBoxes();
    void selectionsReachTheReport();
    void emptyFamilyListGivesAnEmptySelection();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
    // Borrowed from program_; valid from the end of init until cleanup destroys the program.
    FrmMain* main_ = nullptr;
};

// The clock, the message box recorder and both data files have to be in place before the program
// starts: the tests find the memorized ranges already listed without loading anything themselves.
void TestReportOptions::init() {
    clock::setFixedToday(fixtureToday());
    msgtest::install();
    msgtest::clearCalls();
    dir_ = std::make_unique<QTemporaryDir>();
    std::vector<ClaimRecord> claims = householdClaims();
    // Record numbers count from 1 in the order of the vector, so the claim at index 0 becomes
    // record 1.
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i + 1));
    writeFile(dir_->filePath(QString::fromLatin1(files::Claims)), claimFileBytes(claims));
    writeFile(dir_->filePath(QString::fromLatin1(files::Ranges)),
              rangeRecord("H1", "1/1/95", "6/30/95") + rangeRecord("Y26", "1/1/26", "12/31/26"));
    program_ = std::make_unique<Program>(dir_->path());
    // A failed start leaves init here, before main_ is set, and Qt Test then skips the test
    // function.
    QVERIFY(program_->startUp());
    main_ = program_->main;
}

// The program goes first, while its directory still exists; dir_ is replaced only by the next
// init. No event loop runs between tests, so objects waiting on deleteLater are deleted by hand
// here, before the message box recorder is removed.
void TestReportOptions::cleanup() {
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgtest::uninstall();
}

// All the bad values consist of digits, slashes and dots, which the boxes let through, so it is
// the date check that has to refuse them. They cover a month of 13 or 0, a missing year or day, an
// empty box, a lone dot, and 2/29/26, which fails because 2026 is not a leap year.
void TestReportOptions::impossibleDateStopsTheReport_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("impossible start, All") << "13/45/95"
                                           << "12/31/26"
                                           << "CmndAll";
    QTest::newRow("empty end, At Primary") << "1/1/26"
                                           << ""
                                           << "CmndPrimary";
    QTest::newRow("no year, At Secondary") << "1/1"
                                           << "12/31/26"
                                           << "CmndSecondary";
    QTest::newRow("impossible end, By Name") << "1/1/26"
                                             << "2/30/26"
                                             << "CmndNames";
    QTest::newRow("impossible end, By Provider") << "1/1/26"
                                                 << "2/29/26"
                                                 << "CmndProvider";
    QTest::newRow("menu All") << "1/1/26"
                              << "."
                              << "mnuReportAll";
    QTest::newRow("menu Not Paid by Primary") << "0/1/26"
                                              << "1/1/26"
                                              << "mnuReportPrimary";
    QTest::newRow("menu Not Paid by Secondary") << "1/1/26"
                                                << "1//26"
                                                << "mnuReportSecondary";
}

// Presses the same control twice, first with a bad date and then with good ones. The second half
// shows that the control was refused for its date and not because it does nothing.
void TestReportOptions::impossibleDateStopsTheReport() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, trigger);
    retype(main_->TxtDate[0], from);
    retype(main_->TxtDate[1], to);
    const ReportKind kindBefore = program_->report.kind;
    // The column holds an object name. If no push button has it, the name belongs to a menu
    // action, which is triggered directly.
    if (auto* b = main_->findChild<QPushButton*>(trigger))
        QTest::mouseClick(b, Qt::LeftButton);
    else
        main_->findChild<QAction*>(trigger)->trigger();
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.text, QStringLiteral("          Please re-select date."));
    QCOMPARE(call.title, QStringLiteral("NONEXISTENT DATE SELECTED"));
    QCOMPARE(call.buttons, Buttons::Ok);
    QCOMPARE(call.icon, Icon::Exclamation);
    // The check has to come before any report work: no list window exists yet, and the report kind
    // is the one from before the press.
    QVERIFY(program_->list.isNull());
    QCOMPARE(program_->report.kind, kindBefore);

    // With good dates the same control opens the report.
    msgtest::clearCalls();
    retype(main_->TxtDate[0], QStringLiteral("1/1/26"));
    retype(main_->TxtDate[1], QStringLiteral("12/31/26"));
    if (auto* b = main_->findChild<QPushButton*>(trigger))
        QTest::mouseClick(b, Qt::LeftButton);
    else
        main_->findChild<QAction*>(trigger)->trigger();
    QCOMPARE(msgtest::calls().size(), 0);
    QVERIFY(!program_->list.isNull());
    QVERIFY(program_->list->isVisible());
    QVERIFY(program_->report.kind != ReportKind::RecordsList);
}

// Uses a start date the other reports refuse and an empty end date. The list still opens without a
// box, and its title says ALL DATES instead of quoting either one.
void TestReportOptions::listNeedsNoDates() {
    retype(main_->TxtDate[0], QStringLiteral("13/45/95"));
    main_->TxtDate[1]->clear();
    QTest::mouseClick(main_->CmndList, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 0);
    QVERIFY(!program_->list.isNull());
    QCOMPARE(program_->report.kind, ReportKind::RecordsList);
    QCOMPARE(program_->list->Label1->text(), QStringLiteral("RECORDS LIST - ALL DATES"));
}

// Of "1-2a/3.4 x5" the dash, the letters and the blank are dropped, leaving "12/3.45". Backspace
// is swallowed as well and changes nothing, while Home and Delete work and take off the leading 1.
void TestReportOptions::dateBoxesFilterTyping() {
    for (FilteredLineEdit* box : main_->TxtDate) {
        retype(box, QStringLiteral("1-2a/3.4 x5"));
        QCOMPARE(box->text(), QStringLiteral("12/3.45"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("12/3.45"));
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("2/3.45"));
    }
}

// The report takes its dates from the boxes as they change, before any button is pressed. The
// start is held without its trailing blanks and the end with them, which is why the title below
// ends in blanks.
void TestReportOptions::reportDatesFollowTheBoxes() {
    main_->TxtDate[0]->setText(QStringLiteral("3/1/26    "));
    main_->TxtDate[1]->setText(QStringLiteral("3/31/26   "));
    QCOMPARE(program_->report.startDate, QStringLiteral("3/1/26"));
    QCOMPARE(program_->report.endDate, QStringLiteral("3/31/26   "));
    retype(main_->TxtDate[0], QStringLiteral("1/1/26"));
    QCOMPARE(program_->report.startDate, QStringLiteral("1/1/26"));
    // The dates enter the title as held.
    QTest::mouseClick(main_->CmndAll, Qt::LeftButton);
    QCOMPARE(program_->list->Label1->text(), QStringLiteral("ALL RECORDS 1/1/26 TO 3/31/26   "));
    QCOMPARE(program_->list->Label2->text(), QStringLiteral("3"));
}

// A click on a row copies the two ten-character date columns into the boxes, blanks included. The
// clicks go to the viewport because that is the part of a list that receives the mouse.
void TestReportOptions::memorizedRangeFillsTheBoxes() {
    ListBox* lst = main_->LstRep;
    QCOMPARE(lst->count(), 2);
    QCOMPARE(lst->text(0), QStringLiteral("H1                  "));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->rowRect(0).center());
    QCOMPARE(main_->TxtDate[0]->text(), QStringLiteral("1/1/95    "));
    QCOMPARE(main_->TxtDate[1]->text(), QStringLiteral("6/30/95   "));
    QCOMPARE(program_->report.startDate, QStringLiteral("1/1/95"));
    QCOMPARE(program_->report.endDate, QStringLiteral("6/30/95   "));
    // The stored blanks pass the date check.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->rowRect(1).center());
    QTest::mouseClick(main_->CmndAll, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(program_->list->Label1->text(), QStringLiteral("ALL RECORDS 1/1/26 TO 12/31/26  "));
    QCOMPARE(program_->list->Label2->text(), QStringLiteral("5"));
}

// The provider list follows providerNames, so rows 0 and 1 are the two names just appended. The
// title shows the second name in capitals and uncut, although it is 33 characters long.
void TestReportOptions::selectionsReachTheReport() {
    main_->TxtDate[0]->setText(QStringLiteral("1/1/26"));
    main_->TxtDate[1]->setText(QStringLiteral("12/31/26"));
    program_->providerNames.append(QStringLiteral("Dr. Adams"));
    program_->providerNames.append(QStringLiteral("Saint Mary's Hospital West Campus"));
    main_->ListProv->setCurrentRow(1);
    QTest::mouseClick(main_->CmndProvider, Qt::LeftButton);
    FrmList* w = program_->list;
    QVERIFY(w);
    QCOMPARE(program_->report.kind, ReportKind::RecordsOfProvider);
    QCOMPARE(w->Label1->text(),
             QStringLiteral("RECORDS OF SAINT MARY'S HOSPITAL WEST CAMPUS 1/1/26 TO 12/31/26"));
    QCOMPARE(w->Label2->text(), QStringLiteral("2"));
    // Kind 6 in provider order is built in date order and sets the program's
    // order back to date.
    program_->setSortOrder(SortOrder::Provider);
    main_->ListProv->setCurrentRow(0);
    QTest::mouseClick(main_->CmndProvider, Qt::LeftButton);
    // The second report reuses the open list window instead of making another.
    QCOMPARE(program_->list.data(), w);
    QCOMPARE(w->Label2->text(), QStringLiteral("3"));
    QCOMPARE(program_->sortOrder(), SortOrder::Date);
    QCOMPARE(main_->LblSort->text(), QStringLiteral("DATE"));
}

// With no family members there is no name to choose, so the report asks for an empty one. Its
// title keeps two blanks where the name would stand, and the claim whose family member is blank is
// the one match.
void TestReportOptions::emptyFamilyListGivesAnEmptySelection() {
    program_->familyMembers.setTexts({});
    main_->TxtDate[0]->setText(QStringLiteral("1/1/26"));
    main_->TxtDate[1]->setText(QStringLiteral("12/31/26"));
    QTest::mouseClick(main_->CmndNames, Qt::LeftButton);
    FrmList* w = program_->list;
    QVERIFY(w);
    QCOMPARE(program_->report.kind, ReportKind::RecordsOfName);
    QCOMPARE(w->Label1->text(), QStringLiteral("RECORDS OF  1/1/26 TO 12/31/26"));
    // The claim without a family member.
    QCOMPARE(w->Label2->text(), QStringLiteral("1"));
    QVERIFY(w->Text3->line(0).startsWith(QLatin1String("06-30-2026  Dr. Adams")));
}

// The moc file is included below because the Q_OBJECT class is declared in this source file;
// without it the class has no meta-object and the test does not link.
QTEST_MAIN(TestReportOptions)
#include "test_report_options.moc"
