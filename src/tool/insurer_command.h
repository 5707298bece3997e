#pragma once
// "vorantix-tool insurer": the primary and the secondary insurer's
// profiles, printed or set.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::tool {

extern const char* const InsurerHelp;

// Runs the command on the arguments after it.  Returns 0 with the output in
// `out`; 1 when a file could not be read or written or the folder is in
// use, 2 for a usage error, with the reason in `problem`.  Setting takes
// the folder's lock as rebuild-indexes does.
int insurerCommand(const QString& dir, QStringList args, QByteArray& out, QString& problem);

} // namespace vx::tool
