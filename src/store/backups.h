#pragma once
// Dated copies of the claim file in the "backups" folder of the data
// directory, so that a mistake noticed days later can still be undone.
//
// At each start, when "vorantix.dat" differs from the copy made most
// recently, a copy is stored (scratch, flush, rename, owner-only) under a name that
// gives its date and time, "vorantix-2026-12-22-091503.dat"; the N made
// most recently are kept and older ones deleted.  Files of other names in the folder are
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

// One file of the folder as listed: its name, size in bytes and the local
// time it was last changed.
struct FolderEntry {
    QString name;
    qint64 size = 0;
    QDateTime modified;
};

struct SavedCopy {
    QString name;       // file name inside the folder
    QDateTime when;     // local date and time its name gives
    QDateTime modified; // local time the file was last changed
    qint64 size = 0;    // bytes
    int claimCount = 0; // whole claims it holds, as the program would read them
    // Its size is not a whole number of claims, or more claims than record
    // numbers can count: it is not what VORANTIX wrote, and is not put back.
    bool damaged = false;
};

// The name of a copy made at a local time, to the second; when that name is
// taken, "-2", "-3", ... are added before ".dat".
QString copyName(const QDateTime& when, const QStringList& taken = {});
// The time a copy's name gives, or nothing for a name that is not a copy's.
std::optional<QDateTime> copyTime(const QString& name);

// The copies of a folder listing, newest first by their names; other files
// are left out.
std::vector<SavedCopy> savedCopies(const QList<FolderEntry>& folder);

// When a copy was made, as far as can be told at `now`: the time its name
// gives; where that lies after now (the clock was set back, or was wrong
// when the copy was made), the time the file was last changed; nothing when
// that lies after now too.
std::optional<QDateTime> madeAt(const SavedCopy& copy, const QDateTime& now);
// The copies in the order they were made, the most recent first: those
// whose time can be told by it, then the others by their names.
std::vector<SavedCopy> inOrderMade(const std::vector<SavedCopy>& copies, const QDateTime& now);

// The copies to delete so that the `kept` made most recently remain (the
// oldest first).  The copies named in `keep` (the copies made in this run,
// the one chosen to restore) are never among them, and count among the
// kept.  Without a number to keep nothing is deleted.
QStringList copiesToPrune(const std::vector<SavedCopy>& copies, std::optional<int> kept,
                          const QDateTime& now, const QStringList& keep = {});
// "12/22/2026  09:15:03"-style text of a copy's time for the lists.
QString displayTime(const QDateTime& when);
// A copy's line in the restore window: its time and number of claims,
// "12/22/2026  09:15:03    42 claims", or its time and "damaged".
QString listText(const SavedCopy& copy);
// Why a damaged copy is not restored, for its line and for the refusal:
// "1099 bytes, not a whole number of claims".
QString damageText(const SavedCopy& copy);

// ---- file work in a data directory ----

// The claims' details as they were when the copy `name` was made
// ("vorantix-...db" beside "vorantix-...dat"); the file may not exist.
QString detailsCopyPath(const QString& dir, const QString& name);

// The copies of dir's folder, newest first; a missing folder has none.  A
// file named "backups" where the folder belongs is a failure that says so.
FileStatus listSavedCopies(const QString& dir, std::vector<SavedCopy>& out);

// Stores a copy of "vorantix.dat" when it differs from the copy made most
// recently (or there is none), then deletes the oldest copies beyond `kept`
// (none without a number), never the new copy or one named in `keep`.
// Without a claim file nothing is stored.  *made receives the new copy's
// name, or stays empty.
FileStatus storeDatedCopy(const QString& dir, const QDateTime& now, std::optional<int> kept,
                          QString* made = nullptr, const QStringList& keep = {});

// How many copies the preferences keep ("backups.kept"): 20 when the file
// or the key is missing.  When the file cannot be read or the value cannot
// be used there is no number, and `problem` says why, naming the file and
// the key: no copy is deleted then.
struct KeptCopies {
    std::optional<int> count;
    QString problem;
};
KeptCopies copiesKept(const QString& dir);

// The start-up step: storeDatedCopy with the number of copies kept by the
// preferences; *keptProblem receives the problem of that number, if any.
FileStatus storeStartupCopy(const QString& dir, const QDateTime& now, QString* made = nullptr,
                            QString* keptProblem = nullptr);

// Puts a copy back as "vorantix.dat".  First the claim file as it is now is
// kept as a saved copy (unless the copy made most recently holds it
// already); when that fails nothing is restored.  Then the three index files
// are deleted and the chosen copy is copied over the claim file; the caller
// rebuilds the indexes.  Last the oldest copies beyond `kept` are deleted,
// never the chosen one, the one holding the claims of before, or one named
// in `keep`.  A damaged copy is not restored.
struct RestoreOutcome {
    FileStatus status;           // the first failure, or success
    bool keepFailed = false;     // keeping the claims of before failed: nothing restored
    bool claimsRestored = false; // "vorantix.dat" holds the chosen copy
    QString keptIn;              // the copy holding the claims of before
    QString made;                // the copy made for them; empty when one held them
};
RestoreOutcome restoreSavedCopy(const QString& dir, const QString& name, const QDateTime& now,
                                std::optional<int> kept, const QStringList& keep = {});

} // namespace vx::backups
