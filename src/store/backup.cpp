#include "store/backup.h"

#include "store/records.h"

namespace vx {

namespace {
QString at(const QString& dir, const char* name) { return dataPath(dir, QString::fromLatin1(name)); }
constexpr const char* BackupScratch = "backup.tmp";
constexpr const char* RestoreScratch = "vorantix.tmp";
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
    FileStatus st =
        fileops::copy(at(dir, files::Claims), at(dir, files::Backup), at(dir, BackupScratch));
    if (st && made)
        *made = true;
    return st;
}

FileStatus RestoreClaimFile(const QString& dir) {
    // The indexes go first: left beside a restored claim file of the same
    // length they would look whole and be trusted in the wrong order.  A
    // missing index is rebuilt by the next load.
    for (const char* idx : {files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        FileStatus st = fileops::remove(at(dir, idx));
        if (!st)
            return st;
    }
    return fileops::copy(at(dir, files::Backup), at(dir, files::Claims), at(dir, RestoreScratch));
}

FileStatus DeleteBackup(const QString& dir) { return fileops::remove(at(dir, files::Backup)); }

} // namespace vx
