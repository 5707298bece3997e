#pragma once
// The program context: the claim store, the settings, the main-window state
// and the windows, which are created once and shown and hidden as the user
// works.  Windows receive it by reference; none reaches for a global.
//
// The handlers that open the other windows are defined beside those windows
// (program_claims.cpp, program_update.cpp, program_reports.cpp,
// program_champus.cpp, program_shell.cpp), so each feature keeps its wiring
// to itself.

#include "champus/settings_file.h"
#include "store/claim_store.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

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
class FrmYearSummary;
class DataDirLock;

class Program : public QObject {
    Q_OBJECT
  public:
    explicit Program(const QString& dataDir, QObject* parent = nullptr);
    ~Program() override;

    const QString& dir() const { return dir_; }
    QString path(const char* fileName) const;
    ClaimStore& store() { return store_; }

    // Start-up in the documented order, then the main window is shown.
    // False when the program cannot run here (another copy holds the data
    // directory); a message has been shown then.
    bool startUp();
    // Closing the main window: help quits, the backup is deleted.
    void shutDown();

    // ---- program state ----
    Settings settings;
    bool cuesOff() const { return settings.CuesOff != 0; }
    void setCuesOff(bool off); // writes the settings file

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order); // notifies every sort label
    int ReportKind = 1;
    QString ReportStartDate;
    QString ReportEndDate;
    int CurrentPosition = 0; // the update window's position in SortOrder
    bool restoreEnabled = false;

    // Shows the "FILE ERROR" box for a failed status and returns false; true
    // for success.
    bool check(const FileStatus& st, QWidget* parent = nullptr);

    // ---- windows (created by startUp) ----
    FrmMain* main = nullptr;
    FrmNewRec* newRec = nullptr;
    Names* names = nullptr;
    Names* providers = nullptr;
    FrmUpdate* update = nullptr;
    FrmMemDates* memDates = nullptr;
    QPointer<FrmList> list;
    QPointer<FrmChData> chData;
    QPointer<FrmReadMe> readMe;
    QPointer<FrmAbout> about;
    QPointer<FrmYearSummary> yearSummary;

    // ---- actions of the main window's buttons and menus ----
    // program_claims.cpp
    void createClaimWindows();
    void loadNameLists();
    void loadProviderLists();
    void openNewClaim();
    void openNamesMaintenance();
    void openProvidersMaintenance();
    // program_update.cpp
    void createUpdateWindows();
    void openUpdate();
    // program_reports.cpp
    void createReportWindows();
    void loadDateRangeLists();
    void openRecordsList();            // "&List": kind 1, no date check
    void requestReport(int kind);      // report buttons and menu items, kinds 2..6
    void onMemorizedRangeClicked(int row);
    void onReportDatesEdited();
    void openMemorizedDates();
    // program_summary.cpp: the year summary of the claims as loaded now
    void openYearSummary();
    // program_champus.cpp
    void openChampus();
    // program_shell.cpp
    void restoreDatabase();
    void openAbout();
    void openReadMe();
    void helpContents();
    void helpIndex();
    void helpUsingHelp();
    // The main window was resized: the pickers and the memorized-dates
    // window close.
    void onMainResized();

  Q_SIGNALS:
    void sortOrderChanged(int order);
    void cuesOffChanged(bool off);

  private:
    QString dir_;
    ClaimStore store_;
    int sortOrder_ = 0;
    std::unique_ptr<DataDirLock> lock_;
};

} // namespace vx
