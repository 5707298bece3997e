#pragma once
// One program at a time per data directory: a second copy would append
// claims under the same record numbers.  The lock is an advisory lock on the
// data directory itself, which no one can delete from under the running
// copy, and which the system releases when the holder ends, so a lock left
// by a crashed run is taken over by the next start.  The holder also keeps
// "vorantix.lock" in the folder while it runs: creating it proves the folder
// can be written, so a read-only folder is told apart from a busy one.

#include "platform/file_ops.h"

#include <QString>

namespace vx {

class DataDirLock {
  public:
    explicit DataDirLock(const QString& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // True when this process now holds the directory.
    bool acquire();
    bool held() const { return dirFd_ >= 0; }
    // Why the last acquire() failed when the folder could not be used at all
    // (a read-only folder, say); a success when another copy holds it.
    const FileStatus& failure() const { return failure_; }
    // True when another process holds the directory (tested without taking it).
    static bool heldByOther(const QString& dir);

  private:
    void release();

    QString dir_;
    QString path_;
    int dirFd_ = -1;
    int fileFd_ = -1;
    FileStatus failure_;
};

} // namespace vx
