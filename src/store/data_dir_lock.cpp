#include "store/data_dir_lock.h"

#include "platform/file_ops.h"
#include "store/records.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

DataDirLock::DataDirLock(const QString& dir)
    : path_(dataPath(dir, QString::fromLatin1(files::Lock))) {}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

bool DataDirLock::acquire() {
    failure_ = FileStatus::success();
    if (fd_ >= 0)
        return true;
    const QByteArray path = QFile::encodeName(path_);
    // The holder deletes the file before it lets go of the lock, so a lock
    // taken on a file that has meanwhile been deleted or replaced is a lock
    // on nothing: take it again on the file that is there now.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            failure_ = FileStatus::fromErrno(QString::fromLatin1(files::Lock), errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err != EWOULDBLOCK)
                failure_ = FileStatus::fromErrno(QString::fromLatin1(files::Lock), err);
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool DataDirLock::heldByOther(const QString& dir) {
    const QString path = dataPath(dir, QString::fromLatin1(files::Lock));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

} // namespace vx
