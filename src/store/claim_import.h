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
#include "store/details_db.h"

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
    // What the insurer's file says of the claims added and filled, written
    // into that insurer's details (0 primary, 1 secondary) of each claim.
    int insurer = 0;
    std::vector<std::pair<int, InsurerDetails>> details; // record number, details
};

// The insurer's details of an imported claim: its claim number, and Denied
// (with the reason), Paid, Partly paid or Sent as the file says.
InsurerDetails importedDetails(const QString& claimNumber, bool denied, const QString& reason,
                               bool hasAmount, Money amount, Money cost, const QDate& returned);
// The details of a claim with the insurer's imported ones merged in: the
// claim number and status replace those kept, except that a bare Sent
// never takes the place of a status the household already keeps.
ClaimDetails mergedDetails(ClaimDetails kept, int insurer, const InsurerDetails& imported);

// The claim numbers of an insurer kept in the details: number -> record
// number (the store's details, paired with the claim file as it is now).
FileStatus storedClaimNumbers(ClaimStore& store, int insurer, QHash<QString, int>& out);

// All or nothing; the store's tables are loaded again.  Refused when the
// claim file no longer holds the claims the change was planned against
// (its count differs from what the new record numbers expect).  After the
// claims are written the details follow in one change of their own: where
// they cannot be written (a damaged or read-only details file) the claims
// stay imported and *detailsStatus tells why.
ChangeStatus applyImport(ClaimStore& store, const ImportChange& change, const QDateTime& now,
                         FileStatus* detailsStatus = nullptr);

// Whether the last import can be undone; when not, why (no import kept, or
// the claims changed since).
bool importUndoAvailable(const QString& dir, QString* why = nullptr);

// Puts the files kept before the last import back (a dated copy of the
// claims as they are is stored first) and loads the tables again.  The
// details go back to their state before the import when they have not
// changed since; otherwise they stay, and the claims are paired with them
// again (the imported claims' details are then without a claim).
ChangeStatus undoLastImport(ClaimStore& store, const QDateTime& now);

} // namespace vx
