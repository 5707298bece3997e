#pragma once
// The import's one change of the data directory, and its undo.
//
// Before anything changes, a dated copy of the claim file is stored (the
// saved copies of backups.h) and the files the import may change (the claim
// file, the three indexes, the family members' and providers' lists) are
// kept as they are in the folder "import-undo".  Then the claim file is
// replaced once, with the filled claims written in place and the new ones
// appended, the indexes are rebuilt once and the two lists rewritten.  When
// a step fails every kept file is put back.  "Undo Last Import" puts the
// kept files back byte for byte, as long as the claim file is still as the
// import left it.

#include "store/claim_store.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace vx {

inline const QString ImportUndoFolder = QStringLiteral("import-undo");

struct ImportChange {
    // Stored claims with new insurer fields, at their own record numbers.
    std::vector<ClaimRecord> fills;
    // New claims numbered ClaimCount + 1, + 2, ... in order.
    std::vector<ClaimRecord> adds;
    QStringList newMembers;
    QStringList newProviders;
};

// All or nothing; the store's tables are loaded again.  Refused when the
// claim file no longer holds the claims the change was planned against
// (its count differs from what the new record numbers expect).
ChangeStatus applyImport(ClaimStore& store, const ImportChange& change, const QDateTime& now);

// Whether the last import can be undone; when not, why (no import kept, or
// the claims changed since).
bool importUndoAvailable(const QString& dir, QString* why = nullptr);

// Puts the files kept before the last import back (a dated copy of the
// claims as they are is stored first) and loads the tables again.
ChangeStatus undoLastImport(ClaimStore& store, const QDateTime& now);

} // namespace vx
