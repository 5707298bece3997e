#pragma once
// "vorantix-tool tax", "hsa", "reimbursed" and "trip": the tax year's
// figures and the HSA's expenses not yet repaid, and the details they are
// made of written by a claim's record number.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::tool {

extern const char* const TaxHelp;
extern const char* const HsaHelp;
extern const char* const ReimbursedHelp;
extern const char* const TripHelp;

// Runs the command (tax, hsa, reimbursed, trip) on the arguments after it.
// Returns 0 with the output in `out`; 1 when a file could not be read or
// written, the folder is in use or a repayment is refused; 2 for a usage
// error; the reason in `problem`.
int taxCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
               QString& problem);

} // namespace vx::tool
