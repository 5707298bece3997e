#pragma once
// The "YEAR SUMMARY" window: what the claims of one year cost the household,
// as a table by family member, by provider or by month, two charts (net cost
// per month stacked by family member; the ten years up to the chosen one),
// the deduction helper, Export CSV and Print.  The figures come from the
// year summary model; the window writes no file but the user's own export.
// The totals stand in a row of their own under the table, always in sight.
// Enter or a double click on a row lists the claims of that row; Enter on
// a claim there asks for the update window.

#include "store/claim_store.h"
#include "summary/year_summary.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QColor;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace vx {

class BarChart;
class FilteredLineEdit;

class FrmYearSummary : public QWidget {
    Q_OBJECT
  public:
    // The claims are the window's own copy; today places two-digit years and
    // picks the default year (an invalid date means the program clock's).
    explicit FrmYearSummary(std::vector<ClaimRecord> claims, const QDate& today = QDate(),
                            QWidget* parent = nullptr);
    ~FrmYearSummary() override;

    // The figures shown.
    const YearSummary& summary() const { return summary_; }
    // Lists the claims of a row of the table as shown (the totals row: of
    // the whole year); the list is a child window, returned.
    QWidget* openRowClaims(int shownRow, bool totals = false);
    // Shows other claims (after a change to the claim file), keeping the
    // chosen year and grouping where they still apply.
    void setClaims(std::vector<ClaimRecord> claims);

    // Writes the CSV of the table shown (its rows in the order shown) to
    // path, created owner-only.
    FileStatus exportCsvTo(const QString& path) const;
    // Prints the title, the table as shown, the deduction line and both
    // charts.
    // False when it could not (with the reason in *error when known).
    bool printTo(QPrinter& printer, QString* error = nullptr);

    // How the window asks for the export file, and for a printer instead of
    // the print preview (unset: the preview); tests replace them.  An empty
    // name / nullptr means the user cancelled.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseExportFile;
    std::function<std::unique_ptr<QPrinter>(QWidget* parent)> choosePrinter;

    QComboBox* CmbYear = nullptr;
    QRadioButton* OptName = nullptr;
    QRadioButton* OptProvider = nullptr;
    QRadioButton* OptMonth = nullptr;
    QTableView* TblSummary = nullptr;
    // The totals row, under the table.
    QTableView* TblTotals = nullptr;
    QLabel* LblUndated = nullptr;
    BarChart* ChartMonths = nullptr;
    BarChart* ChartTrend = nullptr;
    FilteredLineEdit* TxtIncome = nullptr;
    QLabel* LblDeduction = nullptr;
    QLabel* LblTaxNote = nullptr;
    QPushButton* CmndExport = nullptr;
    QPushButton* CmndPrint = nullptr;
    QPushButton* CmndClose = nullptr;

  Q_SIGNALS:
    void openClaimRequested(int recordNumber);

  public Q_SLOTS:
    void onCmndExportClicked();
    void onCmndPrintClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    void fillYears();
    void fillTable();
    void fillCharts();
    void styleCharts(const QPalette& palette);
    void updateDeduction();
    void hideTotalsRow();
    void matchTotalsColumns();
    // The first column's width its texts need, heading and totals included.
    int nameColumnNeeds() const;
    void fitNameColumn();
    SummaryGrouping grouping() const;
    // The summary with its rows in the order the table shows them.
    YearSummary shownSummary() const;

    std::vector<ClaimRecord> claims_;
    QDate today_;
    int year_ = 0;
    YearSummary summary_;
    QStandardItemModel* model_ = nullptr;
    QStandardItemModel* totalsModel_ = nullptr;
    // The colour of each set of the monthly chart.
    std::vector<int> monthColours_;
    QButtonGroup* groupingButtons_ = nullptr;
    bool chartsFilled_ = false;
};

// The contrast ratio of two colours (1 to 21) as the accessibility
// guidelines define it; the chart colours keep at least 3 against the
// chart's background.
double contrastRatio(const QColor& a, const QColor& b);

// The claims of the store's tables as last loaded (the claims the reports
// show), in date order.
std::vector<ClaimRecord> claimsOfStore(const ClaimStore& store);

} // namespace vx
