#include "common/support.h"

#include <QFile>

namespace vxtest {
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
} // namespace vxtest

#include <QScreen>
#include <QWidget>

namespace vxtest {
bool opensBelowMainWindow(const QWidget* window, const QWidget* main) {
    const QRect frame = window->frameGeometry();
    return window->screen()->availableGeometry().contains(frame) &&
           frame.left() == main->frameGeometry().left() &&
           frame.top() > main->frameGeometry().top() + main->frameGeometry().height() / 2;
}
} // namespace vxtest
