// The follow-up window on the hand-worked household: what each tab shows,
// opening a claim from the keyboard and the mouse, refreshing, the settings
// in vorantix.cfg (missing, damaged, failed write), the print-out and its
// page breaks, keys and names, and the start-up notice.

#include "common/support.h"
#include "context/app_context.h"
#include "followup/followup_fixture.h"
#include "followup/followup_print.h"
#include "followup/frm_follow_up.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>

using namespace vx;
using vxtest::claimFileBytes;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

QString cell(QTableView* v, int row, int column) {
    return v->model()->index(row, column).data().toString();
}

// The mnemonic letter of a caption, lower case; none when it has no "&".
QChar mnemonic(const QString& caption) {
    const qsizetype i = caption.indexOf(QLatin1Char('&'));
    return i >= 0 && i + 1 < caption.size() ? caption[i + 1].toLower() : QChar();
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestFrmFollowUp : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void tabsShowTheSections();
    void enterAndDoubleClickAskForTheClaim();
    void refreshShowsTheClaimsAsLoadedNow();
    void settingsAreSavedAndKept();
    void damagedOrUnwritableSettingsFile();
    void settingsActAtOnceAndClosingAsks_data();
    void settingsActAtOnceAndClosingAsks();
    void headingOrdersTheListAndEnterOpensTheRowShown();
    void exportsTheShownSectionOrAll();
    void printsTitlePageNumbersAndContinuedSections();
    void printJobNamedAfterTheList();
    void printKeepsTotalsWithARow_data();
    void printKeepsTotalsWithARow();
    void printKeepsHalfAnInchFromTheEdges();
    void keysNamesAndMnemonics();
    void emptyClaimFile();
    void fullFileInOneSection();
    void reminderOnlyWhenSomethingIsDue();

  private:
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    FrmFollowUp* open();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<AppContext> context_;
    QPointer<FrmFollowUp> window_;
    std::shared_ptr<RecordingPrinter> printer_;
};

void TestFrmFollowUp::init() {
    msgtest::install();
    msgtest::clearCalls();
    clock::setFixedToday(vxtest::followUpToday());
    dir_ = std::make_unique<QTemporaryDir>();
    writeFile(path("vorantix.dat"), claimFileBytes(vxtest::followUpClaims()));
    context_ = std::make_unique<AppContext>(dir_->path());
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        printer_ = std::make_shared<RecordingPrinter>();
        return printer_;
    });
}

void TestFrmFollowUp::cleanup() {
    delete window_;
    settle();
    HelpViewer::instance().quit();
    printing::setFactory({});
    faults::reset();
    clock::setFixedToday(QDate());
    msgtest::uninstall();
    context_.reset();
    dir_.reset();
}

FrmFollowUp* TestFrmFollowUp::open() {
    // As at start-up, the store has loaded the claim file.
    if (!context_->store().load())
        qWarning("claim file not loaded");
    window_ = new FrmFollowUp(*context_);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_))
        qWarning("window not exposed");
    return window_;
}

void TestFrmFollowUp::tabsShowTheSections() {
    FrmFollowUp* w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("CLAIMS TO FOLLOW UP"));
    QCOMPARE(w->LblTitle->text(), QStringLiteral("CLAIMS TO FOLLOW UP AS OF 03-01-2026"));
    QVERIFY(w->LblSummary->text().contains(
        QStringLiteral("primary insurer 20 days (3 returned claims); secondary insurer 30 days")));
    QStringList tabs;
    for (int i = 0; i < w->Tabs->count(); ++i)
        tabs << w->Tabs->tabText(i);
    QCOMPARE(tabs, (QStringList{"&1 Primary (3)", "&2 Secondary (1)", "&3 Ready for secondary (2)",
                                "&4 Not yet filed (3)", "&5 Dates to check (3)"}));

    QTableView* primary = w->view(FollowUpKind::WaitingPrimary);
    QCOMPARE(primary->model()->rowCount(), 3);
    // #5 86 days and #1 50 days are past twice the median (40); #10 has no
    // days (sent after today).
    const QStringList first = {"005",   "12-01-2025", "Bob", "City Lab", "30.00",
                               "30.00", "12-05-2025", "86",  "61-90",    "*!"};
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(cell(primary, 0, c), first[c]);
    QCOMPARE(cell(primary, 1, 9), QStringLiteral("*"));
    QCOMPARE(cell(primary, 2, 0), QStringLiteral("010"));
    QCOMPARE(cell(primary, 2, 7), QString());
    QCOMPARE(cell(primary, 2, 9), QString());
    QVERIFY(primary->model()->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(primary->model()->index(2, 3).data(Qt::FontRole).isNull());

    // Ready for the secondary: what the primary paid, what is left, the
    // deadline a filing period after the primary's return.
    QTableView* ready = w->view(FollowUpKind::ReadySecondary);
    QStringList readyHeadings;
    for (int c = 0; c < ready->model()->columnCount(); ++c)
        readyHeadings << ready->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(readyHeadings, (QStringList{"#", "Claim date", "Name", "Provider", "Primary paid",
                                         "Left", "Deadline", "Days left", "Status"}));
    QCOMPARE(cell(ready, 0, 4), QStringLiteral("40.00"));
    QCOMPARE(cell(ready, 0, 5), QStringLiteral("10.00"));
    QCOMPARE(cell(ready, 0, 6), QStringLiteral("12-12-2026"));
    QCOMPARE(cell(ready, 0, 7), QStringLiteral("286"));
    QTableView* unfiled = w->view(FollowUpKind::NotFiled);
    QCOMPARE(unfiled->model()->headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("Deadline"));
    QCOMPARE(cell(unfiled, 0, 6), QStringLiteral("02-20-2026"));
    QCOMPARE(cell(unfiled, 0, 7), QStringLiteral("-9"));
    QCOMPARE(cell(unfiled, 0, 8), QStringLiteral("PAST DEADLINE"));
    QCOMPARE(cell(unfiled, 1, 8), QStringLiteral("DUE SOON"));
    // Dates to check name the claim as the other lists do.
    QTableView* dates = w->view(FollowUpKind::DatesToCheck);
    const QStringList date = {"009",
                              "01-20-2026",
                              "Ann",
                              "Dr. Adams",
                              "primary returned",
                              "\"01-24-2026\"",
                              "before the sent date"};
    for (int c = 0; c < date.size(); ++c)
        QCOMPARE(cell(dates, 1, c), date[c]);

    // The counts and sums stand above each view, as its caption.
    auto* totals = qobject_cast<QLabel*>(w->Tabs->widget(0)->findChild<QLabel*>());
    QVERIFY(totals);
    QCOMPARE(
        totals->text(),
        QStringLiteral("WAITING FOR THE PRIMARY INSURER:  3 claims   COST 175.00   PAID 55.00"));
    QCOMPARE(totals->buddy(), primary);
    QVERIFY(msgtest::calls().isEmpty());
    // A missing settings file is no error, but the window says where the
    // periods shown come from.
    QCOMPARE(w->LblSettingsFile->text(),
             QStringLiteral("vorantix.cfg not written yet: defaults are shown."));
    // Nothing was written: no preferences file appeared.
    QVERIFY(!QFile::exists(path("vorantix.cfg")));
}

void TestFrmFollowUp::enterAndDoubleClickAskForTheClaim() {
    FrmFollowUp* w = open();
    QSignalSpy spy(w, &FrmFollowUp::openClaimRequested);
    QTableView* primary = w->view(FollowUpKind::WaitingPrimary);
    primary->setFocus();
    primary->setCurrentIndex(primary->model()->index(1, 0));
    QTest::keyClick(primary, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 1);

    w->Tabs->setCurrentIndex(4);
    QTableView* dates = w->view(FollowUpKind::DatesToCheck);
    // The page just brought up is laid out by a posted event.
    QCoreApplication::processEvents();
    const QRect r = dates->visualRect(dates->model()->index(2, 1));
    QVERIFY(r.isValid());
    // A real double click: press and release, then the double-click event.
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dates->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 10);
}

void TestFrmFollowUp::refreshShowsTheClaimsAsLoadedNow() {
    FrmFollowUp* w = open();
    w->Tabs->setCurrentIndex(3);
    // #1 comes back from the primary insurer: it leaves the primary tab and,
    // as the household uses a secondary insurer, is ready for it.
    std::vector<ClaimRecord> claims = vxtest::followUpClaims();
    claims[0].setText(ClaimRecord::PrimaryReturned, QStringLiteral("02-15-2026"));
    writeFile(path("vorantix.dat"), claimFileBytes(claims));
    QVERIFY(context_->store().load());
    w->refresh();
    QCOMPARE(w->Tabs->currentIndex(), 3);
    QCOMPARE(w->Tabs->tabText(0), QStringLiteral("&1 Primary (2)"));
    QCOMPARE(w->Tabs->tabText(2), QStringLiteral("&3 Ready for secondary (3)"));
    QCOMPARE(w->view(FollowUpKind::WaitingPrimary)->model()->rowCount(), 2);
    // Turnarounds now 10 20 36 40: median 28, so #5 (86) is still marked.
    QCOMPARE(w->report().primary.twiceMedian, 56);
    QCOMPARE(cell(w->view(FollowUpKind::WaitingPrimary), 0, 9), QStringLiteral("*!"));

    // No claim left that went to a secondary insurer (#2 and #3 deleted):
    // the ready tab goes while it is the one shown, the others stay.
    w->Tabs->setCurrentIndex(2);
    claims.erase(claims.begin() + 1, claims.begin() + 3);
    writeFile(path("vorantix.dat"), claimFileBytes(claims));
    QVERIFY(context_->store().load());
    w->refresh();
    QStringList tabs;
    for (int i = 0; i < w->Tabs->count(); ++i)
        tabs << w->Tabs->tabText(i);
    QCOMPARE(tabs, (QStringList{"&1 Primary (2)", "&2 Secondary (0)", "&4 Not yet filed (3)",
                                "&5 Dates to check (3)"}));
    QVERIFY(!w->view(FollowUpKind::ReadySecondary));
    QVERIFY(!w->grab().isNull());
}

void TestFrmFollowUp::settingsAreSavedAndKept() {
    writeFile(path("vorantix.cfg"), "window.main=1,2\nfollowup.threshold_days=45\n");
    FrmFollowUp* w = open();
    QCOMPARE(w->SpinFiling->value(), 365);
    QCOMPARE(w->SpinThreshold->value(), 45);
    QVERIFY(!w->ChkRemind->isChecked());
    QCOMPARE(w->report().thresholdDays, 45);

    w->SpinFiling->setValue(90);
    w->SpinThreshold->setValue(100);
    w->ChkRemind->setChecked(true);
    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QCOMPARE(w->LblSettingsFile->text(), QStringLiteral("Saved in vorantix.cfg."));
    const Preferences p = loadPreferences(dir_->path()).preferences;
    QCOMPARE(p.value(Preferences::FilingDays), 90);
    QCOMPARE(p.value(Preferences::FollowUpDays), 100);
    QVERIFY(p.flag(Preferences::RemindKey, false));
    QCOMPARE(p.text(QStringLiteral("window.main")), QStringLiteral("1,2"));
    // The sections follow the new periods: with 90 days #6 and #7 are past.
    QCOMPARE(w->report().filingDays, 90);
    QCOMPARE(w->report().overThreshold, 1);
    QCOMPARE(cell(w->view(FollowUpKind::NotFiled), 1, 8), QStringLiteral("PAST DEADLINE"));

    // A new window reads them back.
    delete window_;
    FrmFollowUp* again = open();
    QCOMPARE(again->SpinFiling->value(), 90);
    QCOMPARE(again->SpinThreshold->value(), 100);
    QVERIFY(again->ChkRemind->isChecked());
}

void TestFrmFollowUp::damagedOrUnwritableSettingsFile() {
    // The file's filing period is used; the window says so, and that the
    // threshold and the reminder are defaults.
    writeFile(path("vorantix.cfg"), "followup.filing_days=400\nfollowup.threshold_days=soon\n");
    FrmFollowUp* w = open();
    QCOMPARE(msgtest::calls().size(), 1);
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("vorantix.cfg")));
    QCOMPARE(w->SpinFiling->value(), 400);
    QCOMPARE(w->report().filingDays, 400);
    QCOMPARE(w->SpinThreshold->value(), 60);
    QCOMPARE(w->LblSettingsFile->text(),
             QStringLiteral("vorantix.cfg is damaged. From the file: filing period. Defaults: "
                            "threshold, reminder."));
    QCOMPARE(w->report().section(FollowUpKind::WaitingPrimary).count(), 3);
    msgtest::clearCalls();

    // A damaged file is not written over: the periods typed hold for this
    // run, and the box says so once.
    w->SpinThreshold->setValue(45);
    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("SETTINGS FILE"));
    QCOMPARE(msgtest::calls()[0].text,
             QStringLiteral("vorantix.cfg has settings that cannot be used "
                            "(followup.threshold_days: \"soon\" is not a number from 1 to "
                            "3650), so it is not written, to keep what it holds. Settings "
                            "changed are kept until VORANTIX is closed."));
    QCOMPARE(readFile(path("vorantix.cfg")),
             QByteArray("followup.filing_days=400\nfollowup.threshold_days=soon\n"));
    // Kept for the run: closing does not ask about them.
    QVERIFY(!w->settingsChanged());
    QCOMPARE(w->LblSettingsFile->text(),
             QStringLiteral("Kept until VORANTIX is closed: vorantix.cfg is not written."));
    QCOMPARE(runPreferences(dir_->path()).load().preferences.value(Preferences::FollowUpDays), 45);
    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    msgtest::clearCalls();

    // The write of a sound file fails at its first call, after the file was
    // read again.
    writeFile(path("vorantix.cfg"), "followup.filing_days=200\n");
    faults::reset();
    (void)loadPreferences(dir_->path());
    const int loadCalls = faults::callsMade();
    w->SpinThreshold->setValue(30);
    faults::failCall(loadCalls + 1, ENOSPC);
    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("FILE ERROR"));
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("vorantix.cfg")));
    QCOMPARE(readFile(path("vorantix.cfg")), QByteArray("followup.filing_days=200\n"));
    QCOMPARE(w->LblSettingsFile->text(),
             QStringLiteral("Not saved: vorantix.cfg could not be written."));
    // The window goes on with what is typed.
    QCOMPARE(w->report().thresholdDays, 30);
}

void TestFrmFollowUp::settingsActAtOnceAndClosingAsks_data() {
    QTest::addColumn<bool>("save");      // Save Settings before closing
    QTest::addColumn<int>("answer");     // to the question on closing; -1: none asked
    QTest::addColumn<int>("keptFiling"); // in vorantix.cfg afterwards; 0: no file
    QTest::newRow("saved: no question") << true << -1 << 90;
    QTest::newRow("unsaved, kept on closing") << false << int(Answer::Yes) << 90;
    QTest::newRow("unsaved, dropped on closing") << false << int(Answer::No) << 0;
}

void TestFrmFollowUp::settingsActAtOnceAndClosingAsks() {
    QFETCH(bool, save);
    QFETCH(int, answer);
    QFETCH(int, keptFiling);
    FrmFollowUp* w = open();
    // A filing period of 90 days puts #7 (claim 03-15-2025) past its
    // deadline at once, before anything is saved.
    QCOMPARE(cell(w->view(FollowUpKind::NotFiled), 1, 8), QStringLiteral("DUE SOON"));
    w->SpinFiling->setValue(90);
    QCOMPARE(w->report().filingDays, 90);
    QCOMPARE(cell(w->view(FollowUpKind::NotFiled), 1, 8), QStringLiteral("PAST DEADLINE"));
    QVERIFY(!QFile::exists(path("vorantix.cfg")));
    QVERIFY(w->settingsChanged());
    QVERIFY(w->CmndSave->text().endsWith(QLatin1Char('*')));
    if (save) {
        QTest::mouseClick(w->CmndSave, Qt::LeftButton);
        QVERIFY(!w->settingsChanged());
        QCOMPARE(w->CmndSave->text(), QStringLiteral("&Save Settings"));
    }
    if (answer >= 0)
        msgtest::queueAnswer(Answer(answer));
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    QVERIFY(window_.isNull());
    QCOMPARE(msgtest::calls().size(), answer >= 0 ? 1 : 0);
    if (answer >= 0)
        QCOMPARE(msgtest::calls()[0].buttons, Buttons::YesNo);
    QCOMPARE(QFile::exists(path("vorantix.cfg")), keptFiling > 0);
    if (keptFiling > 0)
        QCOMPARE(loadPreferences(dir_->path()).preferences.value(Preferences::FilingDays),
                 keptFiling);
}

void TestFrmFollowUp::headingOrdersTheListAndEnterOpensTheRowShown() {
    FrmFollowUp* w = open();
    QSignalSpy spy(w, &FrmFollowUp::openClaimRequested);
    QTableView* primary = w->view(FollowUpKind::WaitingPrimary);
    auto numbers = [primary] {
        QStringList out;
        for (int r = 0; r < primary->model()->rowCount(); ++r)
            out << cell(primary, r, 0);
        return out;
    };
    QCOMPARE(numbers(), (QStringList{"005", "001", "010"}));
    // A click on "Cost" orders by it, a second click the other way round.
    QHeaderView* header = primary->horizontalHeader();
    const QPoint cost(header->sectionViewportPosition(4) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cost);
    QCOMPARE(numbers(), (QStringList{"010", "005", "001"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cost);
    QCOMPARE(numbers(), (QStringList{"001", "005", "010"}));
    // Enter opens the claim of the row as shown.
    primary->setFocus();
    primary->setCurrentIndex(primary->model()->index(0, 0));
    QTest::keyClick(primary, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 1);
    QCOMPARE(w->recordNumberAt(FollowUpKind::WaitingPrimary, 2), 10);
    // The order stays when the lists are made anew.
    w->refresh();
    QCOMPARE(numbers(), (QStringList{"001", "005", "010"}));
}

void TestFrmFollowUp::exportsTheShownSectionOrAll() {
    FrmFollowUp* w = open();
    QString suggested;
    w->chooseExportFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return path("out.csv");
    };
    w->Tabs->setCurrentIndex(3); // not yet filed
    auto* menu = w->CmndExport->menu();
    QVERIFY(menu);
    menu->findChild<QAction*>(QStringLiteral("MnuExportShown"))->trigger();
    QVERIFY(suggested.endsWith(QStringLiteral("follow-up-2026-03-01-not-filed.csv")));
    const QByteArray shown = readFile(path("out.csv"));
    QVERIFY(shown.startsWith("section,record,"));
    QCOMPARE(shown.count("\r\n"), 1 + 3);
    QCOMPARE(shown.count("not filed,"), 3);
    // The provider "=Lab" goes through the formula guard.
    QVERIFY(shown.contains(",'=Lab,"));
    // Readable by its owner only.
    QCOMPARE(QFile::permissions(path("out.csv")) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                  QFileDevice::WriteOther),
             QFileDevice::Permissions());

    menu->findChild<QAction*>(QStringLiteral("MnuExportAll"))->trigger();
    QCOMPARE(readFile(path("out.csv")), followUpCsv(w->report()));
    QVERIFY(msgtest::calls().isEmpty());

    // A folder that cannot be written: the FILE ERROR box names the file.
    w->chooseExportFile = [&](QWidget*, const QString&) { return path("none/out.csv"); };
    menu->findChild<QAction*>(QStringLiteral("MnuExportAll"))->trigger();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("FILE ERROR"));
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("out.csv")));
}

void TestFrmFollowUp::printsTitlePageNumbersAndContinuedSections() {
    FrmFollowUp* w = open();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QVERIFY(printer_ && printer_->ended);
    QCOMPARE(printer_->pages(), 1);
    const QStringList lines = printer_->pageLines(1);
    QCOMPARE(lines.value(0).trimmed(), QStringLiteral("CLAIMS TO FOLLOW UP AS OF 03-01-2026"));
    QCOMPARE(lines.value(1).trimmed(), QStringLiteral("Page 1"));
    QVERIFY(lines.contains(
        QStringLiteral("  005  12-01-2025  Bob         City Lab                       30.00     "
                       "30.00  12-05-2025    86  61-90    *!")));
    QCOMPARE(lines.last(), QStringLiteral("3 dates"));
    // The medians line is longer than a row: it goes on, indented, on a
    // line of its own, and nothing below the title and page number runs past
    // the widest row.
    QVERIFY(lines.contains(QStringLiteral("  secondary insurer 30 days (1 returned claim).")));
    for (const QString& l : lines.mid(2))
        QVERIFY2(l.size() <= FollowUpPrintWidth, qPrintable(l));

    // 100 claims waiting at the primary insurer, none returned: the 4
    // preamble lines (no median, so no line on the "*" mark), an empty line,
    // the title and the heading leave 64 - 7 = 57 rows on page 1; page 2
    // goes on with the title marked "(continued)" and the heading.
    std::vector<ClaimRecord> claims;
    for (int n = 1; n <= 100; ++n)
        claims.push_back(vxtest::makeClaim(
            {n, "Ann", "01-01-2026", "Dr. Adams", "", 100, 100, 0, 0, "01-02-2026"}));
    writeFile(path("vorantix.dat"), claimFileBytes(claims));
    QVERIFY(context_->store().load());
    w->refresh();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QCOMPARE(printer_->pages(), 2);
    const QStringList one = printer_->pageLines(1);
    // Empty lines leave no line here: title, page number, 4 preamble lines,
    // section title, heading, 57 rows.
    QCOMPARE(one.size(), 2 + 4 + 2 + 57);
    QVERIFY(one.last().startsWith(QStringLiteral("  057  ")));
    const QStringList two = printer_->pageLines(2);
    QCOMPARE(two.value(1).trimmed(), QStringLiteral("Page 2"));
    QCOMPARE(two.value(2), QStringLiteral("WAITING FOR THE PRIMARY INSURER (continued)"));
    QCOMPARE(two.value(3), followUpHeading(FollowUpKind::WaitingPrimary));
    QVERIFY(two.value(4).startsWith(QStringLiteral("  058  ")));

    // A failing printer is told.
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        printer_ = std::make_shared<RecordingPrinter>();
        printer_->failWith = QStringLiteral("out of paper");
        return printer_;
    });
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("PRINT ERROR"));
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("out of paper")));
}

void TestFrmFollowUp::printKeepsTotalsWithARow_data() {
    // Claims waiting at the primary insurer, none returned: 4 preamble
    // lines, an empty line, the title and the heading leave 57 rows on
    // page 1 (as above).
    QTest::addColumn<int>("claims");
    QTest::addColumn<int>("rowsOnPageOne");
    QTest::newRow("totals fit under the last row") << 56 << 56;
    // The 57th row would end page 1 and leave the totals alone on page 2:
    // it goes over with them.
    QTest::newRow("the last row goes over with the totals") << 57 << 56;
    QTest::newRow("one row more") << 58 << 57;
}

void TestFrmFollowUp::printKeepsTotalsWithARow() {
    QFETCH(int, claims);
    QFETCH(int, rowsOnPageOne);
    std::vector<ClaimRecord> list;
    for (int n = 1; n <= claims; ++n)
        list.push_back(vxtest::makeClaim(
            {n, "Ann", "01-01-2026", "Dr. Adams", "", 100, 100, 0, 0, "01-02-2026"}));
    FollowUpInput in;
    in.asOf = QDate(2026, 3, 1);
    RecordingPrinter printer;
    QVERIFY(printFollowUp(printer, buildFollowUp(list, in)));
    const QString heading = followUpHeading(FollowUpKind::WaitingPrimary);
    int rows = 0;
    for (const QString& l : printer.pageLines(1))
        rows += l.startsWith(QStringLiteral("  0")) ? 1 : 0;
    QCOMPARE(rows, rowsOnPageOne);
    // Whatever page the totals are on, a row of theirs is above them.
    for (int page = 1; page <= printer.pages(); ++page) {
        const QStringList lines = printer.pageLines(page);
        const qsizetype at =
            lines.indexOf(QStringLiteral("%1 claims   COST %1.00   PAID %1.00").arg(claims));
        if (at < 0)
            continue;
        QVERIFY2(at > 0 && lines[at - 1].startsWith(QStringLiteral("  0")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }
}

void TestFrmFollowUp::printKeepsHalfAnInchFromTheEdges() {
    // A printer whose printable area starts 3.5 mm from the paper: the text
    // moves in to half an inch and its font gets small enough for the
    // widest line.
    RecordingPrinter printer;
    printer.margins = {0.14, 0.14, 0.14, 0.14};
    FollowUpInput in;
    in.asOf = vxtest::followUpToday();
    QVERIFY(printFollowUp(printer, buildFollowUp(vxtest::followUpClaims(), in)));
    const double inset = (0.5 - 0.14) * 1440;
    const double right = 8 * 1440 - inset;
    QVERIFY(!printer.items.isEmpty());
    for (const RecordingPrinter::Item& it : printer.items) {
        QVERIFY2(it.x >= inset - 0.5, qPrintable(it.text));
        QVERIFY2(it.x + 0.6 * it.size * 20 * it.text.size() <= right + 0.5, qPrintable(it.text));
        QVERIFY(it.y >= inset - 0.5);
    }
    // Margins already wide enough change nothing.
    RecordingPrinter wide;
    wide.margins = {1, 1, 1, 1};
    QVERIFY(printFollowUp(wide, buildFollowUp(vxtest::followUpClaims(), in)));
    QCOMPARE(wide.items.first().y, 0.0);
    QCOMPARE(wide.items.last().size, 8.0);
}

void TestFrmFollowUp::printJobNamedAfterTheList() {
    FrmFollowUp* w = open();
    QString title;
    QStringList first, second;
    // As the preview and then the printer lay it out: twice, the same.
    printing::setRunner([&](QObject*, const printing::Job& job) {
        title = job.title;
        RecordingPrinter preview, paper;
        const bool ok = job.layout(preview) && job.layout(paper);
        first = preview.pageTexts(1);
        second = paper.pageTexts(1);
        return printing::Outcome{
            ok ? printing::Outcome::State::Printed : printing::Outcome::State::Failed, {}};
    });
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    printing::setRunner({});
    QVERIFY(!title.isEmpty());
    QVERIFY(first.contains(title));
    QCOMPARE(second, first);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmFollowUp::keysNamesAndMnemonics() {
    FrmFollowUp* w = open();
    QTest::keyClick(w->view(FollowUpKind::WaitingPrimary), Qt::Key_F1);
    QVERIFY(HelpViewer::instance().isShown());
    HelpViewer::instance().quit();

    QList<QChar> keys;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (!mnemonic(b->text()).isNull())
            keys << mnemonic(b->text());
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!mnemonic(l->text()).isNull()) {
            keys << mnemonic(l->text());
            QVERIFY2(l->buddy(), qPrintable(l->text()));
        }
    for (int i = 0; i < w->Tabs->count(); ++i)
        keys << mnemonic(w->Tabs->tabText(i));
    // Settings, Print, Close, Remind, Filing, tHreshold, Insurers, claim
    // pacKage and the five tabs, each once.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(QString(keys.constData(), keys.size()), QStringLiteral("12345cefhikprs"));
    // Ctrl+P prints.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->view(FollowUpKind::WaitingPrimary), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(printer_ && printer_->ended);
    QCOMPARE(printer_->pageLines(1).value(0).trimmed(), w->LblTitle->text());
    for (FollowUpKind k : {FollowUpKind::WaitingPrimary, FollowUpKind::DatesToCheck})
        QVERIFY(!w->view(k)->accessibleName().isEmpty());
    QCOMPARE(
        w->view(FollowUpKind::WaitingPrimary)->accessibleDescription(),
        QStringLiteral("WAITING FOR THE PRIMARY INSURER:  3 claims   COST 175.00   PAID 55.00"));
    // The mark is read out as what it means.
    QCOMPARE(w->view(FollowUpKind::WaitingPrimary)
                 ->model()
                 ->index(0, 9)
                 .data(Qt::AccessibleTextRole)
                 .toString(),
             QStringLiteral("Waiting longer than twice the median; Waiting longer than 60 days"));
    QCOMPARE(w->SpinFiling->accessibleName(), QStringLiteral("Filing period"));

    QTest::keyClick(w->view(FollowUpKind::WaitingPrimary), Qt::Key_Escape);
    settle();
    QVERIFY(window_.isNull());
}

void TestFrmFollowUp::emptyClaimFile() {
    writeFile(path("vorantix.dat"), QByteArray(199, ' '));
    FrmFollowUp* w = open();
    QCOMPARE(w->Tabs->count(), 4);
    QCOMPARE(w->Tabs->tabText(3), QStringLiteral("&5 Dates to check (0)"));
    for (FollowUpKind k : {FollowUpKind::WaitingPrimary, FollowUpKind::NotFiled})
        QCOMPARE(w->view(k)->model()->rowCount(), 0);
    QVERIFY(!w->view(FollowUpKind::ReadySecondary));
    QCOMPARE(readFile(path("vorantix.dat")), QByteArray(199, ' '));
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QCOMPARE(printer_->pages(), 1);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmFollowUp::fullFileInOneSection() {
    // The largest claim file, every claim of 01-01-2026 and never filed:
    // all in one section, in record order (same deadline), shown and
    // scrolled to its end.
    std::vector<ClaimRecord> claims;
    claims.reserve(32767);
    for (int n = 1; n <= 32767; ++n)
        claims.push_back(
            vxtest::makeClaim({n, "Ann", "01-01-2026", "Dr. Adams", "", 100, 0, 0, 0}));
    writeFile(path("vorantix.dat"), claimFileBytes(claims));
    const QByteArray before = readFile(path("vorantix.dat"));
    FrmFollowUp* w = open();
    QCOMPARE(w->Tabs->tabText(0), QStringLiteral("&1 Primary (0)"));
    QCOMPARE(w->Tabs->tabText(2), QStringLiteral("&4 Not yet filed (32767)"));
    QCOMPARE(followUpTotals(w->report().section(FollowUpKind::NotFiled)),
             QStringLiteral("32767 claims   COST 32767.00   PAID .00"));
    w->Tabs->setCurrentIndex(2);
    QTableView* unfiled = w->view(FollowUpKind::NotFiled);
    QCOMPARE(unfiled->model()->rowCount(), 32767);
    QCOMPARE(cell(unfiled, 0, 0), QStringLiteral("001"));
    QCOMPARE(cell(unfiled, 32766, 0), QStringLiteral("32767"));
    QCOMPARE(cell(unfiled, 32766, 6), QStringLiteral("01-01-2027"));
    QCOMPARE(cell(unfiled, 32766, 7), QStringLiteral("306"));
    unfiled->scrollToBottom();
    QVERIFY(!w->grab().isNull());
    QCOMPARE(readFile(path("vorantix.dat")), before);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmFollowUp::reminderOnlyWhenSomethingIsDue() {
    QWidget main;
    main.show();
    const FollowUpInput in;
    QVERIFY(!showFollowUpReminder(buildFollowUp(std::vector<ClaimRecord>{}, in), &main, {}));
    QCOMPARE(main.findChildren<QWidget*>(QStringLiteral("FollowUpReminder")).size(), 0);

    int opened = 0;
    QPointer<QWidget> notice = showFollowUpReminder(buildFollowUp(vxtest::followUpClaims(), in),
                                                    &main, [&opened] { ++opened; });
    QVERIFY(notice && notice->isVisible());
    QVERIFY(!notice->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("LblReminder"))->text(),
             QStringLiteral("6 claims need following up: 2 waiting longer than 60 days for an "
                            "insurer, 1 within 30 days of the filing deadline, 1 past the filing "
                            "deadline, 2 ready for the secondary insurer."));
    QTest::keyClick(notice, Qt::Key_Return);
    settle();
    QCOMPARE(opened, 1);
    QVERIFY(notice.isNull());

    notice = showFollowUpReminder(buildFollowUp(vxtest::followUpClaims(), in), &main, {});
    QTest::keyClick(notice, Qt::Key_Escape);
    settle();
    QVERIFY(notice.isNull());
    QCOMPARE(opened, 1);
}

QTEST_MAIN(TestFrmFollowUp)
#include "test_frm_follow_up.moc"
