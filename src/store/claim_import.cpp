#include "store/claim_import.h"

#include "store/backups.h"
#include "store/list_files.h"

#include <QCryptographicHash>
#include <QDir>

#include <cstring>
#include <system_error>
#include <thread>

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
// The details as they were before the import (absent when there were none)
// and the fingerprint of the details file the import left.
const char* const DetailsKept = "details.db";
const char* const DetailsAfterName = "details.sha256";

QString undoDir(const QString& dir) {
    return QDir(dir).filePath(ImportUndoFolder);
}

QString keptPath(const QString& dir, const char* name) {
    return dataPath(undoDir(dir), QString::fromLatin1(name));
}

// A fingerprint is written as "blake2b-256:" and the hex digits of the
// BLAKE2b-256 of the bytes (a strong hash, twice as fast as SHA-256 on the
// megabytes of a claim file); one of bare hex digits, kept by an earlier
// version, is the SHA-256.
const char* const FingerprintPrefix = "blake2b-256:";

QByteArray fingerprintOf(QByteArrayView bytes) {
    return QByteArray(FingerprintPrefix) +
           QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

// Whether the file holds the bytes the kept fingerprint was made of; a
// failure when it cannot be read.
FileStatus matchesFingerprint(const QString& path, const QByteArray& kept, bool& same) {
    same = false;
    QByteArray bytes;
    const FileStatus st = fileops::readAll(path, bytes);
    if (!st || kept.isEmpty())
        return st;
    same = kept.startsWith(FingerprintPrefix)
               ? fingerprintOf(bytes) == kept
               : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == kept;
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

// Whether the import replaces the file whole (a new file renamed over it)
// whatever it changes: the claim file and the indexes, never written in
// place afterwards while the kept name still shares the file.
bool replacedWhole(const char* name) {
    for (const char* whole :
         {files::Claims, files::DateIndex, files::NameIndex, files::ProviderIndex})
        if (std::strcmp(name, whole) == 0)
            return true;
    return false;
}

// Keeps each file as it is (a missing one is kept as missing).  The files
// the import replaces whole are kept as second names of themselves where
// the file system allows (no bytes copied), the others copied.
FileStatus keepFiles(const QString& dir) {
    FileStatus st = fileops::makeDir(undoDir(dir));
    // Without the fingerprint the folder is never taken for a whole state.
    if (st)
        st = fileops::remove(keptPath(dir, AfterName));
    for (const char* name : KeptFiles) {
        if (!st)
            break;
        const QString source = dataPath(dir, QString::fromLatin1(name));
        if (replacedWhole(name) && fileops::exists(source))
            st = fileops::linkOrCopy(source, keptPath(dir, name), keptPath(dir, KeepScratch));
        else
            st = copyOrRemove(source, keptPath(dir, name), keptPath(dir, KeepScratch));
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

// The fingerprint of bytes, worked out on a thread of its own from
// construction (here at once when no thread can be started); the bytes must
// not change until text() has been called or the object is gone.
class BackgroundFingerprint {
  public:
    explicit BackgroundFingerprint(const QByteArray& bytes) {
        const QByteArrayView view(bytes);
        try {
            thread_ = std::thread([this, view] { text_ = fingerprintOf(view); });
        } catch (const std::system_error&) {
            text_ = fingerprintOf(view);
        }
    }
    ~BackgroundFingerprint() {
        if (thread_.joinable())
            thread_.join();
    }
    BackgroundFingerprint(const BackgroundFingerprint&) = delete;
    BackgroundFingerprint& operator=(const BackgroundFingerprint&) = delete;
    const QByteArray& text() {
        if (thread_.joinable())
            thread_.join();
        return text_;
    }

  private:
    QByteArray text_;
    std::thread thread_;
};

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

// Before the claims change: the details paired with the claim file as it
// is, and a copy of them kept for the undo.
FileStatus keepDetails(ClaimStore& store) {
    const QString dir = store.dir();
    DetailsDb& db = store.details();
    FileStatus st = fileops::remove(keptPath(dir, DetailsAfterName));
    if (st)
        st = fileops::remove(keptPath(dir, DetailsKept));
    if (st && db.state() == DetailsDb::State::Damaged)
        st = FileStatus::failure(db.path(), db.message());
    if (st && db.state() == DetailsDb::State::ReadOnly)
        st = FileStatus::failure(
            db.path(), db.message().isEmpty() ? QStringLiteral("opened read-only") : db.message());
    if (st)
        st = db.backupTo(keptPath(dir, DetailsKept));
    return st;
}

// After the claims are written (claimBytes: the claim file as it is now):
// the insurer's details of every imported claim in one change.
FileStatus writeImportedDetails(ClaimStore& store, const ImportChange& change,
                                const QByteArray& claimBytes) {
    const QString dir = store.dir();
    DetailsDb& db = store.details();
    // The claim file changed beneath the pairing: appended claims have no
    // identity yet, filled ones a new fingerprint.
    FileStatus st = db.verify(claimBytes);
    if (!st)
        return st;
    std::vector<std::pair<int, ClaimDetails>> details;
    details.reserve(change.details.size());
    for (const auto& [n, imported] : change.details) {
        if (n < 1 || qsizetype(n) * ClaimRecord::Size > claimBytes.size())
            continue;
        ClaimDetails kept;
        const ClaimRecord claim =
            ClaimRecord::fromBytes(claimBytes.constData() + qsizetype(n - 1) * ClaimRecord::Size);
        if (st = db.read(n, claim, kept); !st)
            return st;
        ClaimDetails merged = mergedDetails(kept, change.insurer, imported);
        if (merged != kept)
            details.emplace_back(n, std::move(merged));
    }
    if (details.empty())
        return FileStatus::success();
    st = db.writeMany(details, claimBytes);
    db.keepPairedSnapshot(claimBytes);
    QByteArray bytes;
    if (st)
        st = fileops::readAll(db.path(), bytes);
    if (st)
        st = fileops::replace(keptPath(dir, DetailsAfterName), keptPath(dir, KeepScratch),
                              fingerprintOf(bytes));
    return st;
}

// The details back as they were before the import, when the import's are
// still as it wrote them.
FileStatus putBackDetails(ClaimStore& store, bool unchanged) {
    const QString dir = store.dir();
    if (!unchanged)
        return FileStatus::success();
    DetailsDb& db = store.details();
    FileStatus st;
    if (fileops::exists(keptPath(dir, DetailsKept))) {
        st = db.restoreFrom(keptPath(dir, DetailsKept));
    } else {
        // The import made the details file: without it there are none.
        const QString path = db.path();
        db.close();
        st = fileops::remove(path);
        if (st)
            st = db.open();
    }
    if (st)
        st = fileops::remove(keptPath(dir, DetailsAfterName));
    return st;
}

} // namespace

InsurerDetails importedDetails(const QString& claimNumber, bool denied, const QString& reason,
                               bool hasAmount, Money amount, Money cost, const QDate& returned) {
    InsurerDetails d;
    d.claimNumber = claimNumber.trimmed();
    if (denied) {
        d.status = ClaimStatus::Denied;
        d.denialReason = reason.trimmed();
    } else if (hasAmount && amount > 0) {
        d.status = amount >= cost ? ClaimStatus::Paid : ClaimStatus::PartlyPaid;
    } else {
        d.status = ClaimStatus::Sent;
    }
    if (d.status != ClaimStatus::Sent)
        d.eobDate = returned;
    return d;
}

ClaimDetails mergedDetails(ClaimDetails kept, int insurer, const InsurerDetails& imported) {
    InsurerDetails& d = kept.insurer[size_t(insurer == 1 ? 1 : 0)];
    if (!imported.claimNumber.isEmpty())
        d.claimNumber = imported.claimNumber;
    if (imported.status != ClaimStatus::Sent || d.status == ClaimStatus::NotFiled) {
        d.status = imported.status;
        d.denialReason = imported.denialReason;
        if (imported.eobDate.isValid() || imported.status == ClaimStatus::Sent)
            d.eobDate = imported.eobDate;
    }
    return kept;
}

FileStatus storedClaimNumbers(ClaimStore& store, int insurer, QHash<QString, int>& out) {
    return store.details().readClaimNumbers(insurer, out);
}

ChangeStatus applyImport(ClaimStore& store, const ImportChange& change, const QDateTime& now,
                         FileStatus* detailsStatus) {
    if (detailsStatus)
        *detailsStatus = FileStatus::success();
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

    // The claim file as the import leaves it, and its fingerprint, worked
    // out on a thread of its own while the files are kept and written.
    for (const ClaimRecord& c : change.fills)
        std::memcpy(bytes.data() + qsizetype(c.recordNumber() - 1) * ClaimRecord::Size, c.data(),
                    ClaimRecord::Size);
    bytes.reserve(bytes.size() + qsizetype(change.adds.size()) * ClaimRecord::Size);
    for (const ClaimRecord& c : change.adds)
        bytes.append(c.data(), ClaimRecord::Size);
    BackgroundFingerprint after(bytes);
    out.status = backups::storeDatedCopy(dir, now, backups::copiesKept(dir).count);
    if (out.status)
        out.status = keepFiles(dir);
    if (!out.status)
        return out;
    // Details that cannot be kept are not written: the claims are imported
    // all the same.
    FileStatus details = change.details.empty() ? FileStatus::success() : keepDetails(store);
    const bool writeDetails = !change.details.empty() && details.ok();

    out.status =
        fileops::replace(claimPath, dataPath(dir, QString::fromLatin1(files::ClaimScratch)), bytes);
    const bool replaced = out.status.ok();
    if (out.status)
        out.status = store.RebuildIndexes();
    if (out.status)
        out.status = appendToList(dir, change.newMembers, false);
    if (out.status)
        out.status = appendToList(dir, change.newProviders, true);
    // The claim file holds these bytes now: its fingerprint needs no read.
    if (out.status)
        out.status =
            fileops::replace(keptPath(dir, AfterName), keptPath(dir, KeepScratch), after.text());
    if (out.status) {
        if (writeDetails)
            details = writeImportedDetails(store, change, bytes);
        if (detailsStatus)
            *detailsStatus = details;
        return out;
    }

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
    QByteArray kept;
    const bool haveKept = fileops::readAll(keptPath(dir, AfterName), kept).ok() && !kept.isEmpty();
    if (!haveKept) {
        if (why)
            *why = QStringLiteral("There is no import to undo.");
        return false;
    }
    bool same = false;
    if (!matchesFingerprint(dataPath(dir, QString::fromLatin1(files::Claims)), kept, same) ||
        !same) {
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
    // Whether the details are still as the import left them (read before
    // anything changes).
    QByteArray detailsAfter;
    bool detailsUnchanged = false;
    if (fileops::readAll(keptPath(dir, DetailsAfterName), detailsAfter).ok() &&
        !matchesFingerprint(store.details().path(), detailsAfter, detailsUnchanged))
        detailsUnchanged = false;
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
        // Details that cannot go back stay; the claims are paired with them
        // again, so none is shown for another claim.
        const FileStatus details = putBackDetails(store, detailsUnchanged);
        if (!details)
            out.cleanup.push_back(details);
    }
    const FileStatus reloaded = store.loadOrders();
    if (out.status && !reloaded)
        out.status = reloaded;
    return out;
}

} // namespace vx
