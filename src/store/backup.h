#pragma once
// The start-up copy of the claim file ("backup.dat") and putting it back.
// Neither ever moves or deletes "vorantix.dat": the copies go through a
// scratch file renamed into place, so both files exist at every moment.

#include "platform/file_ops.h"

namespace vx {

// Copies "vorantix.dat" to "backup.dat", replacing one left by an earlier
// run; without a claim file an old "backup.dat" is deleted.  *made tells
// whether a copy was made.
FileStatus MakeStartupBackup(const QString& dir, bool* made);
// Deletes the three index files, then puts "backup.dat" back as
// "vorantix.dat" (the backup stays).  The caller rebuilds the indexes.
// *claimsRestored tells whether "vorantix.dat" now holds the backup: when it
// is false the claim file is as it was, and each index file is as it was or
// deleted (the next load rebuilds a missing one).
FileStatus restoreClaimFile(const QString& dir, bool* claimsRestored = nullptr);
// Deletes "backup.dat" if it exists (closing the main window).
FileStatus deleteBackup(const QString& dir);

} // namespace vx
