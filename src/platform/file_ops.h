#pragma once
// File operations of the data directory.  Every operation reports failure
// (the file's name and the system's reason) instead of ignoring it.  Whole
// files are replaced by writing a scratch file from empty, flushing it and
// renaming it over the target, so a target is never missing or half written.
//
// Files are created readable and writable by their owner only: the data
// files hold a family's medical and personal data.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace vx {

// The outcome of a file operation.  A failure names the file the user knows
// and the system's reason, ready for the "FILE ERROR" message; where the
// failing step was on a scratch file, the detail names it.  It keeps the
// system's error code beside the text: success is told by the code alone,
// so a failure whose text is empty still reads as a failure.  A result that
// is dropped unread is a compile error.
struct [[nodiscard]] FileStatus {
    // The code of a failure the program found itself (a record beyond the
    // end, a wrong length), not reported by a system call.
    static constexpr int NotSystemError = -1;

    QString fileName;
    QString reason;
    QString detail;
    // 0 for success; the errno of the failed system call; or NotSystemError.
    int error = 0;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // "<file>: <reason>", then " (<detail>)" when there is one.
    QString message() const;

    static FileStatus success() { return {}; }
    static FileStatus failure(const QString& file, const QString& why) {
        return {file, why, {}, NotSystemError};
    }
    // A failed system call; an err of 0 (a call that failed without saying
    // why) is still a failure.
    static FileStatus fromErrno(const QString& file, int err);
};

// The directory a file name belongs to, joined as dir + "/" + name.
QString dataPath(const QString& dir, const QString& name);

namespace fileops {

// True when a file of that name exists (FileExists).  An empty name, a
// missing directory or a failing look-up give false.
bool exists(const QString& path);

// The whole file.  A missing file reads as empty and sets *existed to false.
FileStatus readAll(const QString& path, QByteArray& out, bool* existed = nullptr);

// Up to `length` bytes from a byte offset; fewer at the end of the file, none
// when the file does not exist.
FileStatus readAt(const QString& path, qint64 offset, qint64 length, QByteArray& out);

// Size of the file in bytes; a missing file has size 0.
FileStatus size(const QString& path, qint64& out);

// Creates the file empty when it does not exist; an existing one is kept.
// A failed flush of the folder takes the new file away again.
FileStatus ensureExists(const QString& path);

// Writes bytes at a byte offset of the file (created when missing) and
// flushes them to disk.  A file that is a symbolic link is not written
// through (the failure says so).
FileStatus writeAt(const QString& path, qint64 offset, QByteArrayView data);

// Cuts the file back to `length` bytes and flushes it; used to take back an
// append.  A link is not followed.
FileStatus truncate(const QString& path, qint64 length);

// Replaces the whole content of target: the scratch file is written from
// empty, flushed, renamed over target in one step, and the directory is
// flushed.  On failure the target is untouched and the scratch file removed;
// a failed flush of the folder after the rename is a failure too, and puts
// the old file back (except where the file system has no hard links, FAT:
// then the new file stays, and the failure's detail says it may not be on
// disk).
// Whatever has the scratch file's name beforehand (a file left by a killed
// run, a planted link) is removed first and never written through: the
// scratch file is created anew, and creation fails rather than follow a
// link.  A failure names the target, with the scratch file as its detail.
FileStatus replace(const QString& target, const QString& scratch, QByteArrayView content);

// Whether two files hold the same bytes, compared a piece at a time; a
// missing file holds none.  A failure names the file that could not be read.
FileStatus sameContent(const QString& a, const QString& b, bool& same);

// Copies source to target through the scratch file (see replace).
FileStatus copy(const QString& source, const QString& target, const QString& scratch);

// Makes target a second name of source's file (a hard link, renamed over
// target from the scratch name as in replace, the file flushed first and
// the folder after), where the file system allows it and source is a plain
// owner-only file; otherwise copies as copy() does.  The two names then
// share one file: only for a source that is never written in place again,
// because it is replaced whole (a new file renamed over it).  A missing
// source is a failure naming it, and target is left alone.
FileStatus linkOrCopy(const QString& source, const QString& target, const QString& scratch);

// Creates the folder, owner-only, when it does not exist.  Something else of
// that name (a file, a link) is an error.  A failed flush of the folder it is
// in takes the new folder away again.
FileStatus makeDir(const QString& path);

// Deletes the file and flushes its folder; a file that does not exist is not
// an error.
FileStatus remove(const QString& path);

// Files the user asked for (an export, a PDF printed to a file) go wherever
// the user chose, beside files of theirs.  Each is written through a scratch
// file of its own name in the target's folder, one that no file there has
// (".<name>.<random>.part"), so nothing of the user's is removed to make
// room for it.  The target is replaced only by the whole file, and a failure
// leaves it as it was: that holds for a failed flush of the folder after the
// rename too, which puts the earlier file back (or takes a new one away
// again) and names the folder in the failure's detail.  The file holds the family's medical data: a
// new one is readable by its owner only; one that replaces a file keeps the permissions the owner
// gave that file.
//
// Writes content as the file at target.
FileStatus writeUserFile(const QString& target, QByteArrayView content);
// Copies source (a document kept in the data folder, say) as the file at
// target, the same way.
FileStatus copyUserFile(const QString& source, const QString& target);
// For a writer that fills the file itself (Qt's PDF writer): creates an
// empty owner-only scratch file beside target and sets `scratch` to its
// name.
FileStatus createScratchBeside(const QString& target, QString& scratch);
// Takes the filled scratch file as the file at target: it gets the
// permissions above, is flushed and renamed over target, and the folder is
// flushed.
// On failure target is untouched and the scratch file removed.  A failure
// names the target, with the scratch file as its detail.
FileStatus commitScratch(const QString& scratch, const QString& target);

// Copies source (a link is followed to the file it names) into a new scratch
// file a piece at a time, never through whatever held the scratch name
// before, and flushes and closes it.  Each piece read is handed to `piece`
// before it is written: an empty answer goes on, any other text stops the
// copy with that text as the failure's reason (naming source).  A source
// that is not a plain file, is longer than maxBytes, or changes size while
// it is read is refused.  On any failure the scratch file is gone.
// *copied: the bytes copied.
FileStatus copyToScratch(const QString& source, const QString& scratch, qint64 maxBytes,
                         const std::function<QString(QByteArrayView)>& piece, qint64* copied);

// Renames a flushed scratch file to target in one step and flushes target's
// folder.  On failure the scratch file is removed and target is as it was:
// a failed flush of the folder puts the file it replaced back, or takes a
// new one away again, and the failure's detail names the folder.
FileStatus renameScratch(const QString& scratch, const QString& target);

// A write past the process's file-size limit kills the process (SIGXFSZ)
// unless the signal is ignored; ignored, the write fails with EFBIG ("File
// too large") and is reported like a full disk.  Called once at start.
void ignoreFileSizeSignal();

} // namespace fileops

// Fault injection for tests: the Nth file-system call from now on (counted
// from 1) fails with the given errno, and with fromThenOn every later call
// fails too.  Each system call a file operation makes (open, read, write,
// flush, rename, unlink, stat, the flush of a folder) counts as one call.
namespace faults {
void failCall(int n, int err, bool fromThenOn = false);
// The Nth flush of a folder from now on (after a rename, a new file or a
// deleted one) fails with the given errno.
void failDirectorySync(int n, int err);
void reset();
// Calls made since the last reset or failCall.
int callsMade();
// Counts one system call of a layer outside this file (the details
// database's); returns the errno to fail it with, or 0.
int nextCall();
} // namespace faults

} // namespace vx
