/*
 * Settles whether a tool command may go on; each function returns true, or false with the reason
 * in problem. takeRecordNumber holds a number against the fixed cap, openClaims against the claims
 * really in the file.
 */
#include "tool/command_checks.h"

#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/details_db.h"

namespace vx::tool {

bool holdForWriting(DataDirLock& lock, const QString& dir, QString& problem) {
    // failure() tests true when no error was recorded; that tells a folder held elsewhere from one
    // that cannot be written.
    if (lock.acquire())
        return true;
    // Another copy holding the folder is one reason; a folder that cannot be
    // written at all is another, and its own reason is said.
    problem = lock.failure()
                  ? QStringLiteral("VORANTIX is running on %1; close it first.").arg(dir)
                  : QStringLiteral("cannot write in %1: %2").arg(dir, lock.failure().message());
    return false;
}

bool takeRecordNumber(QStringList& args, const QString& command, int& n, QString& problem) {
    if (args.isEmpty()) {
        problem = QStringLiteral("%1 needs the claim's record number").arg(command);
        return false;
    }
    bool isNumber = false;
    // The argument leaves args even when it is refused, as "12x" is.
    n = args.takeFirst().toInt(&isNumber);
    if (!isNumber || n < 1 || n > MaxClaims) {
        problem =
            QStringLiteral("the claim's record number is a number from 1 to %1").arg(MaxClaims);
        return false;
    }
    return true;
}

bool openClaims(ClaimStore& store, const std::vector<int>& records, QString& problem) {
    // Counting comes first because the loop below compares with claimCount().
    if (FileStatus st = store.recount(); !st) {
        problem = st.message();
        return false;
    }
    for (int n : records)
        if (n > store.claimCount()) {
            problem = QStringLiteral("there is no claim %1 (the claim file holds %2)")
                          .arg(n)
                          .arg(store.claimCount());
            return false;
        }
    (void)store.openDetails();
    // The state decides, not the result of opening: only Damaged stops the command.
    if (store.details().state() == DetailsDb::State::Damaged) {
        problem = store.details().message();
        return false;
    }
    return true;
}

} // namespace vx::tool
