#pragma once
// vorantix-tool backups: the dated copies of the claim file in "backups".

#include <QByteArray>
#include <QString>

namespace vx::tool {

extern const char* const BackupsHelp;

// The listing, newest first: one line per copy with its date and time, its
// number of claims and its file name.  False with the reason in *problem
// when the folder cannot be read.
bool listBackups(const QString& dir, QByteArray& out, QString& problem);

} // namespace vx::tool
