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

FileStatus pruneCopies(const QString& dir, int kept, const QString& spare) {
    std::vector<SavedCopy> copies;
    FileStatus st = listSavedCopies(dir, copies);
    if (!st)
        return st;
    for (const QString& name : copiesToPrune(copies, kept, spare)) {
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

// storeDatedCopy, never deleting the copy named `spare`.
FileStatus storeCopy(const QString& dir, const QDateTime& now, int kept, const QString& spare,
                     QString* made) {
    if (made)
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
    bool same = false;
    if (!copies.empty()) {
        st = named(fileops::sameContent(claims, copyPath(dir, copies.front().name), same),
                   copies.front().name);
        if (!st)
            return st;
    }
    if (!same) {
        QStringList taken;
        for (const SavedCopy& c : copies)
            taken << c.name;
        const QString name = copyName(now, taken);
        st = inFolder(fileops::makeDir(folderPath(dir)), name);
        if (!st)
            return st;
        st = named(fileops::copy(claims, copyPath(dir, name), copyPath(dir, ScratchName)), name);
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
        if (made)
            *made = name;
    }
    return pruneCopies(dir, kept, spare);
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
        c.claimCount = int(qBound(qint64(0), e.size / ClaimRecord::Size, qint64(MaxClaims)));
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), newerFirst);
    return out;
}

QStringList copiesToPrune(const std::vector<SavedCopy>& copies, int kept, const QString& spare) {
    std::vector<SavedCopy> sorted = copies;
    std::sort(sorted.begin(), sorted.end(), newerFirst);
    QStringList out;
    for (size_t i = size_t(std::max(kept, 0)); i < sorted.size(); ++i)
        if (sorted[i].name != spare)
            out.prepend(sorted[i].name);
    return out;
}

QString displayTime(const QDateTime& when) {
    return when.toString(QStringLiteral("MM/dd/yyyy  HH:mm:ss"));
}

QString listText(const SavedCopy& copy) {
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

FileStatus listSavedCopies(const QString& dir, std::vector<SavedCopy>& out) {
    out.clear();
    const QDir folder(folderPath(dir));
    if (!folder.exists())
        return FileStatus::success();
    QList<FolderEntry> entries;
    // Links are left out: a copy is always a file of the folder itself.
    for (const QFileInfo& info :
         folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name))
        entries.append({info.fileName(), info.size()});
    out = savedCopies(entries);
    return FileStatus::success();
}

FileStatus storeDatedCopy(const QString& dir, const QDateTime& now, int kept, QString* made) {
    return storeCopy(dir, now, kept, QString(), made);
}

int copiesKept(const QString& dir) {
    return loadPreferences(dir).preferences.value(Preferences::BackupsKept);
}

FileStatus storeStartupCopy(const QString& dir, const QDateTime& now, QString* made) {
    return storeDatedCopy(dir, now, copiesKept(dir), made);
}

FileStatus restoreSavedCopy(const QString& dir, const QString& name, const QDateTime& now, int kept,
                            bool* claimsRestored) {
    if (claimsRestored)
        *claimsRestored = false;
    if (!copyTime(name) || !QFileInfo(copyPath(dir, name)).isFile())
        return FileStatus::failure(name, QStringLiteral("there is no such saved copy"));
    // The claim file as it is now becomes a copy of its own first, so that
    // the restore can itself be undone; the chosen copy is never pruned.
    FileStatus st = storeCopy(dir, now, kept, name, nullptr);
    if (!st)
        return st;
    // As with "backup.dat": the indexes go first, so that a failure after
    // leaves none that belongs to the other claim file.
    for (const char* idx : {files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        st = fileops::remove(dataPath(dir, QString::fromLatin1(idx)));
        if (!st)
            return st;
    }
    st = fileops::copy(copyPath(dir, name), claimsPath(dir),
                       dataPath(dir, QString::fromLatin1(files::RestoreScratch)));
    if (st && claimsRestored)
        *claimsRestored = true;
    return st;
}

} // namespace vx::backups
