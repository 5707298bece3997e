// The year summary window: its controls, the year and grouping choices, the
// sortable table, the charts' series, the colours on light and dark
// palettes, the deduction helper, Export CSV, Print and the keys.

#include "common/support.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/qt_print_preview.h"
#include "store/money.h"
#include "summary/frm_summary_claims.h"
#include "summary/frm_year_summary.h"
#include "summary/gui_bar_chart.h"
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPageSize>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <set>

using namespace vx;

namespace {

constexpr Money D = MoneyScale;

ClaimRecord claim(const char* name, const char* date, const char* provider, Money cost, Money paid,
                  Money prim, Money sec) {
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setMoney(ClaimRecord::Cost, cost * D);
    c.setMoney(ClaimRecord::Paid, paid * D);
    c.setMoney(ClaimRecord::PrimaryAmount, prim * D);
    c.setMoney(ClaimRecord::SecondaryAmount, sec * D);
    return c;
}

// 2026 (today 22 December 2026):
//   Ann  March  Dr. Baker      125 billed, 25 paid, 100 back: net -75
//   Ann  March  City Pharmacy   40, 40: net 40
//   Bob  June   Dr. Baker      200, 50: net 50
//   Cy   June   Lab             10, 10, 2 back from the secondary: net 8
// Totals: 4 claims, 375, 125, 100, 2, net 23.
// 2024: Bob 30/30, net 30.  One claim without a date.
std::vector<ClaimRecord> household() {
    return {claim("Ann", "03-01-2026", "Dr. Baker", 125, 25, 100, 0),
            claim("Ann", "03-15-2026", "City Pharmacy", 40, 40, 0, 0),
            claim("Bob", "06-02-2026", "Dr. Baker", 200, 50, 0, 0),
            claim("Cy", "06-30-2026", "Lab", 10, 10, 0, 2),
            claim("Bob", "05-05-2024", "Dr. Baker", 30, 30, 0, 0),
            claim("Bob", "", "Dr. Baker", 1, 1, 0, 0)};
}

const QDate Today(2026, 12, 22);

QStringList column(const QTableView* t, int c) {
    QStringList out;
    for (int r = 0; r < t->model()->rowCount(); ++r)
        out << t->model()->index(r, c).data().toString();
    return out;
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(30, 30, 30));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(20, 20, 20));
    p.setColor(QPalette::Text, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(45, 45, 45));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Mid, QColor(90, 90, 90));
    return p;
}

double sum(const ChartSet& s) {
    double total = 0;
    for (double v : s.values)
        total += v;
    return total;
}

} // namespace

class TestFrmYearSummary : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void controls();
    void yearAndGrouping();
    void noClaims();
    void sorting();
    void chartSeries();
    void coloursOnBothPalettes_data();
    void coloursOnBothPalettes();
    void deduction();
    void exportCsv();
    void exportThroughTheFileDialog();
    void print();
    void printRepeatsTheHeading();
    void printNumbersPagesKeepsMarginsAndTotalsWithARow();
    void printFailureIsReported();
    void printPreviewStartsOnTheKeptPage();
    void keys();
    void enterOnARowListsItsClaims_data();
    void enterOnARowListsItsClaims();
    void totalsInSightAtTheStartingSize();
    void aMemberKeepsItsColourInEveryYear();
    void incomeBox_data();
    void incomeBox();

  private:
    QPointer<FrmYearSummary> w_;
};

void TestFrmYearSummary::init() {
    msgtest::install();
    msgtest::clearCalls();
    w_ = new FrmYearSummary(household(), Today);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
}

void TestFrmYearSummary::cleanup() {
    delete w_;
    msgtest::uninstall();
}

void TestFrmYearSummary::controls() {
    QCOMPARE(w_->windowTitle(), QStringLiteral("YEAR SUMMARY"));
    auto* lblYear = w_->findChild<QLabel*>(QStringLiteral("LblYear"));
    auto* lblIncome = w_->findChild<QLabel*>(QStringLiteral("LblIncome"));
    QVERIFY(lblYear && lblIncome);
    QCOMPARE(lblYear->buddy(), w_->CmbYear);
    QCOMPARE(lblIncome->buddy(), w_->TxtIncome);
    for (QWidget* c :
         {static_cast<QWidget*>(w_->TblSummary), static_cast<QWidget*>(w_->ChartMonths),
          static_cast<QWidget*>(w_->ChartTrend)})
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));

    // Mnemonics are unique within the window.
    std::set<QChar> keys;
    QStringList texts;
    for (auto* b : w_->findChildren<QPushButton*>())
        texts << b->text();
    for (auto* b : w_->findChildren<QRadioButton*>())
        texts << b->text();
    for (auto* l : w_->findChildren<QLabel*>())
        if (l->buddy())
            texts << l->text();
    for (const QString& t : texts) {
        const qsizetype i = t.indexOf(QLatin1Char('&'));
        QVERIFY2(i >= 0 && i + 1 < t.size(), qPrintable(t));
        QVERIFY2(keys.insert(t[i + 1].toLower()).second, qPrintable(t));
    }
    QCOMPARE(keys.size(), size_t(8));
}

void TestFrmYearSummary::yearAndGrouping() {
    // This year has claims, so it is chosen; the chooser lists the years
    // that have claims, newest first.
    QCOMPARE(w_->CmbYear->currentText(), QStringLiteral("2026"));
    QStringList years;
    for (int i = 0; i < w_->CmbYear->count(); ++i)
        years << w_->CmbYear->itemText(i);
    QCOMPARE(years, (QStringList{"2026", "2024"}));
    QVERIFY(w_->OptName->isChecked());
    QCOMPARE(column(w_->TblSummary, 0), (QStringList{"Ann", "Bob", "Cy", "Totals"}));
    // Amounts as the reports show them: Ann 25 + 40 paid, 100 back, -75 + 40.
    QCOMPARE(column(w_->TblSummary, 6), (QStringList{"-35.00", "50.00", "8.00", "23.00"}));
    QCOMPARE(column(w_->TblSummary, 5), (QStringList{".00", ".00", "2.00", "2.00"}));
    QCOMPARE(w_->LblUndated->text(),
             QStringLiteral("1 claim without a readable date is not included"));

    QTest::mouseClick(w_->OptProvider, Qt::LeftButton);
    QCOMPARE(column(w_->TblSummary, 0),
             (QStringList{"City Pharmacy", "Dr. Baker", "Lab", "Totals"}));
    QCOMPARE(w_->TblSummary->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Provider"));
    w_->TblSummary->setFocus();
    QTest::keyClick(w_->TblSummary, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(w_->OptMonth->isChecked()); // a mnemonic presses the button animated
    QCOMPARE(column(w_->TblSummary, 0), (QStringList{"March", "June", "Totals"}));
    QCOMPARE(column(w_->TblSummary, 1), (QStringList{"2", "2", "4"}));

    // Another year from the chooser, by keyboard.
    w_->CmbYear->setFocus();
    QTest::keyClick(w_->CmbYear, Qt::Key_Down);
    QCOMPARE(w_->summary().year, 2024);
    QCOMPARE(column(w_->TblSummary, 0), (QStringList{"May", "Totals"}));
    QCOMPARE(column(w_->TblSummary, 6), (QStringList{"30.00", "30.00"}));
    QCOMPARE(w_->summary().grouping, SummaryGrouping::Month);
}

void TestFrmYearSummary::noClaims() {
    // An empty claim file: this year, a totals row of zeros, no undated
    // line, no stacked sets, ten empty years in the trend.
    FrmYearSummary w({}, Today);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.CmbYear->count(), 1);
    QCOMPARE(w.CmbYear->currentText(), QStringLiteral("2026"));
    QCOMPARE(column(w.TblSummary, 0), QStringList{"Totals"});
    QCOMPARE(column(w.TblSummary, 1), QStringList{"0"});
    QCOMPARE(column(w.TblSummary, 6), QStringList{".00"});
    QVERIFY(w.LblUndated->isHidden());
    QVERIFY(w.ChartMonths->series().empty());
    QVERIFY(!w.ChartMonths->legendVisible());
    const std::vector<ChartSet>& trend = w.ChartTrend->series();
    QCOMPARE(trend.size(), size_t(3));
    for (const ChartSet& set : trend) {
        QCOMPARE(set.values.size(), size_t(10));
        QCOMPARE(sum(set), 0.0);
    }
    QVERIFY(w.ChartMonths->accessibleDescription().endsWith(QStringLiteral("No claims.")));
    // Painted once: charts without bars draw as well.
    w.grab();
}

void TestFrmYearSummary::sorting() {
    QHeaderView* h = w_->TblSummary->horizontalHeader();
    // Net cost: -35 < 8 < 50 numerically (as text "-35.00" < "50.00" < "8.00").
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(6) + 5, h->height() / 2));
    const Qt::SortOrder first = h->sortIndicatorOrder();
    const QStringList ascending{"Ann", "Cy", "Bob", "Totals"};
    const QStringList descending{"Bob", "Cy", "Ann", "Totals"};
    QCOMPARE(column(w_->TblSummary, 0), first == Qt::AscendingOrder ? ascending : descending);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(6) + 5, h->height() / 2));
    QCOMPARE(column(w_->TblSummary, 0), first == Qt::AscendingOrder ? descending : ascending);
    // Claims: Ann 2, Bob 1, Cy 1; the totals row stays last both ways.
    w_->TblSummary->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(column(w_->TblSummary, 0).first(), QStringLiteral("Ann"));
    QCOMPARE(column(w_->TblSummary, 0).last(), QStringLiteral("Totals"));
    w_->TblSummary->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(column(w_->TblSummary, 0), (QStringList{"Cy", "Bob", "Ann", "Totals"}));
}

void TestFrmYearSummary::chartSeries() {
    // Months: one stacked set per family member, twelve net values each.
    const std::vector<ChartSet>& months = w_->ChartMonths->series();
    QCOMPARE(months.size(), size_t(3));
    QCOMPARE(months[0].label, QStringLiteral("Ann"));
    QCOMPARE(months[0].values[2], -35.0); // March: -75 + 40
    QCOMPARE(months[1].label, QStringLiteral("Bob"));
    QCOMPARE(months[1].values[5], 50.0); // June
    QCOMPARE(months[2].values[5], 8.0);
    double total = 0;
    for (const ChartSet& s : months) {
        QCOMPARE(s.values.size(), size_t(12));
        total += sum(s);
    }
    QCOMPARE(total, 23.0); // the year's net
    QVERIFY(w_->ChartMonths->stacked());
    QCOMPARE(w_->ChartMonths->categories().first(), QStringLiteral("Jan"));
    QCOMPARE(w_->ChartMonths->categories().size(), 12);
    QVERIFY(w_->ChartMonths->legendVisible());
    QCOMPARE(w_->ChartMonths->title(), QStringLiteral("Net cost per month in 2026"));

    // Trend 2017..2026: billed, paid back, net side by side.
    const std::vector<ChartSet>& trend = w_->ChartTrend->series();
    QVERIFY(!w_->ChartTrend->stacked());
    QCOMPARE(trend.size(), size_t(3));
    QCOMPARE(trend[0].label, QStringLiteral("Billed"));
    QCOMPARE(trend[1].label, QStringLiteral("Paid back"));
    QCOMPARE(trend[2].label, QStringLiteral("Net cost"));
    for (const ChartSet& s : trend)
        QCOMPARE(s.values.size(), size_t(10));
    QCOMPARE(trend[0].values[9], 375.0);
    QCOMPARE(trend[1].values[9], 102.0);
    QCOMPARE(trend[2].values[9], 23.0);
    QCOMPARE(trend[0].values[7], 30.0); // 2024
    QCOMPARE(trend[0].values[8], 0.0);
    QCOMPARE(w_->ChartTrend->categories().first(), QStringLiteral("2017"));
    QCOMPARE(w_->ChartTrend->categories().last(), QStringLiteral("2026"));

    QCOMPARE(w_->ChartMonths->accessibleDescription(), monthChartDescription(w_->summary()));
    QVERIFY(
        w_->ChartMonths->accessibleDescription().contains(QStringLiteral("Ann: March -35.00.")));
    QCOMPARE(w_->ChartTrend->accessibleDescription(), trendChartDescription(w_->summary()));

    // Another table of the same year keeps the charts; another year fills
    // them anew: 2024 has Bob's 30.00 in May.
    const quint64 before = w_->ChartMonths->dataVersion();
    QTest::mouseClick(w_->OptProvider, Qt::LeftButton);
    QCOMPARE(w_->ChartMonths->dataVersion(), before);
    w_->CmbYear->setFocus();
    QTest::keyClick(w_->CmbYear, Qt::Key_Down);
    QCOMPARE(w_->summary().year, 2024);
    QVERIFY(w_->ChartMonths->dataVersion() != before);
    const std::vector<ChartSet>& y2024 = w_->ChartMonths->series();
    QCOMPARE(y2024.size(), size_t(1));
    QCOMPARE(y2024[0].label, QStringLiteral("Bob"));
    QCOMPARE(y2024[0].values[4], 30.0);
    QCOMPARE(w_->ChartTrend->series()[0].values[9], 30.0); // 2015..2024
    QVERIFY(w_->ChartMonths->accessibleDescription().contains(QStringLiteral("Bob: May 30.00.")));
}

void TestFrmYearSummary::coloursOnBothPalettes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestFrmYearSummary::coloursOnBothPalettes() {
    QFETCH(bool, dark);
    w_->setPalette(dark ? darkPalette() : QPalette(QColor(240, 240, 240)));
    for (BarChart* v : {w_->ChartMonths, w_->ChartTrend}) {
        const QColor background = v->colours().background;
        QCOMPARE(background.lightnessF() < 0.5, dark);
        QCOMPARE(background, w_->palette().color(QPalette::Base));
        // Text on the chart follows the palette's text colour.
        QCOMPARE(v->colours().text, w_->palette().color(QPalette::Text));
        QCOMPARE(v->colours().grid, w_->palette().color(QPalette::Mid));
        for (size_t i = 0; i < v->series().size(); ++i)
            QVERIFY2(contrastRatio(v->setColour(i), background) >= 3.0,
                     qPrintable(v->series()[i].label));
        // The chart on the screen is repainted in the new colours: inside
        // its frame, and a bar of the first set (Ann's March, the billed
        // amount of 2026).
        const QImage shown = v->grab().toImage();
        QCOMPARE(shown.pixelColor(6, 6), background);
        const QRectF bar = v->barRect(v->size(), 0, v == w_->ChartMonths ? 2 : 9);
        QVERIFY(!bar.isEmpty());
        QCOMPARE(shown.pixelColor(bar.center().toPoint()), v->setColour(0));
    }
    const QString name = QStringLiteral("year-summary-%1.png")
                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    if (qEnvironmentVariableIsSet("VORANTIX_SHOTS"))
        w_->grab().save(qEnvironmentVariable("VORANTIX_SHOTS") + QLatin1Char('/') + name);
}

void TestFrmYearSummary::deduction() {
    QVERIFY(w_->LblDeduction->text().isEmpty());
    QVERIFY(w_->LblTaxNote->isHidden());
    w_->TxtIncome->setFocus();
    QTest::keyClicks(w_->TxtIncome, QStringLiteral("1,000x"));
    // Only digits and the point are taken: 1000, whose 7.5 % is 75.00; the
    // year's net of 23.00 lies 52.00 below it.
    QCOMPARE(w_->TxtIncome->text(), QStringLiteral("1000"));
    QCOMPARE(w_->LblDeduction->text(),
             QStringLiteral("7.5 % of 1000.00 is 75.00. The net cost of 23.00 is 52.00 below it."));
    QVERIFY(!w_->LblTaxNote->isHidden());
    QCOMPARE(w_->LblTaxNote->text(), deductionNote());
    QCOMPARE(w_->TxtIncome->accessibleDescription(), w_->LblDeduction->text());
    // Enter in the box leaves the window open.
    QTest::keyClick(w_->TxtIncome, Qt::Key_Return);
    QVERIFY(w_->isVisible());
    w_->TxtIncome->clear();
    QVERIFY(w_->LblDeduction->text().isEmpty());
    QVERIFY(w_->LblTaxNote->isHidden());
}

void TestFrmYearSummary::exportCsv() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.csv"));
    // A file of the user's beside the export keeps its content, whatever its
    // name.
    const QString mine = dir.filePath(QStringLiteral("summary.csv.part"));
    vxtest::writeFile(mine, "mine");
    QString suggested;
    w_->chooseExportFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return path;
    };
    QTest::mouseClick(w_->OptProvider, Qt::LeftButton);
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    QVERIFY(suggested.endsWith(QStringLiteral("year-summary-2026-providers.csv")));
    QCOMPARE(
        vxtest::readFile(path),
        QByteArray("Provider,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                   "City Pharmacy,1,40.00,40.00,0.00,0.00,40.00\r\n"
                   "Dr. Baker,2,325.00,75.00,100.00,0.00,-25.00\r\n"
                   "Lab,1,10.00,10.00,0.00,2.00,8.00\r\n"
                   "Totals,4,375.00,125.00,100.00,2.00,23.00\r\n"));
    QCOMPARE(QFile(path).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"summary.csv", "summary.csv.part"}));
    QCOMPARE(vxtest::readFile(mine), QByteArray("mine"));

    // The rows in the order the table shows: by net cost, largest first
    // (City Pharmacy 40.00, Lab 8.00, Dr. Baker -25.00); totals last.
    w_->TblSummary->sortByColumn(6, Qt::DescendingOrder);
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    QCOMPARE(
        vxtest::readFile(path),
        QByteArray("Provider,Claims,Cost,Paid,Primary paid back,Secondary paid back,Net cost\r\n"
                   "City Pharmacy,1,40.00,40.00,0.00,0.00,40.00\r\n"
                   "Lab,1,10.00,10.00,0.00,2.00,8.00\r\n"
                   "Dr. Baker,2,325.00,75.00,100.00,0.00,-25.00\r\n"
                   "Totals,4,375.00,125.00,100.00,2.00,23.00\r\n"));

    // A folder that does not exist: the FILE ERROR box names the file.
    const QString bad = dir.filePath(QStringLiteral("missing/summary.csv"));
    w_->chooseExportFile = [&](QWidget*, const QString&) { return bad; };
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("summary.csv")));

    // Cancelled: nothing written, no message.
    w_->chooseExportFile = [](QWidget*, const QString&) { return QString(); };
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"summary.csv", "summary.csv.part"}));

    // The folder cannot be flushed to disk after the rename: the FILE ERROR
    // box names the folder and the system's reason, and the earlier export
    // is as it was (the rows in another order are not in it).
    const QByteArray earlier = vxtest::readFile(path);
    w_->TblSummary->sortByColumn(6, Qt::AscendingOrder);
    w_->chooseExportFile = [&](QWidget*, const QString&) { return path; };
    faults::failDirectorySync(1, EIO);
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 2);
    QCOMPARE(msgtest::calls()[1].title, QStringLiteral("FILE ERROR"));
    const QString shown = msgtest::calls()[1].text;
    QVERIFY2(
        shown.contains(QStringLiteral("its folder %1 could not be flushed to disk; the file is "
                                      "as it was")
                           .arg(dir.path())) &&
            shown.contains(QString::fromLocal8Bit(std::strerror(EIO))),
        qPrintable(shown));
    QCOMPARE(vxtest::readFile(path), earlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"summary.csv", "summary.csv.part"}));
}

void TestFrmYearSummary::exportThroughTheFileDialog() {
    // The window's own dialog: it offers the suggested name, and a name typed
    // without an extension is saved with ".csv".
    QTemporaryDir dir;
    QString offered;
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        offered = d->selectedFiles().value(0);
        d->setDirectory(dir.path());
        d->selectFile(QStringLiteral("mine"));
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(w_->CmndExport, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY2(offered.endsWith(QStringLiteral("year-summary-2026-family-members.csv")),
             qPrintable(offered));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"mine.csv"});
    QVERIFY(vxtest::readFile(dir.filePath(QStringLiteral("mine.csv")))
                .startsWith("Family member,Claims,Cost,"));
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmYearSummary::print() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
    w_->chooseExportFile = nullptr;
    w_->choosePrinter = [&](QWidget*) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    };
    w_->setPalette(darkPalette());
    QTest::keyClicks(w_->TxtIncome, QStringLiteral("40000"));
    // Sorted by net cost, largest first: Bob 50.00, Cy 8.00, Ann -35.00.
    w_->TblSummary->sortByColumn(6, Qt::DescendingOrder);
    QTest::mouseClick(w_->CmndPrint, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    // The family's figures: the PDF is readable by its owner only.
    QCOMPARE(QFile(pdf).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"YEAR SUMMARY 2026 BY FAMILY MEMBER", "FAMILY MEMBER CLAIMS", "TOTALS             4",
          "1 claim without a readable date is not included", "7.5 % of 40000.00 is 3000.00.",
          "A tax year counts medical expenses", "Net cost per month in 2026",
          "Totals 2017 to 2026"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), qPrintable(expected + text));
    // Two pages: the table, then the charts.
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    // The table is printed in the order it is shown.
    const QString table = text.section(QLatin1Char('\f'), 0, 0);
    const qsizetype bob = table.indexOf(QStringLiteral("\nBob ")),
                    cy = table.indexOf(QStringLiteral("\nCy ")),
                    ann = table.indexOf(QStringLiteral("\nAnn "));
    QVERIFY2(bob >= 0 && bob < cy && cy < ann, qPrintable(table));
    // The screen keeps its dark colours after printing on white.
    QVERIFY(w_->ChartMonths->colours().background.lightnessF() < 0.5);
    if (qEnvironmentVariableIsSet("VORANTIX_SHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("VORANTIX_SHOTS") + QStringLiteral("/summary.pdf"));
}

void TestFrmYearSummary::printRepeatsTheHeading() {
    // 150 providers do not fit on one page: each page of the table starts
    // with the column heading, and every provider is printed once.
    std::vector<ClaimRecord> claims;
    for (int i = 0; i < 150; ++i)
        claims.push_back(claim(
            "Ann", "05-05-2026",
            qPrintable(QStringLiteral("Provider %1").arg(i, 3, 10, QLatin1Char('0'))), 1, 1, 0, 0));
    FrmYearSummary w(claims, Today);
    w.OptProvider->click();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("many.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(w.printTo(printer));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size()))); // table pages + charts
    pages.removeLast();                                                     // the charts
    int providers = 0;
    for (const QString& page : pages) {
        QCOMPARE(page.count(QRegularExpression(QStringLiteral("PROVIDER +CLAIMS +COST"))), 1);
        providers += int(page.count(QStringLiteral("Provider ")));
    }
    QCOMPARE(providers, 150);
    QVERIFY(pages.last().contains(QStringLiteral("TOTALS")));
}

namespace {

// The pages of the year summary of `providers` providers printed to a PDF
// on A4 with 3.5 mm margins, as text, and each word's box in points.
struct Printed {
    QStringList pages;
    QList<QRectF> words;
    QSizeF page;
};

Printed printProviders(int providers) {
    std::vector<ClaimRecord> claims;
    for (int i = 0; i < providers; ++i)
        claims.push_back(claim(
            "Ann", "05-05-2026",
            qPrintable(QStringLiteral("Provider %1").arg(i, 3, 10, QLatin1Char('0'))), 1, 1, 0, 0));
    FrmYearSummary w(claims, Today);
    w.OptProvider->click();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(3.5, 3.5, 3.5, 3.5), QPageLayout::Millimeter);
    Printed out;
    if (!w.printTo(printer))
        return out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    out.pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!out.pages.isEmpty() && out.pages.last().trimmed().isEmpty())
        out.pages.removeLast();
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const auto pm = page.match(html);
    out.page = QSizeF(pm.captured(1).toDouble(), pm.captured(2).toDouble());
    const QRegularExpression word(QStringLiteral(
        "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.words << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return out;
}

} // namespace

void TestFrmYearSummary::printNumbersPagesKeepsMarginsAndTotalsWithARow() {
    const Printed many = printProviders(150);
    QVERIFY(many.pages.size() >= 3);
    // Every page, the charts' too, has its number.
    for (int i = 0; i < many.pages.size(); ++i)
        QVERIFY2(many.pages[i].contains(QStringLiteral("Page %1").arg(i + 1)),
                 qPrintable(many.pages[i]));
    // Half an inch (36 points) from every edge.
    QVERIFY(!many.words.isEmpty());
    for (const QRectF& r : many.words) {
        QVERIFY2(r.left() >= 36 - 0.5 && r.top() >= 36 - 0.5,
                 qPrintable(QString::number(r.left())));
        QVERIFY(r.right() <= many.page.width() - 36 + 0.5);
        QVERIFY(r.bottom() <= many.page.height() - 36 + 0.5);
    }
    // As many providers as fill page 1: the totals would stand alone under
    // the heading on page 2; the last provider goes over with them.
    const int onPageOne = int(many.pages[0].count(QStringLiteral("Provider ")));
    QVERIFY(onPageOne > 10);
    const Printed exact = printProviders(onPageOne);
    QVERIFY(exact.pages.size() >= 2);
    QStringList second;
    for (const QString& l : exact.pages[1].split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(QStringLiteral("Page ")))
            second << l.trimmed();
    QVERIFY2(second.size() >= 3, qPrintable(second.join(QLatin1Char('\n'))));
    QVERIFY(second[0].startsWith(QStringLiteral("PROVIDER")));
    QVERIFY2(second[1].startsWith(QStringLiteral("Provider ")),
             qPrintable(second.join(QLatin1Char('\n'))));
    QVERIFY(second[2].startsWith(QStringLiteral("TOTALS")));
}

void TestFrmYearSummary::printFailureIsReported() {
    // A PDF in a folder that does not exist: PRINT ERROR with the reason,
    // no file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("missing/summary.pdf"));
    w_->choosePrinter = [&](QWidget*) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    };
    QTest::mouseClick(w_->CmndPrint, Qt::LeftButton);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("PRINT ERROR"));
    QVERIFY2(msgtest::calls().first().text.startsWith(
                 QStringLiteral("The year summary could not be printed.\n\"") + pdf),
             qPrintable(msgtest::calls().first().text));
    QVERIFY(!QFile::exists(pdf));
}

void TestFrmYearSummary::printPreviewStartsOnTheKeptPage() {
    // Print opens the print preview, as every printout does: on the page
    // kept for the run (Letter, landscape), the document named by the
    // summary's title, the summary drawn on its pages.
    PrintSession saved = printSession();
    PrintSession session = saved;
    PageSettings letter;
    letter.paper = QStringLiteral("Letter");
    letter.orientation = PageSettings::Orientation::Landscape;
    letter.marginsMm = {10, 10, 10, 10};
    session.page = letter;
    int stored = 0;
    session.save = [&](const PageSettings&) { ++stored; };
    installPrintPreview(session);
    std::optional<PageSettings> offered;
    QString docName, pdf;
    int pages = 0;
    QTimer::singleShot(0, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QPrintPreviewDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            auto* view = d->findChild<QPrintPreviewWidget*>();
            if (view)
                pages = view->pageCount();
            offered = pageSettingsOf(*d->printer());
            docName = d->printer()->docName();
            pdf = d->printer()->outputFileName();
            d->reject();
            return;
        }
    });
    QTest::mouseClick(w_->CmndPrint, Qt::LeftButton);
    printing::setRunner({});
    printSession() = saved;
    QVERIFY(offered);
    QCOMPARE(offered->paper, QStringLiteral("Letter"));
    QCOMPARE(offered->orientation, PageSettings::Orientation::Landscape);
    QCOMPARE(docName, QStringLiteral("YEAR SUMMARY 2026 BY FAMILY MEMBER"));
    QVERIFY2(pdf.endsWith(pdfFileName(docName)), qPrintable(pdf));
    QVERIFY(pages >= 1);
    // Cancelled: nothing printed, no message, the page unchanged.
    QCOMPARE(stored, 0);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmYearSummary::keys() {
    HelpViewer::instance().setHelpFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.hlp"));
    QTest::keyClick(w_->CmndClose, Qt::Key_F1);
    QVERIFY(HelpViewer::instance().isShown());
    HelpViewer::instance().quit();

    // Ctrl+P asks for a printer from anywhere in the window.
    int asked = 0;
    w_->choosePrinter = [&](QWidget*) {
        ++asked;
        return std::unique_ptr<QPrinter>();
    };
    w_->CmbYear->setFocus();
    QTest::keyClick(w_->CmbYear, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QVERIFY(w_->isVisible());

    QTest::keyClick(w_->TblSummary, Qt::Key_Escape);
    QTRY_VERIFY(w_.isNull());
}

void TestFrmYearSummary::enterOnARowListsItsClaims_data() {
    QTest::addColumn<int>("row"); // of the table as shown; -1: the totals row
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("numbers");
    // The household numbered 1..6 in its order.
    QTest::newRow("Ann") << 0 << QStringLiteral("CLAIMS OF Ann IN 2026")
                         << QStringList{"001", "002"};
    QTest::newRow("Cy") << 2 << QStringLiteral("CLAIMS OF Cy IN 2026") << QStringList{"004"};
    QTest::newRow("totals") << -1 << QStringLiteral("ALL CLAIMS OF 2026")
                            << QStringList{"001", "002", "003", "004"};
}

void TestFrmYearSummary::enterOnARowListsItsClaims() {
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QStringList, numbers);
    std::vector<ClaimRecord> claims = household();
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i) + 1);
    w_->setClaims(claims);
    QSignalSpy spy(w_.data(), &FrmYearSummary::openClaimRequested);
    QTableView* table = row < 0 ? w_->TblTotals : w_->TblSummary;
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row < 0 ? 0 : row, 1));
    QTest::keyClick(table, Qt::Key_Return);
    // The summary stays; the list of the row's claims opens over it.
    QVERIFY(w_->isVisible());
    auto* list = w_->findChild<FrmSummaryClaims*>();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), title);
    QCOMPARE(column(list->TblClaims, 0), numbers);
    // Enter on a claim asks for it; Escape closes the list only.
    list->TblClaims->setFocus();
    list->TblClaims->setCurrentIndex(list->TblClaims->model()->index(numbers.size() - 1, 0));
    QTest::keyClick(list->TblClaims, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), numbers.last().toInt());
    QPointer<FrmSummaryClaims> guard(list);
    QTest::keyClick(list->TblClaims, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    QVERIFY(w_->isVisible());
    // Enter elsewhere (the income box) closes nothing.
    w_->TxtIncome->setFocus();
    QTest::keyClick(w_->TxtIncome, Qt::Key_Return);
    QVERIFY(w_->isVisible());
    QVERIFY(!w_->CmndClose->isDefault());
}

void TestFrmYearSummary::totalsInSightAtTheStartingSize() {
    // Twelve months of claims: by month the table has thirteen rows with
    // the totals; the totals row stands under the table, whole, inside the
    // window as it opens, whichever way the table is ordered.
    std::vector<ClaimRecord> claims;
    for (int m = 1; m <= 12; ++m)
        claims.push_back(
            claim("Ann", qPrintable(QStringLiteral("%1-10-2026").arg(m, 2, 10, QLatin1Char('0'))),
                  "Lab", 10 * m, 10 * m, 0, 0));
    FrmYearSummary w(claims, Today);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.OptMonth, Qt::LeftButton);
    QCOMPARE(w.TblTotals->model()->index(0, 0).data().toString(), QStringLiteral("Totals"));
    QCOMPARE(w.TblTotals->model()->index(0, 1).data().toString(), QStringLiteral("12"));
    QVERIFY(w.TblTotals->isVisible());
    const QRect shown(w.TblTotals->mapTo(&w, QPoint(0, 0)), w.TblTotals->size());
    QVERIFY(w.rect().contains(shown));
    QVERIFY(w.TblTotals->viewport()->height() >= w.TblTotals->rowHeight(0));
    // The table's own copy of the totals is hidden, in either order.
    const int last = w.TblSummary->model()->rowCount() - 1;
    QVERIFY(w.TblSummary->isRowHidden(last));
    w.TblSummary->sortByColumn(6, Qt::DescendingOrder);
    QVERIFY(w.TblSummary->isRowHidden(w.TblSummary->model()->rowCount() - 1));
    QVERIFY(!w.TblSummary->isRowHidden(0));
    // The columns line up with the table's, also when the window's width
    // changes the stretched first column.
    for (int width : {0, 300, -200}) {
        w.resize(w.width() + width, w.height());
        QTest::qWait(20);
        QCOMPARE(w.TblSummary->columnWidth(0) > 0, true);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(w.TblTotals->columnWidth(c), w.TblSummary->columnWidth(c));
    }
}

void TestFrmYearSummary::aMemberKeepsItsColourInEveryYear() {
    // Bob is the second of three sets in 2026 and the only one in 2024: his
    // bars have one colour in both.
    auto colourOf = [this](const QString& name) {
        const auto& sets = w_->ChartMonths->series();
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i].label == name)
                return w_->ChartMonths->setColour(i);
        return QColor();
    };
    const QColor in2026 = colourOf(QStringLiteral("Bob"));
    QVERIFY(in2026.isValid());
    QVERIFY(in2026 != colourOf(QStringLiteral("Ann")));
    w_->CmbYear->setFocus();
    QTest::keyClick(w_->CmbYear, Qt::Key_Down);
    QCOMPARE(w_->summary().year, 2024);
    QCOMPARE(w_->ChartMonths->series().size(), size_t(1));
    QCOMPARE(colourOf(QStringLiteral("Bob")), in2026);
}

void TestFrmYearSummary::incomeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the start of the line beside the box
    QTest::newRow("whole dollars") << "1000"
                                   << "7.5 % of 1000.00 is 75.00.";
    QTest::newRow("one decimal") << "1000.5"
                                 << "7.5 % of 1000.50 is 75.04.";
    QTest::newRow("a leading point") << ".75"
                                     << "7.5 % of .75 is .06.";
    QTest::newRow("two points") << "1.2.3"
                                << "Type the income in dollars and cents";
    QTest::newRow("three decimals") << "12.345"
                                    << "Type the income in dollars and cents";
    QTest::newRow("a point alone") << "."
                                   << "Type the income in dollars and cents";
}

void TestFrmYearSummary::incomeBox() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    w_->TxtIncome->setFocus();
    QTest::keyClicks(w_->TxtIncome, typed);
    QCOMPARE(w_->TxtIncome->text(), typed);
    QVERIFY2(w_->LblDeduction->text().startsWith(shown), qPrintable(w_->LblDeduction->text()));
    // Backspace takes back the last character typed.
    QTest::keyClick(w_->TxtIncome, Qt::Key_Backspace);
    QCOMPARE(w_->TxtIncome->text(), typed.chopped(1));
}

QTEST_MAIN(TestFrmYearSummary)
#include "test_frm_year_summary.moc"
