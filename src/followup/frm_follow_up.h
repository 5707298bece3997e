#pragma once
// The window "CLAIMS TO FOLLOW UP": the follow-up sections of the claim
// file, one tab each, with their counts and sums, the insurers' medians and
// the marked claims; Print; Export CSV of the shown section or of all; the
// window's settings (filing period, threshold, start-up reminder), which
// act on the lists at once and are kept in vorantix.cfg by Save Settings.
// Enter or a double click on a claim asks for the update window on it; a
// click on a column heading orders the list by it; Ctrl+D opens the
// claim's CLAIM DETAILS.
//
// Also the start-up reminder: a notice, never modal, that says how many
// claims are due, with a button that opens the window.

#include "followup/followup_model.h"
#include "packages/gui_claim_package.h"

#include <QPointer>
#include <QWidget>

#include "platform/file_ops.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace vx {

class AppContext;
class FrmClaimDetails;

// The help topic of the window in "vorantix.hlp".
constexpr int FollowUpHelpTopic = 31;

class FrmFollowUp : public QWidget {
    Q_OBJECT
  public:
    // Shows the claims of the context's store (and reads vorantix.cfg of its
    // data directory); nothing is written until Save Settings or an export.
    explicit FrmFollowUp(AppContext& context, QWidget* parent = nullptr);
    ~FrmFollowUp() override;

    // Rebuilds every section from the claims the store holds now, keeping
    // the shown tab.
    void refresh();
    const FollowUpReport& report() const { return report_; }
    // The record number of the claim of a view's row; 0 for none.
    int recordNumberAt(FollowUpKind section, int row) const;
    // The list of a section (made now if its tab was never shown); nullptr
    // when the section is not shown.
    QTableView* view(FollowUpKind section);
    // The record number of the selected row of the shown tab; 0 for none.
    int selectedRecordNumber() const;
    // Ctrl+D: the CLAIM DETAILS window of the selected claim; after a save
    // the sections are made again.
    void openSelectedDetails();
    FrmClaimDetails* detailsWindow() const;
    // The INSURERS window (modal); after its OK, insurersChanged().
    void openInsurers();
    // The insurers' profiles were saved: the lists are made again with
    // their periods, the filing period box showing the primary's.
    void insurersChanged();
    // The section of the tab shown.
    FollowUpKind shownSection() const;
    // Writes the CSV of the shown section (in the order shown) or of every
    // section to path, owner-only.
    FileStatus exportCsvTo(const QString& path, bool allSections) const;
    // Whether the settings shown differ from those last read or saved.
    bool settingsChanged() const;

    // How the window asks for the export file; tests replace it.  An empty
    // name means the user cancelled.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseExportFile;
    // The record numbers of the rows selected in the shown section, in the
    // list's order.
    std::vector<int> selectedRecordNumbers() const;
    // Which insurer and which file a claim package is for (tests replace
    // them).
    ClaimPackageQuestions packageQuestions = claimPackageQuestions();

    QLabel* LblTitle = nullptr;
    QLabel* LblSummary = nullptr;
    QTabWidget* Tabs = nullptr;
    QSpinBox* SpinFiling = nullptr;
    QSpinBox* SpinThreshold = nullptr;
    QCheckBox* ChkRemind = nullptr;
    QPushButton* CmndSave = nullptr;
    // The INSURERS window: after its OK the lists use the new periods.
    QPushButton* CmndInsurers = nullptr;
    // Where the settings shown come from, or whether Save kept them.
    QLabel* LblSettingsFile = nullptr;
    QPushButton* CmndPrint = nullptr;
    QPushButton* CmndExport = nullptr;
    // The claim package of the selected claims, saved as a PDF.
    QPushButton* CmndPackage = nullptr;
    QPushButton* CmndClose = nullptr;

  Q_SIGNALS:
    void openClaimRequested(int recordNumber);

  public Q_SLOTS:
    void onCmndPrintClicked();
    void onCmndSaveClicked();
    void exportCsv(bool allSections);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void rebuildTabs();
    struct Section;
    QTableView* ensureView(Section* sec);

    void markSettings();

    AppContext& context_;
    FollowUpReport report_;
    // The settings as last read or saved: filing days, threshold, reminder.
    int savedFiling_ = 0;
    int savedThreshold_ = 0;
    bool savedRemind_ = false;
    bool asked_ = false; // the close already asked about unsaved settings
    std::vector<std::unique_ptr<Section>> sections_;
    QPointer<FrmClaimDetails> details_;
};

// The notice of claims that are due: nullptr (and nothing shown) when the
// report has none; otherwise a shown, non-modal notice whose "&Open Follow
// Up" button calls `open` and closes the notice.  Deleted when closed.
QWidget* showFollowUpReminder(const FollowUpReport& report, QWidget* parent,
                              std::function<void()> open);

} // namespace vx
