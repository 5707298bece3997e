#pragma once
// "vorantix-tool details", "status", "paid" and "log": a claim's details
// read and written by its record number, and the details' part of "check"
// and "export-csv".

#include "store/details_db.h"
#include "store/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vx::tool {

extern const char* const DetailsHelp;
extern const char* const StatusHelp;
extern const char* const PaidHelp;
extern const char* const LogHelp;

// Runs the command (details, status, paid, log) on the arguments after it.
// Returns 0 with the output in `out`; 1 when a file could not be read or
// written or the folder is in use, 2 for a usage error, with the reason in
// `problem`.  The writing commands take the folder's lock as
// rebuild-indexes does.
int detailsCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                   QString& problem);

// The details' problems: SQLite's integrity check, a pairing that does not
// match the claim file, and each claim's details without a claim.
QStringList checkDetails(const QString& dir);

// The details of every claim in record order, when the folder has a
// details file; false without one (or when it cannot be read).
bool readAllDetails(const QString& dir, int claimCount, std::vector<ClaimDetails>& out);

} // namespace vx::tool
