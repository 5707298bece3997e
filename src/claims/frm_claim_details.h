#pragma once
// The CLAIM DETAILS window: one claim's fields, read-only, above what the
// household keeps beside the claim: its status at each insurer with the
// insurer's claim number, the EOB date and the reason of a denial; when and
// how the household paid the provider; a dated log, newest entry first.
// Save writes them through the store (store/details_db.h); Cancel or
// Escape leaves them as they were.

#include "packages/gui_claim_package.h"
#include "store/details_db.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace vx {

class AppContext;
class DocumentsPanel;

class FrmClaimDetails : public QDialog {
    Q_OBJECT
  public:
    explicit FrmClaimDetails(AppContext& context, QWidget* parent = nullptr);

    // Shows the details of claim n (its record number) as the files hold
    // them.  False (a FILE ERROR box shown) when the claim cannot be read.
    bool openFor(int recordNumber);
    int recordNumber() const { return recordNumber_; }

    // The details as the boxes hold them; false with the box to correct
    // focused and the message shown when a date or an amount cannot be read.
    bool detailsFromBoxes(ClaimDetails& out);

    // ---- controls ----
    std::array<QLineEdit*, 6> TxtClaim{}; // record, name, date, provider, cost, notes
    std::array<QGroupBox*, 2> FraInsurer{};
    std::array<QComboBox*, 2> CboStatus{};
    std::array<QLineEdit*, 2> TxtClaimNumber{};
    std::array<QLineEdit*, 2> TxtEobDate{};
    std::array<QLineEdit*, 2> TxtReason{};
    QLineEdit* TxtPaidDate = nullptr;
    QComboBox* CboMethod = nullptr;
    QLineEdit* TxtPaidAmount = nullptr;
    // The trip to the visit and the repayments from an HSA or FSA.
    QLineEdit* TxtMiles = nullptr;
    QLineEdit* TxtParking = nullptr;
    QLineEdit* TxtTolls = nullptr;
    QListWidget* LstRepaid = nullptr;
    QLineEdit* TxtRepaidDate = nullptr;
    QComboBox* CboRepaidFrom = nullptr;
    QLineEdit* TxtRepaidAmount = nullptr;
    QPushButton* CmndAddRepaid = nullptr;
    QPushButton* CmndRemoveRepaid = nullptr;
    QListWidget* LstLog = nullptr;
    QLineEdit* TxtEntryDate = nullptr;
    QLineEdit* TxtEntryText = nullptr;
    QPushButton* CmndAddEntry = nullptr;
    QPushButton* CmndSave = nullptr;
    QPushButton* CmndCancel = nullptr;
    // The claim package of this claim for an insurer, saved as a PDF.
    QPushButton* CmndPackage = nullptr;
    // Which insurer and which file (tests replace them).
    ClaimPackageQuestions packageQuestions = claimPackageQuestions();
    QLabel* LblNotice = nullptr;
    DocumentsPanel* Documents = nullptr; // the claim's documents, beside the log
    QScrollArea* Body = nullptr;         // all but the notice and the buttons, scrolling down

  Q_SIGNALS:
    // The details of the claim were saved.
    void saved(int recordNumber);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onCmndAddEntryClicked();
    void onCmndSaveClicked();
    void showLog();
    void showDetails(const ClaimDetails& d);
    void onCmndAddRepaidClicked();
    void showRepaid();

    AppContext& context_;
    int recordNumber_ = 0;
    ClaimRecord claim_; // as read when the window opened
    std::vector<LogEntry> log_;
    std::vector<Reimbursement> repaid_; // oldest first
};

} // namespace vx
