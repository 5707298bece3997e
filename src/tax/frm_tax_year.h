#pragma once
// The window "TAX YEAR": a year, the adjusted gross income and the mileage
// rate (both kept per year in vorantix.cfg; a blank rate is the known one), the year's medical
// expenses line by line from the tax year model, the claims of the line chosen (Enter asks for the
// update window on one), the HSA's expenses not yet repaid, Print (with its preview and PDF) and
// Save as CSV.

#include "tax/tax_year.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTreeWidget;

namespace vx {

class AppContext;

class FrmTaxYear : public QWidget {
    Q_OBJECT
  public:
    explicit FrmTaxYear(AppContext& context, QWidget* parent = nullptr);

    // Reads the claims and their details again.
    void refresh();
    const TaxYear& figures() const { return tax_; }
    const Shoebox& shoebox() const { return shoebox_; }
    // Writes the figures and the HSA section as CSV to path (owner-only).
    FileStatus exportCsvTo(const QString& path) const;

    // How the window asks for the CSV file; tests replace it.  Empty: the
    // user cancelled.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseExportFile;

    QSpinBox* SpinYear = nullptr;
    QLineEdit* TxtIncome = nullptr;
    QLineEdit* TxtRate = nullptr;
    QLabel* LblRules = nullptr;
    QLabel* LblNotes = nullptr;
    QTreeWidget* LstFigures = nullptr;
    QTableView* LstClaims = nullptr;
    QTableView* LstHsa = nullptr;
    QPushButton* CmndPrint = nullptr;
    QPushButton* CmndExport = nullptr;
    QPushButton* CmndClose = nullptr;

  Q_SIGNALS:
    void openClaimRequested(int recordNumber);

  public Q_SLOTS:
    void onCmndPrintClicked();
    void onCmndExportClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class Rows;
    // The figures of the year shown; the HSA section, which covers every
    // year, is filled by fillShoebox.
    void rebuild();
    void fillShoebox();
    void showClaimsOf(const std::vector<TaxEntry>& entries);
    void loadIncome();
    void saveIncome();
    void saveRate();
    QByteArray printedText() const;

    AppContext& context_;
    std::vector<ClaimRecord> claims_;
    std::shared_ptr<const std::vector<ClaimDetails>> details_;
    TaxYear tax_;
    Shoebox shoebox_;
    std::vector<std::vector<TaxEntry>> lineEntries_;
    std::vector<TaxEntry> shownEntries_; // the claims of the line chosen
    Rows* claimRows_ = nullptr;
    Rows* hsaRows_ = nullptr;
    // Why vorantix.cfg could not be read whole, when it could not.
    QString settingsMessage_;
    // Why the details cannot be read or written, when they cannot.
    QString detailsMessage_;
};

} // namespace vx
