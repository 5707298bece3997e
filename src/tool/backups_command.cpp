/*
 * Turns the saved copies that backups::listSavedCopies finds for a data folder into the text of
 * the backups command, one row a copy, and holds that command's help.
 */
#include "tool/backups_command.h"

#include "store/backups.h"

namespace vx::tool {

const char* const BackupsHelp =
    "Usage: vorantix-tool [--dir DIR] backups\n"
    "\n"
    "Lists the saved copies of the claim file in the folder \"backups\", newest\n"
    "first: date and time, number of claims (or \"damaged\" for a copy that is not\n"
    "a whole number of claims and cannot be restored), file name. VORANTIX\n"
    "stores a copy at each start when the claims have changed, and File >\n"
    "Restore from a Saved Copy puts one back.\n";

bool listBackups(const QString& dir, QByteArray& out, QString& problem) {
    std::vector<backups::SavedCopy> copies;
    // Nothing is sorted here: the rows keep the order in which the copies come back. On failure
    // out is left as it was.
    const FileStatus st = backups::listSavedCopies(dir, copies);
    if (!st) {
        problem = st.message();
        return false;
    }
    out.clear();
    if (copies.empty()) {
        out = "No saved copies.\n";
        return true;
    }
    // Both forms take 14 characters before the file name, so the names line up: "damaged" and
    // seven blanks, or a count padded to five, a blank, six letters and two blanks.
    for (const backups::SavedCopy& c : copies)
        out += c.damaged ? QStringLiteral("%1  damaged       %2 (%3; it cannot be restored)\n")
                               .arg(backups::displayTime(c.when), c.name, backups::damageText(c))
                               .toUtf8()
                         : QStringLiteral("%1  %2 %3  %4\n")
                               .arg(backups::displayTime(c.when))
                               .arg(c.claimCount, 5)
                               .arg(c.claimCount == 1 ? QStringLiteral("claim ")
                                                      : QStringLiteral("claims"),
                                    c.name)
                               .toUtf8();
    return true;
}

} // namespace vx::tool
