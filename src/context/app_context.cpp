/*
 * Holds the state the windows share and reports changes through signals. The constructor ties the
 * store's hooks to the wait cursor and to claimCountChanged. The setters change their values first
 * and emit afterwards, so a slot that reads the context back sees the new state. check and
 * changePreferences turn file results into message boxes, owned by the main window when no parent
 * is passed.
 */
#include "context/app_context.h"

#include "platform/file_ops.h"
#include "platform/gui_message_box.h"

#include <QApplication>

// The built-in copies of the help file and the read-me sit in a static
// library: without a reference the linker leaves them out.
static void initDocumentResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper stands before
    // vx.
    Q_INIT_RESOURCE(documents);
}

namespace vx {

AppContext::AppContext(const QString& dataDir, QObject* parent)
    : QObject(parent), dir_(dataDir), store_(dataDir) {
    initDocumentResources();
    documents = defaultDocumentPlaces(
        dataDir, QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    // Override cursors stack, so each call with true needs one with false, or the wait cursor
    // stays.
    store_.busyHook = [](bool busy) {
        if (!qApp)
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    store_.countHook = [this](int count) { Q_EMIT claimCountChanged(count); };
}

void AppContext::runBeforeFirstStoreUse() {
    // Taken out first: what runs uses the store itself.
    const std::function<void()> f = std::move(beforeFirstStoreUse_);
    // A moved-from std::function may still test as set; cleared, it keeps store() from running the
    // hook again when f calls it.
    beforeFirstStoreUse_ = nullptr;
    f();
}

QString AppContext::path(const char* fileName) const {
    return dataPath(dir_, QString::fromLatin1(fileName));
}

QString AppContext::documentPath(const char* fileName) const {
    return findDocument(documents, QString::fromLatin1(fileName));
}

bool AppContext::check(const FileStatus& st, QWidget* parent) {
    if (st)
        return true;
    showFileError(parent ? parent : mainWindow_.data(), st);
    return false;
}

bool tellPreferencesSaved(const PreferencesFile::Saved& saved, QWidget* parent) {
    if (!saved.status) {
        showFileError(parent, saved.status);
        return false;
    }
    if (!saved.notWritten.isEmpty())
        messageBox(parent, saved.notWritten, QStringLiteral("SETTINGS FILE"), Buttons::Ok,
                   Icon::Exclamation);
    return saved.written;
}

bool AppContext::changePreferences(const std::function<void(Preferences&)>& change,
                                   QWidget* parent) {
    return tellPreferencesSaved(runPreferences(dir_).update(change),
                                parent ? parent : mainWindow_.data());
}

void AppContext::setCuesOff(bool off) {
    settings.CuesOff = off ? -1 : 0;
    check(WriteSettings(dir_, settings));
    // Sent even when the write failed: listeners follow the setting in memory.
    Q_EMIT cuesOffChanged(off);
}

void AppContext::setReportDates(const QString& start, const QString& end) {
    reportStart_ = start;
    reportEnd_ = end;
    report.startDate = trimRight(start);
    report.endDate = end;
    Q_EMIT reportDatesChanged(start, end);
}

void AppContext::setSortOrder(SortOrder order) {
    sortOrder_ = order;
    Q_EMIT sortOrderChanged(order);
}

} // namespace vx
