#pragma once
// The wiring of the program: the shared context (AppContext) together with
// the windows, which are created once and shown and hidden as the user
// works.  Only this part knows the window classes: it creates them, hands
// each the context, and connects one window's signals to another's slots.
// The windows themselves see nothing but the context.
//
// The wiring of each feature is in its own file of this folder
// (program_claims.cpp, program_update.cpp, program_reports.cpp,
// program_champus.cpp, program_shell.cpp).

#include "context/app_context.h"
#include "store/first_start.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace vx {

class FrmMain;
class FrmNewRec;
class Names;
class FrmUpdate;
class FrmList;
class FrmMemDates;
class FrmChData;
class FrmReadMe;
class FrmAbout;
class FrmSavedCopies;
class FrmYearSummary;
class FrmFollowUp;
class FrmTaxYear;
class FrmLoneDetails;
class FrmImport;
class DataDirLock;

class Program : public AppContext {
    Q_OBJECT
  public:
    explicit Program(const QString& dataDir, QObject* parent = nullptr);
    ~Program() override;

    // Start-up in the documented order, then the main window is shown.
    // False when the program cannot run here (another copy holds the data
    // directory); a message has been shown then.  The start-up copy of the
    // claim file is made by finishStartUp, right after the window's first
    // paint.
    bool startUp();
    // Makes the start-up copy of the claim file unless that
    // has been done: called once the main window has been painted, and
    // before anything changes the claim file (the store's
    // beforeClaimsChange) or restores it.  A failure shows the "FILE ERROR"
    // message, and restoring stays off.
    void finishStartUp();
    bool startUpFinished() const { return startUpFinished_; }
    // Closing the main window: help quits, the backup is deleted.
    void shutDown();

    // ---- windows ----
    // The main window is made by startUp.  The others are made when first
    // asked for (the user opens one, or a window needs another), so that
    // start-up builds only what the first screen shows.  The new-claim
    // window and the two lists windows are made together.
    FrmMain* main = nullptr;
    FrmNewRec* newRecWindow();
    Names* namesWindow();
    Names* providersWindow();
    FrmUpdate* updateWindow();
    FrmMemDates* memDatesWindow();
    QPointer<FrmList> list;
    QPointer<FrmChData> chData;
    QPointer<FrmReadMe> readMe;
    QPointer<FrmAbout> about;
    QPointer<FrmSavedCopies> savedCopies;
    QPointer<FrmYearSummary> yearSummary;
    QPointer<FrmFollowUp> followUp;
    QPointer<FrmTaxYear> taxYear;
    // Details without a claim, offered at start-up when there are some.
    QPointer<FrmLoneDetails> loneDetails;
    QPointer<FrmImport> importWindow;

    // ---- actions of the main window's buttons and menus ----
    // program_claims.cpp
    void openNewClaim();
    void openNamesMaintenance();
    void openProvidersMaintenance();
    // program_update.cpp
    void openUpdate();
    // program_reports.cpp
    void openRecordsList();              // "&List": kind 1, no date check
    void requestReport(ReportKind kind); // report buttons and menu items
    void onMemorizedRangeClicked(int row);
    // The main window's date boxes' texts become the report dates (the
    // boxes do that themselves as they change).
    void onReportDatesEdited();
    void openMemorizedDates();
    // program_summary.cpp: the year summary of the claims as loaded now
    void openYearSummary();
    // program_champus.cpp
    void openChampus();
    // The INSURERS window; an open follow-up window uses what it saves.
    void openInsurers();
    // program_followup.cpp
    void openFollowUp();
    // program_tax.cpp
    void openTaxYear();
    // After the main window is shown: the notice of claims that are due,
    // when vorantix.cfg asks for it and something is due.
    void remindFollowUp();
    // program_shell.cpp
    void restoreDatabase();
    // "Restore from a Saved Copy": the window listing the dated copies, and
    // putting the chosen one back after a question (default No).
    void openSavedCopies();
    void restoreSavedCopy(const QString& name);
    // program_import.cpp: "Import Claims..." opens the IMPORT CLAIMS window
    // (with a file, read at once); its Import carries out the plan shown.
    // "Undo Last Import" puts the files back as they were before it.
    void openImport(const QString& file = QString());
    void importClaims();
    void undoLastImport();
    void openAbout();
    void openReadMe();
    void helpContents();
    void helpIndex();
    void helpUsingHelp();
    // The main window was resized: the pickers and the memorized-dates
    // window close.
    void onMainResized();

  private:
    // program.cpp: the claims' details opened and paired with the claim
    // file; a file that cannot be used is named, and set aside when the user
    // agrees.
    void openClaimDetails();
    void offerLoneDetails();
    // program_claims.cpp: the list files read into the context's lists at
    // start-up; createClaimWindows makes the new-claim window and the lists
    // windows, which show those lists.
    void loadNameLists();
    // Every window's lists of names from the list files (after an import or
    // its undo).
    void reloadNameLists(QWidget* owner);
    void loadProviderLists();
    void createClaimWindows();
    // program_reports.cpp
    void connectReportLists();
    void loadDateRangeLists();

    // The end of both restores: the indexes rebuilt from the restored claim
    // file under "RESTORING DATABASE", then "Database restored".  When the
    // indexes cannot be written the claims are restored all the same: the
    // box says so and that the next start rebuilds them.
    void rebuildAfterRestore(QWidget* owner);
    void restoredMessage();
    // The box of a "backups.kept" that cannot be used, once a run.
    void tellKeptProblem(const QString& problem, QWidget* owner);

    // Windows made on first use (see above); null until then.
    FrmNewRec* newRec_ = nullptr;
    Names* names_ = nullptr;
    Names* providers_ = nullptr;
    FrmUpdate* update_ = nullptr;
    FrmMemDates* memDates_ = nullptr;

    std::unique_ptr<DataDirLock> lock_;
    bool startUpFinished_ = false;
    // The saved copies made in this run (at the start, before a restore):
    // never deleted to make room.
    QStringList copiesMadeThisRun_;
    bool keptProblemTold_ = false;
    // Files a first start writes in finishStartUp.
    std::vector<StartFile> firstStartFiles_;
};

} // namespace vx
