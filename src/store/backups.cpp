#include "store/backups.h"

#include "store/details_db.h"

#include "store/claim_store.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vx::backups {

namespace {

struct ParsedName {
    QDateTime when;
    int sequence = 1; // 1 without a suffix, k for "-k"
};

// The number written by the n digits of text from `from`; -1 when the text
// is shorter or any of them is not a digit 0-9.
int digitsAt(QStringView text, qsizetype from, qsizetype n) {
    if (from < 0 || n <= 0 || from + n > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "vorantix-YYYY-MM-DD-HHMMSS.dat", or with "-k" before ".dat" for the k-th
// copy of the same second (k from 2, no leading zero, at most six digits).
std::optional<ParsedName> parseName(const QString& name) {
    const QStringView text(name);
    const QLatin1StringView prefix("vorantix-");
    const QLatin1StringView suffix(".dat");
    // prefix, "YYYY-MM-DD-HHMMSS", suffix
    const qsizetype p = prefix.size();
    const qsizetype stampEnd = p + 17;
    if (!text.startsWith(prefix) || !text.endsWith(suffix) ||
        text.size() < stampEnd + suffix.size() || text[p + 4] != u'-' || text[p + 7] != u'-' ||
        text[p + 10] != u'-')
        return std::nullopt;
    const int year = digitsAt(text, p, 4), month = digitsAt(text, p + 5, 2),
              day = digitsAt(text, p + 8, 2), hour = digitsAt(text, p + 11, 2),
              minute = digitsAt(text, p + 13, 2), second = digitsAt(text, p + 15, 2);
    if (std::min({year, month, day, hour, minute, second}) < 0)
        return std::nullopt;
    ParsedName parsed;
    const QStringView rest = text.sliced(stampEnd, text.size() - stampEnd - suffix.size());
    if (!rest.isEmpty()) {
        if (rest.size() < 2 || rest.size() > 7 || rest[0] != u'-' || rest[1] == u'0')
            return std::nullopt;
        parsed.sequence = digitsAt(rest, 1, rest.size() - 1);
        if (parsed.sequence < 2)
            return std::nullopt;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    parsed.when = QDateTime(date, time);
    return parsed;
}

int sequenceOf(const QString& name) {
    const std::optional<ParsedName> p = parseName(name);
    return p ? p->sequence : 0;
}

bool newerFirst(const SavedCopy& a, const SavedCopy& b) {
    if (a.when != b.when)
        return a.when > b.when;
    return sequenceOf(a.name) > sequenceOf(b.name);
}

QString folderPath(const QString& dir) {
    return dataPath(dir, FolderName);
}
QString copyPath(const QString& dir, const QString& name) {
    return dataPath(folderPath(dir), name);
}
// A failure on a file of the folder names it with the folder, the way the
// user finds it from the data directory.
FileStatus inFolder(FileStatus st, const QString& name) {
    if (!st)
        st.fileName = FolderName + QLatin1Char('/') + name;
    return st;
}

QString claimsPath(const QString& dir) {
    return dataPath(dir, QString::fromLatin1(files::Claims));
}

// Something other than a folder where the folder of copies belongs.
FileStatus folderIsAFile() {
    return FileStatus::failure(FolderName,
                               QStringLiteral("the folder \"%1\" is a file, so no saved copy "
                                              "can be kept in it or read from it")
                                   .arg(FolderName));
}
bool folderIsNotAFolder(const QString& dir) {
    const QFileInfo info(folderPath(dir));
    return info.exists() && !info.isDir();
}

FileStatus pruneCopies(const QString& dir, std::optional<int> kept, const QDateTime& now,
                       const QStringList& keep) {
    if (!kept)
        return FileStatus::success();
    std::vector<SavedCopy> copies;
    FileStatus st = listSavedCopies(dir, copies);
    if (!st)
        return st;
    for (const QString& name : copiesToPrune(copies, kept, now, keep)) {
        st = inFolder(fileops::remove(copyPath(dir, name)), name);
        if (!st)
            return st;
        // The details kept beside it go with it.
        const QString details = detailsCopyPath(dir, name);
        st = inFolder(fileops::remove(details), QFileInfo(details).fileName());
        if (!st)
            return st;
    }
    return st;
}

// Makes sure a saved copy holds the claim file as it is: the copy made most
// recently when it does, else a new one.  *holding receives its name (empty
// without a claim file), *made the new copy's.
FileStatus keepClaimFile(const QString& dir, const QDateTime& now, QString* holding,
                         QString* made) {
    holding->clear();
    made->clear();
    // The files are compared and copied a piece at a time, never held whole:
    // this runs at every start, beside the claims the program holds.
    const QString claims = claimsPath(dir);
    if (!fileops::exists(claims))
        return FileStatus::success();
    // A failure on the claim file names it; one on a file of the folder
    // names that file with the folder.
    const auto named = [](FileStatus st, const QString& name) {
        return !st && st.fileName == QString::fromLatin1(files::Claims) ? st : inFolder(st, name);
    };
    std::vector<SavedCopy> copies;
    FileStatus st = listSavedCopies(dir, copies);
    if (!st)
        return st;
    // Compared with the copy made last, whatever its name says: a name dated
    // after today is not the latest state of the claims.
    const std::vector<SavedCopy> made_ = inOrderMade(copies, now);
    if (!made_.empty()) {
        bool same = false;
        const QString& latest = made_.front().name;
        st = named(fileops::sameContent(claims, copyPath(dir, latest), same), latest);
        if (!st)
            return st;
        if (same) {
            *holding = latest;
            return st;
        }
    }
    QStringList taken;
    for (const SavedCopy& c : copies)
        taken << c.name;
    const QString name = copyName(now, taken);
    st = inFolder(fileops::makeDir(folderPath(dir)), name);
    if (!st)
        return st;
    st = named(fileops::copy(claims, copyPath(dir, name), copyPath(dir, ScratchName)), name);
    // A copy written whose folder's flush failed stays, but is not counted
    // on: it may not be on disk.
    if (!st)
        return st;
    // The claims' details as they are now, beside the copy.
    DetailsDb details(dir);
    details.setReadOnly(true);
    if (details.open() && details.state() != DetailsDb::State::Missing) {
        const QString side = detailsCopyPath(dir, name);
        st = inFolder(details.backupTo(side), QFileInfo(side).fileName());
        if (!st)
            return st;
    }
    *holding = name;
    *made = name;
    return st;
}

} // namespace

QString copyName(const QDateTime& when, const QStringList& taken) {
    const QString stem =
        QStringLiteral("vorantix-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = stem + QStringLiteral(".dat");
    for (int k = 2; taken.contains(name); ++k)
        name = stem + QStringLiteral("-%1.dat").arg(k);
    return name;
}

std::optional<QDateTime> copyTime(const QString& name) {
    const std::optional<ParsedName> p = parseName(name);
    return p ? std::optional<QDateTime>(p->when) : std::nullopt;
}

std::vector<SavedCopy> savedCopies(const QList<FolderEntry>& folder) {
    std::vector<SavedCopy> out;
    for (const FolderEntry& e : folder) {
        const std::optional<QDateTime> when = copyTime(e.name);
        if (!when)
            continue;
        SavedCopy c;
        c.name = e.name;
        c.when = *when;
        c.modified = e.modified;
        c.size = e.size;
        c.claimCount = int(qBound(qint64(0), e.size / ClaimRecord::Size, qint64(MaxClaims)));
        c.damaged = e.size % ClaimRecord::Size != 0 || e.size / ClaimRecord::Size > MaxClaims;
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), newerFirst);
    return out;
}

std::optional<QDateTime> madeAt(const SavedCopy& copy, const QDateTime& now) {
    if (copy.when <= now)
        return copy.when;
    if (copy.modified.isValid() && copy.modified <= now)
        return copy.modified;
    return std::nullopt;
}

std::vector<SavedCopy> inOrderMade(const std::vector<SavedCopy>& copies, const QDateTime& now) {
    std::vector<SavedCopy> sorted = copies;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const SavedCopy& a, const SavedCopy& b) {
        const std::optional<QDateTime> ta = madeAt(a, now), tb = madeAt(b, now);
        if (ta.has_value() != tb.has_value())
            return ta.has_value();
        if (ta && *ta != *tb)
            return *ta > *tb;
        return newerFirst(a, b);
    });
    return sorted;
}

QStringList copiesToPrune(const std::vector<SavedCopy>& copies, std::optional<int> kept,
                          const QDateTime& now, const QStringList& keep) {
    if (!kept)
        return {};
    const std::vector<SavedCopy> sorted = inOrderMade(copies, now);
    // The copies to keep take their places first; the most recent others
    // fill the rest.
    qsizetype room = qsizetype(std::max(*kept, 0));
    for (const SavedCopy& c : sorted)
        if (keep.contains(c.name))
            --room;
    QStringList out;
    for (const SavedCopy& c : sorted) {
        if (keep.contains(c.name))
            continue;
        if (room > 0)
            --room;
        else
            out.prepend(c.name);
    }
    return out;
}

QString displayTime(const QDateTime& when) {
    return when.toString(QStringLiteral("MM/dd/yyyy  HH:mm:ss"));
}

QString listText(const SavedCopy& copy) {
    if (copy.damaged)
        return QStringLiteral("%1  damaged, cannot be restored").arg(displayTime(copy.when));
    return QStringLiteral("%1  %2 %3")
        .arg(displayTime(copy.when))
        .arg(copy.claimCount, 5)
        .arg(copy.claimCount == 1 ? QStringLiteral("claim") : QStringLiteral("claims"));
}

QString detailsCopyPath(const QString& dir, const QString& name) {
    QString base = name;
    if (base.endsWith(QLatin1String(".dat")))
        base.chop(4);
    return copyPath(dir, base + QStringLiteral(".db"));
}

QString damageText(const SavedCopy& copy) {
    if (!copy.damaged)
        return {};
    if (copy.size / ClaimRecord::Size > MaxClaims)
        return QStringLiteral("%1 bytes, more claims than VORANTIX can read (%2)")
            .arg(copy.size)
            .arg(MaxClaims);
    return QStringLiteral("%1 bytes, not a whole number of claims").arg(copy.size);
}

FileStatus listSavedCopies(const QString& dir, std::vector<SavedCopy>& out) {
    out.clear();
    if (folderIsNotAFolder(dir))
        return folderIsAFile();
    const QDir folder(folderPath(dir));
    if (!folder.exists())
        return FileStatus::success();
    QList<FolderEntry> entries;
    // Links are left out: a copy is always a file of the folder itself.
    for (const QFileInfo& info :
         folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name))
        entries.append({info.fileName(), info.size(), info.lastModified()});
    out = savedCopies(entries);
    return FileStatus::success();
}

FileStatus storeDatedCopy(const QString& dir, const QDateTime& now, std::optional<int> kept,
                          QString* made, const QStringList& keep) {
    if (made)
        made->clear();
    if (folderIsNotAFolder(dir))
        return fileops::exists(claimsPath(dir)) ? folderIsAFile() : FileStatus::success();
    QString holding, newCopy;
    FileStatus st = keepClaimFile(dir, now, &holding, &newCopy);
    if (!st)
        return st;
    if (made)
        *made = newCopy;
    QStringList spared = keep;
    if (!newCopy.isEmpty())
        spared << newCopy;
    return pruneCopies(dir, kept, now, spared);
}

KeptCopies copiesKept(const QString& dir) {
    KeptCopies out;
    const QString file = QLatin1String(Preferences::FileName);
    QByteArray bytes;
    bool existed = false;
    const FileStatus st = fileops::readAll(dataPath(dir, file), bytes, &existed);
    if (!st) {
        out.problem = QStringLiteral("%1 could not be read (%2), so the number of saved copies "
                                     "to keep (%3) is not known: no saved copy is deleted.")
                          .arg(file, st.reason, QLatin1String(Preferences::BackupsKept.key));
        return out;
    }
    const Preferences prefs = Preferences::parse(bytes).preferences;
    out.count = prefs.usableValue(Preferences::BackupsKept);
    if (!out.count)
        out.problem =
            QStringLiteral("%1: %2 is \"%3\", not a number from %4 to %5, so no saved copy is "
                           "deleted until it is mended.")
                .arg(file, QLatin1String(Preferences::BackupsKept.key),
                     Preferences::shownValue(
                         prefs.text(QLatin1String(Preferences::BackupsKept.key))))
                .arg(Preferences::BackupsKept.min)
                .arg(Preferences::BackupsKept.max);
    return out;
}

FileStatus storeStartupCopy(const QString& dir, const QDateTime& now, QString* made,
                            QString* keptProblem) {
    const KeptCopies kept = copiesKept(dir);
    if (keptProblem)
        *keptProblem = kept.problem;
    return storeDatedCopy(dir, now, kept.count, made);
}

RestoreOutcome restoreSavedCopy(const QString& dir, const QString& name, const QDateTime& now,
                                std::optional<int> kept, const QStringList& keep) {
    RestoreOutcome out;
    if (folderIsNotAFolder(dir)) {
        out.status = folderIsAFile();
        return out;
    }
    std::vector<SavedCopy> copies;
    out.status = listSavedCopies(dir, copies);
    if (!out.status)
        return out;
    const auto chosen = std::find_if(copies.begin(), copies.end(),
                                     [&](const SavedCopy& c) { return c.name == name; });
    if (chosen == copies.end()) {
        out.status = FileStatus::failure(name, QStringLiteral("there is no such saved copy"));
        return out;
    }
    if (chosen->damaged) {
        out.status = inFolder(
            FileStatus::failure(name, QStringLiteral("the saved copy is damaged (%1), so it is "
                                                     "not restored")
                                          .arg(damageText(*chosen))),
            name);
        return out;
    }
    // The claim file as it is now is kept first, so that the restore can
    // itself be undone; without that copy nothing is put back.
    out.status = keepClaimFile(dir, now, &out.keptIn, &out.made);
    if (!out.status) {
        out.keepFailed = true;
        return out;
    }
    // As with "backup.dat": the indexes go first, so that a failure after
    // leaves none that belongs to the other claim file.
    for (const char* idx : {files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        out.status = fileops::remove(dataPath(dir, QString::fromLatin1(idx)));
        if (!out.status)
            return out;
    }
    out.status = fileops::copy(copyPath(dir, name), claimsPath(dir),
                               dataPath(dir, QString::fromLatin1(files::RestoreScratch)));
    if (!out.status) {
        // A copy that is in place but whose folder's flush failed is the
        // restored claim file all the same.
        bool same = false;
        out.claimsRestored =
            fileops::sameContent(copyPath(dir, name), claimsPath(dir), same) && same;
        return out;
    }
    out.claimsRestored = true;
    QStringList spared = keep;
    spared << name;
    if (!out.keptIn.isEmpty())
        spared << out.keptIn;
    out.status = pruneCopies(dir, kept, now, spared);
    return out;
}

} // namespace vx::backups
