#include "context/app_context.h"

#include "platform/file_ops.h"
#include "platform/gui_message_box.h"

#include <QApplication>

namespace vx {

AppContext::AppContext(const QString& dataDir, QObject* parent)
    : QObject(parent), dir_(dataDir), store_(dataDir) {
    store_.busyHook = [](bool busy) {
        if (!qApp)
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

QString AppContext::path(const char* fileName) const {
    return dataPath(dir_, QString::fromLatin1(fileName));
}

bool AppContext::check(const FileStatus& st, QWidget* parent) {
    if (st)
        return true;
    showFileError(parent ? parent : mainWindow_.data(), st);
    return false;
}

void AppContext::setCuesOff(bool off) {
    settings.CuesOff = off ? -1 : 0;
    check(WriteSettings(dir_, settings));
    Q_EMIT cuesOffChanged(off);
}

void AppContext::setSortOrder(int order) {
    sortOrder_ = order;
    Q_EMIT sortOrderChanged(order);
}

} // namespace vx
