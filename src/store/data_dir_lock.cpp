#include "store/data_dir_lock.h"

#include "platform/file_ops.h"
#include "store/records.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx {

DataDirLock::DataDirLock(const QString& dir) : path_(dataPath(dir, QString::fromLatin1(files::Lock))) {}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

bool DataDirLock::acquire() {
    if (fd_ >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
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
