/*
 * Holds a data directory through two descriptors: a flock on the directory, which decides who owns
 * it, and an open lock file inside it. acquire() stores the two only once both are obtained, so a
 * failed attempt leaves nothing held; release(), which the destructor runs, gives them up in
 * reverse order.
 */
#include "store/data_dir_lock.h"

#include "platform/file_ops.h"
#include "store/records.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx {

namespace {
int openDir(const QString& dir) {
    return ::open(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

DataDirLock::DataDirLock(const QString& dir)
    : dir_(dir), path_(dataPath(dir, QString::fromLatin1(files::Lock))) {}

DataDirLock::~DataDirLock() {
    release();
}

void DataDirLock::release() {
    // The name is unlinked while the flock is still held, so it cannot be one that the next holder
    // has just created.
    if (fileFd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fileFd_);
        fileFd_ = -1;
    }
    if (dirFd_ >= 0) {
        ::flock(dirFd_, LOCK_UN);
        ::close(dirFd_);
        dirFd_ = -1;
    }
}

bool DataDirLock::acquire() {
    failure_ = FileStatus::success();
    if (dirFd_ >= 0)
        return true;
    const int dirFd = openDir(dir_);
    if (dirFd < 0) {
        failure_ = FileStatus::fromErrno(dir_, errno);
        return false;
    }
    if (::flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        // close() may change errno, so it is saved first.
        const int err = errno;
        ::close(dirFd);
        if (err != EWOULDBLOCK)
            failure_ = FileStatus::fromErrno(dir_, err);
        return false;
    }
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure_ = FileStatus::fromErrno(QString::fromLatin1(files::Lock), errno);
        ::close(dirFd);
        return false;
    }
    dirFd_ = dirFd;
    fileFd_ = fd;
    return true;
}

bool DataDirLock::heldByOther(const QString& dir) {
    const int fd = openDir(dir);
    if (fd < 0)
        return false;
    // A shared request fails against the exclusive lock of acquire(), but not against another
    // probe like this one.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

} // namespace vx
