#include "store/claim_import.h"

#include "store/backups.h"
#include "store/list_files.h"

#include <QCryptographicHash>
#include <QDir>

#include <cstring>

namespace vx {

namespace {

// The files an import changes, in the order they are put back: the claim
// file first, so that indexes left unrestored by a failure no longer match
// it and are rebuilt at the next load.
const char* const KeptFiles[] = {files::Claims,        files::DateIndex, files::NameIndex,
                                 files::ProviderIndex, files::Names,     files::Providers};
// The fingerprint of the claim file the import left.
const char* const AfterName = "after.sha256";
const char* const KeepScratch = "copy.tmp";

QString undoDir(const QString& dir) {
    return QDir(dir).filePath(ImportUndoFolder);
}

QString keptPath(const QString& dir, const char* name) {
    return dataPath(undoDir(dir), QString::fromLatin1(name));
}

FileStatus fingerprint(const QString& path, QByteArray& out) {
    QByteArray bytes;
    const FileStatus st = fileops::readAll(path, bytes);
    out = st ? QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() : QByteArray();
    return st;
}

// Copies a file, or removes the target where the source does not exist.  The
// source is read whole (the files are small) so that a missing file is told
// from one whose look-up failed.
FileStatus copyOrRemove(const QString& source, const QString& target, const QString& scratch) {
    QByteArray bytes;
    bool existed = false;
    const FileStatus st = fileops::readAll(source, bytes, &existed);
    if (!st)
        return st;
    return existed ? fileops::replace(target, scratch, bytes) : fileops::remove(target);
}

// Keeps each file as it is (a missing one is kept as missing).
FileStatus keepFiles(const QString& dir) {
    FileStatus st = fileops::makeDir(undoDir(dir));
    // Without the fingerprint the folder is never taken for a whole state.
    if (st)
        st = fileops::remove(keptPath(dir, AfterName));
    for (const char* name : KeptFiles) {
        if (!st)
            break;
        st = copyOrRemove(dataPath(dir, QString::fromLatin1(name)), keptPath(dir, name),
                          keptPath(dir, KeepScratch));
    }
    return st;
}

// Puts every kept file back; the failures, if any.
std::vector<FileStatus> putBack(const QString& dir) {
    std::vector<FileStatus> failed;
    for (const char* name : KeptFiles) {
        const FileStatus st =
            copyOrRemove(keptPath(dir, name), dataPath(dir, QString::fromLatin1(name)),
                         dataPath(dir, QString::fromLatin1(files::RestoreScratch)));
        if (!st)
            failed.push_back(st);
    }
    return failed;
}

FileStatus appendToList(const QString& dir, const QStringList& add, bool providers) {
    if (add.isEmpty())
        return FileStatus::success();
    QStringList list;
    FileStatus st = providers ? readProviders(dir, list) : readNames(dir, list);
    if (!st)
        return st;
    list += add;
    return providers ? rewriteProviders(dir, list) : rewriteNames(dir, list);
}

} // namespace

ChangeStatus applyImport(ClaimStore& store, const ImportChange& change, const QDateTime& now) {
    ChangeStatus out;
    const QString dir = store.dir();
    if (store.readOnly()) {
        out.status = FileStatus::failure(QString::fromLatin1(files::Claims),
                                         QStringLiteral("the data files are open read-only"));
        return out;
    }
    const QString claimPath = dataPath(dir, QString::fromLatin1(files::Claims));
    QByteArray bytes;
    out.status = fileops::readAll(claimPath, bytes);
    if (!out.status)
        return out;
    const qsizetype count = bytes.size() / ClaimRecord::Size;
    bytes.truncate(count * ClaimRecord::Size);
    // The plan was made against this many claims.
    bool matches = count + qsizetype(change.adds.size()) <= MaxClaims;
    for (size_t i = 0; i < change.adds.size(); ++i)
        matches = matches && change.adds[i].recordNumber() == int(count + qsizetype(i) + 1);
    for (const ClaimRecord& c : change.fills)
        matches = matches && c.recordNumber() >= 1 && c.recordNumber() <= count;
    if (!matches) {
        out.status = FileStatus::failure(
            QString::fromLatin1(files::Claims),
            QStringLiteral(
                "the claims changed since the import was planned; nothing was imported"));
        return out;
    }
    if (store.beforeClaimsChange)
        store.beforeClaimsChange();

    out.status = backups::storeDatedCopy(dir, now, backups::copiesKept(dir).count);
    if (out.status)
        out.status = keepFiles(dir);
    if (!out.status)
        return out;

    for (const ClaimRecord& c : change.fills)
        std::memcpy(bytes.data() + qsizetype(c.recordNumber() - 1) * ClaimRecord::Size, c.data(),
                    ClaimRecord::Size);
    bytes.reserve(bytes.size() + qsizetype(change.adds.size()) * ClaimRecord::Size);
    for (const ClaimRecord& c : change.adds)
        bytes.append(c.data(), ClaimRecord::Size);

    out.status =
        fileops::replace(claimPath, dataPath(dir, QString::fromLatin1(files::ClaimScratch)), bytes);
    const bool replaced = out.status.ok();
    if (out.status)
        out.status = store.RebuildIndexes();
    if (out.status)
        out.status = appendToList(dir, change.newMembers, false);
    if (out.status)
        out.status = appendToList(dir, change.newProviders, true);
    QByteArray after;
    if (out.status)
        out.status = fingerprint(claimPath, after);
    if (out.status)
        out.status = fileops::replace(keptPath(dir, AfterName), keptPath(dir, KeepScratch), after);
    if (out.status)
        return out;

    // Everything back as it was.
    if (replaced) {
        out.cleanup = putBack(dir);
        out.claimFileChanged =
            !out.cleanup.empty() && out.cleanup.front().fileName == QLatin1String(files::Claims);
        const FileStatus reloaded = store.loadOrders();
        if (!reloaded)
            out.cleanup.push_back(reloaded);
    }
    return out;
}

bool importUndoAvailable(const QString& dir, QString* why) {
    QByteArray kept, now;
    const bool haveKept = fileops::readAll(keptPath(dir, AfterName), kept).ok() && !kept.isEmpty();
    if (!haveKept) {
        if (why)
            *why = QStringLiteral("There is no import to undo.");
        return false;
    }
    if (!fingerprint(dataPath(dir, QString::fromLatin1(files::Claims)), now) || now != kept) {
        if (why)
            *why = QStringLiteral("The claims have changed since the last import, so it cannot be "
                                  "undone; a saved copy from before it can be restored instead.");
        return false;
    }
    return true;
}

ChangeStatus undoLastImport(ClaimStore& store, const QDateTime& now) {
    ChangeStatus out;
    const QString dir = store.dir();
    QString why;
    if (!importUndoAvailable(dir, &why)) {
        out.status = FileStatus::failure(ImportUndoFolder, why);
        return out;
    }
    if (store.beforeClaimsChange)
        store.beforeClaimsChange();
    // The imported claims stay at hand among the saved copies.
    out.status = backups::storeDatedCopy(dir, now, backups::copiesKept(dir).count);
    if (!out.status)
        return out;
    std::vector<FileStatus> failed = putBack(dir);
    if (!failed.empty()) {
        out.status = failed.front();
        out.claimFileChanged = failed.front().fileName != QLatin1String(files::Claims);
        failed.erase(failed.begin());
        out.cleanup = failed;
    } else {
        // Undone once: the kept state is used up.
        out.status = fileops::remove(keptPath(dir, AfterName));
    }
    const FileStatus reloaded = store.loadOrders();
    if (out.status && !reloaded)
        out.status = reloaded;
    return out;
}

} // namespace vx
