#pragma once
// Checks of the data files of a directory, for "vorantix-tool check" and
// "export-csv".  Nothing here writes a file.

#include "store/details_db.h"
#include "store/records.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vx::tool {

// One line per problem found; empty when every file is sound.
QStringList checkDataFiles(const QString& dir);

// "vorantix.dat: holds N claims, more than record numbers can count
// (32767); the claims after 32767 are not read"; empty when `records` is
// not above the cap.
QString claimsBeyondCapText(qsizetype records);

// Every claim of the claim file in record order as CSV (RFC 4180, UTF-8,
// CR LF record ends, a header row).
// With details (one per claim, in the same order) their columns follow the
// claim's.
QByteArray claimsCsv(const std::vector<ClaimRecord>& claims,
                     const std::vector<ClaimDetails>* details = nullptr);

} // namespace vx::tool
