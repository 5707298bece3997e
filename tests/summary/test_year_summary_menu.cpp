// The year summary opened from the main window's Reports menu: the claims of
// the data directory, one window that is refilled on the next opening, and
// no file of the data directory written.
#include "claims/frm_update.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "reports/report_fixture.h"
#include "summary/frm_summary_claims.h"
#include "summary/frm_year_summary.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

std::map<QString, QByteArray> filesOf(const QString& dir) {
    std::map<QString, QByteArray> out;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        out[f] = readFile(QDir(dir).filePath(f));
    return out;
}

QStringList column(const QTableView* t, int c) {
    QStringList out;
    for (int r = 0; r < t->model()->rowCount(); ++r)
        out << t->model()->index(r, c).data().toString();
    return out;
}

} // namespace

class TestYearSummaryMenu : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void opensOnTheStoresClaims();
    void reopeningShowsNewClaims();
    void aClaimOfARowOpensInTheUpdateWindow();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
};

void TestYearSummaryMenu::init() {
    clock::setFixedToday(fixtureToday()); // 21 December 2026
    msgtest::install();
    msgtest::clearCalls();
    dir_ = std::make_unique<QTemporaryDir>();
    std::vector<ClaimRecord> claims = householdClaims();
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i + 1));
    writeFile(dir_->filePath(QString::fromLatin1(files::Claims)), claimFileBytes(claims));
    program_ = std::make_unique<Program>(dir_->path());
    QVERIFY(program_->startUp());
    // The start-up copies are made once the window is painted; what follows
    // starts from a finished start-up.
    program_->finishStartUp();
}

void TestYearSummaryMenu::cleanup() {
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgtest::uninstall();
}

void TestYearSummaryMenu::opensOnTheStoresClaims() {
    const auto before = filesOf(dir_->path());
    QVERIFY(program_->yearSummary.isNull());
    program_->main->mnuYearSummary->trigger();
    FrmYearSummary* w = program_->yearSummary;
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("YEAR SUMMARY"));

    // The fixture's 2026 (this year, so the default):
    //   #6 (blank) 06-30  99999.99 billed, 0 paid, 99999.99 + 99999.99 back: net -199999.98
    //   #1 Ann     03-01    120.00, 20.00, 50.00 back:                       net -30.00
    //   #8 Ann     01-01    300.00, 300.00:                                  net 300.00
    //   #2 ann     03-15   1234.56, 1234.56, 1000.00 + 200.00 back:          net 34.56
    //   #7 Bob     12-31      0.50, 0.50:                                    net 0.50
    // Ann: 420.00 billed, 320.00 paid, 50.00 back, net 270.00.
    // Totals: 5 claims; billed 101655.05; paid 1555.06; primary 101049.99;
    // secondary 100199.99; net 1555.06 - 101049.99 - 100199.99 = -199694.92.
    // #5 (Carl) has no date; #9 is 2025 and #1234 is 2027.
    QCOMPARE(w->CmbYear->currentText(), QStringLiteral("2026"));
    QCOMPARE(column(w->TblSummary, 0), (QStringList{"(blank)", "Ann", "ann", "Bob", "Totals"}));
    QCOMPARE(column(w->TblSummary, 1), (QStringList{"1", "2", "1", "1", "5"}));
    QCOMPARE(column(w->TblSummary, 2).last(), QStringLiteral("101655.05"));
    QCOMPARE(column(w->TblSummary, 3).last(), QStringLiteral("1555.06"));
    QCOMPARE(column(w->TblSummary, 6),
             (QStringList{"-199999.98", "270.00", "34.56", ".50", "-199694.92"}));
    QCOMPARE(w->LblUndated->text(),
             QStringLiteral("1 claim without a readable date is not included"));
    QStringList years;
    for (int i = 0; i < w->CmbYear->count(); ++i)
        years << w->CmbYear->itemText(i);
    QCOMPARE(years, (QStringList{"2027", "2026", "2025"}));

    // Working in the window writes nothing to the data directory.
    QTest::mouseClick(w->OptProvider, Qt::LeftButton);
    QTest::keyClicks(w->TxtIncome, QStringLiteral("50000"));
    w->CmbYear->setFocus();
    QTest::keyClick(w->CmbYear, Qt::Key_Down);
    QCOMPARE(w->summary().year, 2025);
    QVERIFY(filesOf(dir_->path()) == before);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestYearSummaryMenu::reopeningShowsNewClaims() {
    program_->main->mnuYearSummary->trigger();
    QPointer<FrmYearSummary> first = program_->yearSummary;
    QTest::mouseClick(first->OptMonth, Qt::LeftButton);

    ClaimRecord c = makeClaim({0, "Bob", "12-01-2026", "Dr. Adams", "Later", 700, 700, 0, 0});
    QVERIFY(program_->store().addClaim(c));
    program_->main->mnuYearSummary->trigger();
    // The same window, still by month, with December now 2 claims: the flu
    // shot (0.50) and the new claim (7.00).
    QCOMPARE(program_->yearSummary.data(), first.data());
    QVERIFY(first->OptMonth->isChecked());
    QCOMPARE(column(first->TblSummary, 0),
             (QStringList{"January", "March", "June", "December", "Totals"}));
    QCOMPARE(column(first->TblSummary, 1).mid(3), (QStringList{"2", "6"}));
    QCOMPARE(column(first->TblSummary, 6)[3], QStringLiteral("7.50"));

    // Closed, it is made afresh.
    first->close();
    QTRY_VERIFY(first.isNull());
    program_->main->mnuYearSummary->trigger();
    QVERIFY(program_->yearSummary && program_->yearSummary->isVisible());
}

void TestYearSummaryMenu::aClaimOfARowOpensInTheUpdateWindow() {
    program_->main->mnuYearSummary->trigger();
    FrmYearSummary* w = program_->yearSummary;
    QVERIFY(w);
    // Ann's row of 2026 lists her two claims in date order, 01-01 (record
    // 7 of this file) and 03-01 (record 1); Enter on the first shows it in
    // the update window.
    auto* list = qobject_cast<FrmSummaryClaims*>(w->openRowClaims(1));
    QVERIFY(list);
    QCOMPARE(column(list->TblClaims, 0), (QStringList{"007", "001"}));
    list->TblClaims->setFocus();
    list->TblClaims->setCurrentIndex(list->TblClaims->model()->index(0, 0));
    QTest::keyClick(list->TblClaims, Qt::Key_Return);
    FrmUpdate* update = program_->updateWindow();
    QVERIFY(update->isVisible());
    QCOMPARE(update->shownClaim().recordNumber(), 7);
    QVERIFY(msgtest::calls().isEmpty());
}

QTEST_MAIN(TestYearSummaryMenu)
#include "test_year_summary_menu.moc"
