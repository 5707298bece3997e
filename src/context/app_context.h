#pragma once
// The state every window shares, below all of them: the claim store, the
// data directory, the settings, the sort order and the cue setting with
// their change signals, the report asked for, the three lists the windows
// choose from, and the "FILE ERROR" check.
// Windows receive the context by reference and know no other window
// through it; the wiring (main_window/program.h) creates the windows and
// connects them.

#include "platform/documents.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "store/report_input.h"
#include "store/settings_file.h"
#include "store/text_list.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vx {

// Shows what a change of the preferences came to (see
// AppContext::changePreferences); true when it was written.
bool tellPreferencesSaved(const PreferencesFile::Saved& saved, QWidget* parent);

class AppContext : public QObject {
    Q_OBJECT
  public:
    explicit AppContext(const QString& dataDir, QObject* parent = nullptr);

    const QString& dir() const { return dir_; }
    // A file of the data directory.
    QString path(const char* fileName) const;
    // The store, once the claim tables have been loaded: the first use
    // runs what was set with setBeforeFirstStoreUse (the start-up loads the
    // tables after the main window has been painted).
    ClaimStore& store() {
        if (beforeFirstStoreUse_)
            runBeforeFirstStoreUse();
        return store_;
    }
    void setBeforeFirstStoreUse(std::function<void()> f) { beforeFirstStoreUse_ = std::move(f); }

    // Where the help file and the read-me are looked for.
    DocumentPlaces documents;
    // The help file or read-me found there; empty when there is none.
    QString documentPath(const char* fileName) const;

    Settings settings;
    bool cuesOff() const { return settings.CuesOff != 0; }
    void setCuesOff(bool off); // writes the settings file

    SortOrder sortOrder() const { return sortOrder_; }
    void setSortOrder(SortOrder order); // notifies every sort label

    // The report asked for last: kind, report dates and the selected family
    // member and provider.  The sort order is taken when the report is built.
    ReportInput report;
    // The report dates as the main window's date boxes show them (the dates
    // of a memorized range keep their blanks there); report.startDate is the
    // first without its trailing blanks, report.endDate the second as it is.
    const QString& reportStartText() const { return reportStart_; }
    const QString& reportEndText() const { return reportEnd_; }
    void setReportDates(const QString& start, const QString& end); // notifies the boxes

    // The lists of the list files, each shown by every list box of it (the
    // main window's, the new-claim window's and the lists windows'): the
    // family members ("name.lst"), the providers as stored ("provider.lst",
    // 30 characters) and the names of the memorized date ranges
    // ("report.lst").  The window that changes a file changes its list.
    TextList familyMembers;
    TextList providerNames;
    TextList rangeNames;

    // Shows the "FILE ERROR" box for a failed status and returns false; true
    // for success.  Without a parent the box belongs to the main window.
    bool check(const FileStatus& st, QWidget* parent = nullptr);

    // The first window of the program and the last one closed: the parent of
    // messages that name no window, and what the list window's Exit closes.
    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* w) { mainWindow_ = w; }

    // Changes the preferences of the data directory (runPreferences) and
    // tells the outcome: "FILE ERROR" for a failed write, once in the run
    // "SETTINGS FILE" when the file cannot be written over.  True when the
    // change was written.
    bool changePreferences(const std::function<void(Preferences&)>& change,
                           QWidget* parent = nullptr);

  Q_SIGNALS:
    void sortOrderChanged(SortOrder order);
    void cuesOffChanged(bool off);
    // The store's claimCount() took a new value.
    void claimCountChanged(int count);
    void reportDatesChanged(const QString& start, const QString& end);

  private:
    void runBeforeFirstStoreUse();

    QString dir_;
    ClaimStore store_;
    std::function<void()> beforeFirstStoreUse_;
    SortOrder sortOrder_ = SortOrder::Date;
    QString reportStart_, reportEnd_;
    QPointer<QWidget> mainWindow_;
};

} // namespace vx
