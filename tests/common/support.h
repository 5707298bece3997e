#pragma once
// Shared helpers of the tests.

#include <QByteArray>
#include <QString>

namespace vxtest {
// The whole content of a file; an empty array when it does not exist.
QByteArray readFile(const QString& path);
// Writes bytes to a file, replacing it.
void writeFile(const QString& path, const QByteArray& bytes);
} // namespace vxtest

class QWidget;
namespace vxtest {
// The window lies on its screen, clear of the main window's top, its left
// edge lined up with the main window's: where a window opens below the main
// window (the 800 x 800 screen of the tests has no room beside it).
bool opensBelowMainWindow(const QWidget* window, const QWidget* main);
} // namespace vxtest
