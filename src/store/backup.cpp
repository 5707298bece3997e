#include "store/backup.h"

#include "store/records.h"

namespace vx {

namespace {
QString at(const QString& dir, const char* name) {
    return dataPath(dir, QString::fromLatin1(name));
}
} // namespace

FileStatus MakeStartupBackup(const QString& dir, bool* made) {
    if (made)
        *made = false;
    if (!fileops::exists(at(dir, files::Claims))) {
        if (fileops::exists(at(dir, files::Backup)))
            return fileops::remove(at(dir, files::Backup));
        return FileStatus::success();
    }
    // The copy replaces a backup left by an earlier run in one step; when it
    // fails the old one stays, and restoring stays off for this run.
    FileStatus st = fileops::copy(at(dir, files::Claims), at(dir, files::Backup),
                                  at(dir, files::BackupScratch));
    if (st && made)
        *made = true;
    return st;
}

FileStatus restoreClaimFile(const QString& dir, bool* claimsRestored) {
    if (claimsRestored)
        *claimsRestored = false;
    // The indexes go first: should anything after fail, the next start finds
    // an index missing and rebuilds all three, instead of trusting an index
    // of the claims just thrown away beside the restored claim file.
    for (const char* idx : {files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        FileStatus removed = fileops::remove(at(dir, idx));
        if (!removed)
            return removed;
    }
    FileStatus st = fileops::copy(at(dir, files::Backup), at(dir, files::Claims),
                                  at(dir, files::RestoreScratch));
    bool same = bool(st);
    // A copy in place whose folder's flush failed has restored the claims
    // all the same.
    if (!st && !fileops::sameContent(at(dir, files::Backup), at(dir, files::Claims), same))
        same = false;
    if (same && claimsRestored)
        *claimsRestored = true;
    return st;
}

FileStatus deleteBackup(const QString& dir) {
    return fileops::remove(at(dir, files::Backup));
}

} // namespace vx
