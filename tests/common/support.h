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
