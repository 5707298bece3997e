#pragma once
// "vorantix-tool followup": the follow-up sections as text or as one CSV
// table, for the claims of a data directory.  Reads, never writes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

extern const char* const FollowUpHelp;

// Runs the command on the arguments after "followup".  Returns 0 with the
// output in `out`; 1 when a file could not be read, 2 for a usage error,
// with the reason in `problem`.  `warning` names a damaged preferences file
// whose defaults were used.
int followUpCommand(const QString& dir, QStringList args, QByteArray& out, QString& problem,
                    QString& warning);

} // namespace vx
