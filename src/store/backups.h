#pragma once
// Dated copies of the claim file in the "backups" folder of the data
// directory, so that a mistake noticed days later can still be undone.
//
// At each start, when "vorantix.dat" differs from the newest kept copy, a
// copy is stored (scratch, flush, rename, owner-only) under a name that
// gives its date and time, "vorantix-2026-12-22-091503.dat"; the newest N
// are kept and older ones deleted.  Files of other names in the folder are
// never touched.  The start-up "backup.dat" is a separate thing and stays as
// it is.
//
// What to store, what a name means and which copies go are worked out from
// plain values (the folder's listing, the bytes); the functions at the end
// do the file work with them.

#include "platform/file_ops.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx::backups {

inline const QString FolderName = QStringLiteral("backups");
// The scratch file of the folder that a copy is written through.
inline const QString ScratchName = QStringLiteral("copy.tmp");

// One file of the folder as listed: its name and size in bytes.
struct FolderEntry {
    QString name;
    qint64 size = 0;
};

struct SavedCopy {
    QString name;       // file name inside the folder
    QDateTime when;     // local date and time the copy was made
    int claimCount = 0; // whole claims it holds, as the program would read them
};

// The name of a copy made at a local time, to the second; when that name is
// taken, "-2", "-3", ... are added before ".dat".
QString copyName(const QDateTime& when, const QStringList& taken = {});
// The time a copy's name gives, or nothing for a name that is not a copy's.
std::optional<QDateTime> copyTime(const QString& name);

// The copies of a folder listing, newest first; other files are left out.
std::vector<SavedCopy> savedCopies(const QList<FolderEntry>& folder);
// The copies to delete so that the newest `kept` remain (oldest first);
// `spare` is never among them.
QStringList copiesToPrune(const std::vector<SavedCopy>& copies, int kept,
                          const QString& spare = {});
// "12/22/2026  09:15:03"-style text of a copy's time for the lists.
QString displayTime(const QDateTime& when);
// A copy's line in the restore window: its time and number of claims,
// "12/22/2026  09:15:03    42 claims".
QString listText(const SavedCopy& copy);

// ---- file work in a data directory ----

// The claims' details as they were when the copy `name` was made
// ("vorantix-...db" beside "vorantix-...dat"); the file may not exist.
QString detailsCopyPath(const QString& dir, const QString& name);

// The copies of dir's folder, newest first; a missing folder has none.
FileStatus listSavedCopies(const QString& dir, std::vector<SavedCopy>& out);

// Stores a copy of "vorantix.dat" when it differs from the newest copy (or
// there is none), then deletes the oldest copies beyond `kept`.  Without a
// claim file nothing is stored.  *made receives the new copy's name, or
// stays empty.
FileStatus storeDatedCopy(const QString& dir, const QDateTime& now, int kept,
                          QString* made = nullptr);

// The start-up step: storeDatedCopy with the number of copies to keep from
// the preferences file ("backups.kept", 20 when unset or unusable).
FileStatus storeStartupCopy(const QString& dir, const QDateTime& now, QString* made = nullptr);
// How many copies the preferences of dir keep.
int copiesKept(const QString& dir);

// Puts a copy back as "vorantix.dat": first the current claim file is kept
// as one more copy (unless it equals the newest), then the three index files
// are deleted and the chosen copy is copied over the claim file.  The caller
// rebuilds the indexes.  *claimsRestored tells whether "vorantix.dat" now
// holds the copy; when false the claim file is as it was.
FileStatus restoreSavedCopy(const QString& dir, const QString& name, const QDateTime& now, int kept,
                            bool* claimsRestored = nullptr);

} // namespace vx::backups
