#pragma once
// The state every window shares, below all of them: the claim store, the
// data directory, the settings, the sort order and the cue setting with
// their change signals, the report asked for, and the "FILE ERROR" check.
// Windows receive the context by reference and know no other window
// through it; the wiring (main_window/program.h) creates the windows and
// connects them.

#include "platform/documents.h"
#include "reports/report_input.h"
#include "store/claim_store.h"
#include "store/settings_file.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vx {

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

    // Shows the "FILE ERROR" box for a failed status and returns false; true
    // for success.  Without a parent the box belongs to the main window.
    bool check(const FileStatus& st, QWidget* parent = nullptr);

    // The first window of the program and the last one closed: the parent of
    // messages that name no window, and what the list window's Exit closes.
    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* w) { mainWindow_ = w; }

  Q_SIGNALS:
    void sortOrderChanged(SortOrder order);
    void cuesOffChanged(bool off);
    // The store's claimCount() took a new value.
    void claimCountChanged(int count);

  private:
    void runBeforeFirstStoreUse();

    QString dir_;
    ClaimStore store_;
    std::function<void()> beforeFirstStoreUse_;
    SortOrder sortOrder_ = SortOrder::Date;
    QPointer<QWidget> mainWindow_;
};

} // namespace vx
