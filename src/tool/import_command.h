#pragma once
// "vorantix-tool import": claims from an insurer's CSV download or FHIR
// explanations of benefit, added to the claims of a data directory (or, with
// --dry-run, only shown).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

extern const char* const ImportHelp;

// Runs the command on the arguments after "import".  Returns 0 when the
// import was done (or shown) without a refused row; 1 on a file error
// (nothing written) or when a row was refused; 2 for a usage error, with
// the reason in `problem`.  What the import adds, fills, skips and refuses
// goes to `out` (with --dry-run --csv the claims as CSV rows go to `out`
// and the rest to `messages`); `messages` also takes what went wrong.
int importCommand(const QString& dir, QStringList args, QByteArray& out, QString& messages,
                  QString& problem);

} // namespace vx
