#include "platform/file_ops.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vx {

QString FileStatus::message() const {
    const QString text = QStringLiteral("%1: %2").arg(fileName, reason);
    return detail.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, detail);
}

FileStatus FileStatus::fromErrno(const QString& file, int err) {
    if (err == 0)
        return failure(file, QStringLiteral("unknown system error"));
    return {file, QString::fromLocal8Bit(std::strerror(err)), {}, err};
}

QString dataPath(const QString& dir, const QString& name) {
    if (dir.isEmpty())
        return name;
    return dir + QLatin1Char('/') + name;
}

namespace faults {
namespace {
int callCounter = 0;
int failAt = 0;
int failErrno = 0;
bool failOnwards = false;
int syncCounter = 0;
int syncFailAt = 0;
int syncErrno = 0;
} // namespace

void failCall(int n, int err, bool fromThenOn) {
    callCounter = 0;
    failAt = n;
    failErrno = err;
    failOnwards = fromThenOn;
}

void failDirectorySync(int n, int err) {
    syncCounter = 0;
    syncFailAt = n;
    syncErrno = err;
}

void reset() {
    callCounter = 0;
    failAt = 0;
    failErrno = 0;
    failOnwards = false;
    syncCounter = 0;
    syncFailAt = 0;
    syncErrno = 0;
}

int callsMade() {
    return callCounter;
}

// Counts one system call; returns the errno to fail it with, or 0.
int nextCall() {
    ++callCounter;
    if (failAt <= 0)
        return 0;
    if (callCounter == failAt || (failOnwards && callCounter > failAt))
        return failErrno;
    return 0;
}

// Counts one flush of a folder; returns the errno to fail it with, or 0.
int nextDirectorySync() {
    ++syncCounter;
    return syncFailAt > 0 && syncCounter == syncFailAt ? syncErrno : 0;
}
} // namespace faults

namespace fileops {
namespace {

QString baseName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString dirOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
}

FileStatus fail(const QString& path, int err) {
    return FileStatus::fromErrno(baseName(path), err);
}

// A failure of a step on the scratch file of target.
FileStatus failScratch(const QString& target, const QString& scratch, int err) {
    FileStatus st = fail(target, err);
    st.detail = QStringLiteral("scratch file %1").arg(baseName(scratch));
    return st;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Each wrapper counts as one call for fault injection.
int sysOpen(const QString& path, int flags, int* err) {
    if (int e = faults::nextCall()) {
        *err = e;
        return -1;
    }
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        *err = errno;
    return fd;
}

// The write loop of sysWriteAll, for a caller that has counted the call.
bool writeAll(int fd, const char* data, qint64 len, qint64 offset, int* err) {
    while (len > 0) {
        const ssize_t n = offset >= 0 ? ::pwrite(fd, data, size_t(len), off_t(offset))
                                      : ::write(fd, data, size_t(len));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = EIO;
            return false;
        }
        data += n;
        len -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

bool sysWriteAll(int fd, const char* data, qint64 len, qint64 offset, int* err) {
    if (int e = faults::nextCall()) {
        *err = e;
        return false;
    }
    return writeAll(fd, data, len, offset, err);
}

bool sysSync(int fd, int* err) {
    if (int e = faults::nextCall()) {
        *err = e;
        return false;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        *err = errno;
        return false;
    }
    return true;
}

bool sysClose(int fd, int* err) {
    const int e = faults::nextCall();
    const int r = ::close(fd);
    if (e) {
        *err = e;
        return false;
    }
    if (r != 0 && errno != EINTR) {
        *err = errno;
        return false;
    }
    return true;
}

// Flushes the folder of path, so that a rename, a new file or a deleted one
// in it is on disk; 0 when that worked, else the errno.  A file system that
// cannot flush a folder (EINVAL) has nothing to flush.
int syncDir(const QString& path) {
    if (int e = faults::nextCall())
        return e;
    if (int e = faults::nextDirectorySync())
        return e;
    const int fd = ::open(native(dirOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EINVAL)
            err = errno;
        break;
    }
    ::close(fd);
    return err;
}

// A failed flush of the folder after a file was added, renamed or deleted
// in it: the change may not be on disk, so the write failed.
FileStatus failSync(const QString& path, int err) {
    FileStatus st = fail(path, err);
    st.detail = QStringLiteral("its folder could not be flushed to disk");
    return st;
}

// A name beside target that no file has now.
QString scratchNameBeside(const QString& target) {
    const QString dir = dirOf(target);
    QString scratch;
    do {
        scratch = QStringLiteral("%1/.%2.%3.part")
                      .arg(dir, baseName(target))
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (exists(scratch));
    return scratch;
}

// Where the file being replaced is kept while its replacement is not yet
// known to be on disk.
enum class SecondName {
    // The scratch name and ".old", in the data folder: a file of that name
    // is a leftover of a killed run and is removed first.
    BesideScratch,
    // A name beside target that no file has (".<name>.<random>.part"), in a
    // folder of the user's or among the documents: nothing there is removed
    // to make room for it, and the failure names the folder.
    Fresh,
};

// The last step of every write through a scratch file: the flushed scratch
// file is renamed over target and the folder flushed.  Until the flush has
// worked, the file being replaced stays reachable under a second name, so
// that a failed flush puts it back (and a new file is taken away again) and
// the failure leaves target as it was: a second try is then a plain repeat.
// Where the file system has no second names (FAT) the new file stays in
// place, and the failure says that it may not be on disk.
FileStatus renameIntoPlace(const QString& target, const QString& scratch,
                           SecondName how = SecondName::BesideScratch) {
    const QByteArray from = native(scratch);
    const QByteArray to = native(target);
    QByteArray old;
    bool kept = false;
    bool targetWasMissing = false;
    if (how == SecondName::BesideScratch) {
        old = from + ".old";
        // A file of that name left by a killed run is the old content of
        // some earlier replace: it goes, never followed (unlink takes a link
        // itself).
        if (::unlink(old.constData()) != 0 && errno != ENOENT) {
            const int e = errno;
            ::unlink(from.constData());
            return failScratch(target, scratch, e);
        }
        kept = ::link(to.constData(), old.constData()) == 0;
        targetWasMissing = !kept && errno == ENOENT;
    } else {
        // link never replaces a file: should another take the name first,
        // a new name is tried.
        for (int tries = 0; tries < 8 && !kept; ++tries) {
            old = native(scratchNameBeside(target));
            kept = ::link(to.constData(), old.constData()) == 0;
            if (!kept && errno != EEXIST) {
                targetWasMissing = errno == ENOENT;
                break;
            }
        }
    }
    const auto dropKept = [&] {
        if (kept)
            ::unlink(old.constData());
    };
    if (int e = faults::nextCall()) {
        ::unlink(from.constData());
        dropKept();
        return fail(target, e);
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        const int e = errno;
        ::unlink(from.constData());
        dropKept();
        return fail(target, e);
    }
    if (const int e = syncDir(target)) {
        FileStatus st = failSync(target, e);
        const QString folder = how == SecondName::Fresh
                                   ? QStringLiteral("its folder %1").arg(dirOf(target))
                                   : QStringLiteral("its folder");
        st.detail = QStringLiteral("%1 could not be flushed to disk").arg(folder);
        if (kept && ::rename(old.constData(), to.constData()) == 0) {
            kept = false;
            st.detail += QStringLiteral("; the file is as it was");
        } else if (!kept && targetWasMissing && ::unlink(to.constData()) == 0) {
            st.detail += how == SecondName::Fresh ? QStringLiteral("; nothing was written")
                                                  : QStringLiteral("; the file is as it was");
        } else if (how == SecondName::Fresh) {
            st.detail += QStringLiteral("; the new file is in place but may not be on disk");
        }
        dropKept();
        return st;
    }
    dropKept();
    return FileStatus::success();
}

} // namespace

bool exists(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileStatus size(const QString& path, qint64& out) {
    out = 0;
    if (int e = faults::nextCall())
        return fail(path, e);
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return FileStatus::success();
        return fail(path, errno);
    }
    out = qint64(st.st_size);
    return FileStatus::success();
}

FileStatus readAll(const QString& path, QByteArray& out, bool* existed) {
    out.clear();
    if (existed)
        *existed = false;
    int err = 0;
    const int fd = sysOpen(path, O_RDONLY, &err);
    if (fd < 0) {
        if (err == ENOENT)
            return FileStatus::success();
        return fail(path, err);
    }
    if (existed)
        *existed = true;
    if (int e = faults::nextCall()) {
        ::close(fd);
        return fail(path, e);
    }
    // The bytes are read straight into the array, sized to the file; a file
    // that has grown meanwhile is read to its end all the same, one that has
    // shrunk gives what it holds.
    struct stat st;
    qsizetype room = 1 << 16;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        room = qsizetype(st.st_size);
    qsizetype got = 0;
    out.resize(room);
    char more[1 << 16];
    for (;;) {
        // Once the array is full the end of the file is expected: the next
        // read goes to a small buffer, so the array is not enlarged for it.
        const bool intoOut = got < out.size();
        const ssize_t n = intoOut ? ::read(fd, out.data() + got, size_t(out.size() - got))
                                  : ::read(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            out.clear();
            return fail(path, e);
        }
        if (n == 0)
            break;
        if (!intoOut)
            out.append(more, qsizetype(n));
        got += qsizetype(n);
    }
    out.resize(got);
    ::close(fd);
    return FileStatus::success();
}

FileStatus sameContent(const QString& a, const QString& b, bool& same) {
    same = false;
    int err = 0;
    const int fa = sysOpen(a, O_RDONLY, &err);
    if (fa < 0 && err != ENOENT)
        return fail(a, err);
    const int fb = sysOpen(b, O_RDONLY, &err);
    if (fb < 0 && err != ENOENT) {
        if (fa >= 0)
            ::close(fa);
        return fail(b, err);
    }
    auto done = [&](FileStatus st) {
        if (fa >= 0)
            ::close(fa);
        if (fb >= 0)
            ::close(fb);
        return st;
    };
    if (int e = faults::nextCall())
        return done(fail(a, e));
    // Up to `size` bytes, fewer only at the end of the file; 0 for a
    // missing one, -1 (errno set) on failure.
    auto fill = [](int fd, char* buf, size_t size) -> ssize_t {
        if (fd < 0)
            return 0;
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buf + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += size_t(n);
        }
        return ssize_t(got);
    };
    constexpr size_t Piece = 1 << 16;
    std::vector<char> bufA(Piece), bufB(Piece);
    for (;;) {
        const ssize_t na = fill(fa, bufA.data(), Piece);
        if (na < 0)
            return done(fail(a, errno));
        const ssize_t nb = fill(fb, bufB.data(), Piece);
        if (nb < 0)
            return done(fail(b, errno));
        if (na != nb || std::memcmp(bufA.data(), bufB.data(), size_t(na)) != 0)
            return done(FileStatus::success());
        if (na < ssize_t(Piece)) {
            same = true;
            return done(FileStatus::success());
        }
    }
}

FileStatus readAt(const QString& path, qint64 offset, qint64 length, QByteArray& out) {
    out.clear();
    int err = 0;
    const int fd = sysOpen(path, O_RDONLY, &err);
    if (fd < 0) {
        if (err == ENOENT)
            return FileStatus::success();
        return fail(path, err);
    }
    if (int e = faults::nextCall()) {
        ::close(fd);
        return fail(path, e);
    }
    out.resize(qsizetype(length));
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, out.data() + got, size_t(length - got), off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            out.clear();
            return fail(path, e);
        }
        if (n == 0)
            break;
        got += n;
    }
    out.resize(qsizetype(got));
    ::close(fd);
    return FileStatus::success();
}

FileStatus ensureExists(const QString& path) {
    if (exists(path))
        return FileStatus::success();
    int err = 0;
    const int fd = sysOpen(path, O_WRONLY | O_CREAT, &err);
    if (fd < 0)
        return fail(path, err);
    if (!sysClose(fd, &err))
        return fail(path, err);
    // Not known to be on disk: the new file goes again, so the folder is as
    // it was.
    if (const int e = syncDir(path)) {
        ::unlink(native(path).constData());
        return failSync(path, e);
    }
    return FileStatus::success();
}

FileStatus writeAt(const QString& path, qint64 offset, QByteArrayView data) {
    // A write that fails part-way (a full disk takes what fits) must not
    // leave a record half added: the file goes back to its old length, and a
    // file this call created goes away again.  Bytes overwritten in place
    // cannot be taken back; callers overwrite whole records only.
    struct stat before;
    const bool existed = ::stat(native(path).constData(), &before) == 0;
    const qint64 oldSize = existed ? qint64(before.st_size) : 0;
    auto undo = [&] {
        if (!existed)
            ::unlink(native(path).constData());
        else if (offset + data.size() > oldSize &&
                 ::truncate(native(path).constData(), off_t(oldSize)) != 0)
            return; // nothing more can be done; readers ignore a partial record
    };
    int err = 0;
    const int fd = sysOpen(path, O_WRONLY | O_CREAT | O_NOFOLLOW, &err);
    if (fd < 0)
        return fail(path, err);
    if (!sysWriteAll(fd, data.data(), data.size(), offset, &err) || !sysSync(fd, &err)) {
        ::close(fd);
        undo();
        return fail(path, err);
    }
    if (!sysClose(fd, &err)) {
        undo();
        return fail(path, err);
    }
    return FileStatus::success();
}

FileStatus truncate(const QString& path, qint64 length) {
    int err = 0;
    const int fd = sysOpen(path, O_WRONLY | O_NOFOLLOW, &err);
    if (fd < 0)
        return fail(path, err);
    if (int e = faults::nextCall()) {
        ::close(fd);
        return fail(path, e);
    }
    if (::ftruncate(fd, off_t(length)) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(path, e);
    }
    if (!sysSync(fd, &err)) {
        ::close(fd);
        return fail(path, err);
    }
    if (!sysClose(fd, &err))
        return fail(path, err);
    return FileStatus::success();
}

FileStatus replace(const QString& target, const QString& scratch, QByteArrayView content) {
    const QByteArray scratchName = native(scratch);
    // Whatever holds the scratch name now is not this call's: unlink removes
    // a link itself, never what it points to.  Should anything take the name
    // again before the create, the create fails instead of following it.
    if (::unlink(scratchName.constData()) != 0 && errno != ENOENT)
        return failScratch(target, scratch, errno);
    int err = 0;
    const int fd = sysOpen(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &err);
    if (fd < 0)
        return failScratch(target, scratch, err);
    if (!sysWriteAll(fd, content.data(), content.size(), -1, &err) || !sysSync(fd, &err)) {
        ::close(fd);
        ::unlink(scratchName.constData());
        return failScratch(target, scratch, err);
    }
    if (!sysClose(fd, &err)) {
        ::unlink(scratchName.constData());
        return failScratch(target, scratch, err);
    }
    return renameIntoPlace(target, scratch);
}

FileStatus copy(const QString& source, const QString& target, const QString& scratch) {
    // The bytes go from file to file inside the kernel (copy_file_range,
    // which shares the blocks where the file system can), never through a
    // buffer of the whole file; where the kernel cannot copy between these
    // two files, a read and write loop of small chunks does the same.
    int err = 0;
    const int in = sysOpen(source, O_RDONLY, &err);
    if (in < 0)
        return fail(source, err);
    // As in replace: whatever holds the scratch name is removed, never
    // followed, and the create fails should the name be taken again.
    if (::unlink(native(scratch).constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        ::close(in);
        return failScratch(target, scratch, e);
    }
    const int out = sysOpen(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &err);
    if (out < 0) {
        ::close(in);
        return failScratch(target, scratch, err);
    }
    auto giveUp = [&](const QString& file, int e) {
        ::close(in);
        ::close(out);
        ::unlink(native(scratch).constData());
        return file == scratch ? failScratch(target, scratch, e) : fail(file, e);
    };
    bool inKernel = true;
    for (;;) {
        if (int e = faults::nextCall())
            return giveUp(scratch, e);
        ssize_t n = -1;
        if (inKernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EINVAL || errno == EBADF)) {
                // Nothing has been copied by a call that fails this way; the
                // loop below starts from the same offsets.
                inKernel = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return giveUp(scratch, errno);
        } else {
            char buf[1 << 16];
            n = ::read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return giveUp(source, errno);
            if (n > 0 && !writeAll(out, buf, n, -1, &err))
                return giveUp(scratch, err);
        }
        if (n == 0)
            break;
    }
    ::close(in);
    if (!sysSync(out, &err)) {
        ::close(out);
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    if (!sysClose(out, &err)) {
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    return renameIntoPlace(target, scratch);
}

FileStatus linkOrCopy(const QString& source, const QString& target, const QString& scratch) {
    const QByteArray from = native(source);
    const QByteArray temp = native(scratch);
    if (int e = faults::nextCall())
        return fail(source, e);
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return fail(source, errno);
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0)
        return copy(source, target, scratch);
    // The file's bytes are on disk before a second name is given to them,
    // as a copy's would be.
    int err = 0;
    const int fd = sysOpen(source, O_RDONLY | O_NOFOLLOW, &err);
    if (fd < 0)
        return fail(source, err);
    if (!sysSync(fd, &err)) {
        ::close(fd);
        return fail(source, err);
    }
    ::close(fd);
    // As in replace: the second name is made as the scratch file (whatever
    // had that name goes, never followed) and renamed over target.
    if (::unlink(temp.constData()) != 0 && errno != ENOENT)
        return failScratch(target, scratch, errno);
    if (int e = faults::nextCall())
        return failScratch(target, scratch, e);
    if (::link(from.constData(), temp.constData()) != 0) {
        const int e = errno;
        // File systems without hard links (FAT, some network shares).
        if (e == EXDEV || e == EPERM || e == EMLINK || e == EOPNOTSUPP || e == ENOSYS)
            return copy(source, target, scratch);
        return failScratch(target, scratch, e);
    }
    return renameIntoPlace(target, scratch);
}

namespace {
// The permissions a file the user asked for gets: those of the file it
// replaces, which its owner may have set; owner-only for a new one.
mode_t userFileMode(const QString& target) {
    struct stat st;
    if (::stat(native(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0600;
}

// The end of a scratch file open as fd: permissions, flush, close, rename
// over target, folder flush.  On failure the scratch file is removed.
FileStatus finishScratch(int fd, const QString& scratch, const QString& target) {
    const QByteArray scratchName = native(scratch);
    auto giveUp = [&](int e) {
        ::unlink(scratchName.constData());
        return failScratch(target, scratch, e);
    };
    int err = 0;
    if (int e = faults::nextCall()) {
        ::close(fd);
        return giveUp(e);
    }
    if (::fchmod(fd, userFileMode(target)) != 0) {
        const int e = errno;
        ::close(fd);
        return giveUp(e);
    }
    if (!sysSync(fd, &err)) {
        ::close(fd);
        return giveUp(err);
    }
    if (!sysClose(fd, &err))
        return giveUp(err);
    return renameIntoPlace(target, scratch, SecondName::Fresh);
}
} // namespace

FileStatus writeUserFile(const QString& target, QByteArrayView content) {
    QString scratch;
    FileStatus st = createScratchBeside(target, scratch);
    if (!st)
        return st;
    int err = 0;
    const int fd = sysOpen(scratch, O_WRONLY | O_NOFOLLOW, &err);
    if (fd < 0 || !sysWriteAll(fd, content.data(), content.size(), -1, &err)) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    return finishScratch(fd, scratch, target);
}

FileStatus copyUserFile(const QString& source, const QString& target) {
    int err = 0;
    const int in = sysOpen(source, O_RDONLY, &err);
    if (in < 0)
        return fail(source, err);
    QString scratch;
    if (FileStatus st = createScratchBeside(target, scratch); !st) {
        ::close(in);
        return st;
    }
    const int out = sysOpen(scratch, O_WRONLY | O_NOFOLLOW, &err);
    if (out < 0) {
        ::close(in);
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    auto giveUp = [&](FileStatus st) {
        ::close(in);
        ::close(out);
        ::unlink(native(scratch).constData());
        return st;
    };
    char buf[1 << 16];
    for (;;) {
        if (int e = faults::nextCall())
            return giveUp(fail(source, e));
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return giveUp(fail(source, errno));
        if (n == 0)
            break;
        if (!writeAll(out, buf, n, -1, &err))
            return giveUp(failScratch(target, scratch, err));
    }
    ::close(in);
    return finishScratch(out, scratch, target);
}

FileStatus createScratchBeside(const QString& target, QString& scratch) {
    scratch = scratchNameBeside(target);
    int err = 0;
    const int fd = sysOpen(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &err);
    if (fd < 0)
        return failScratch(target, scratch, err);
    if (!sysClose(fd, &err)) {
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    return FileStatus::success();
}

FileStatus commitScratch(const QString& scratch, const QString& target) {
    int err = 0;
    const int fd = sysOpen(scratch, O_WRONLY | O_NOFOLLOW, &err);
    if (fd < 0) {
        ::unlink(native(scratch).constData());
        return failScratch(target, scratch, err);
    }
    return finishScratch(fd, scratch, target);
}

FileStatus copyToScratch(const QString& source, const QString& scratch, qint64 maxBytes,
                         const std::function<QString(QByteArrayView)>& piece, qint64* copied) {
    if (copied)
        *copied = 0;
    int err = 0;
    const int in = sysOpen(source, O_RDONLY, &err);
    if (in < 0)
        return fail(source, err);
    struct stat before;
    if (::fstat(in, &before) != 0) {
        const int e = errno;
        ::close(in);
        return fail(source, e);
    }
    if (!S_ISREG(before.st_mode)) {
        ::close(in);
        return FileStatus::failure(baseName(source), QStringLiteral("not a plain file"));
    }
    if (before.st_size > maxBytes) {
        ::close(in);
        return FileStatus::failure(baseName(source),
                                   QStringLiteral("larger than %1 MiB").arg(maxBytes >> 20));
    }
    if (::unlink(native(scratch).constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        ::close(in);
        return fail(scratch, e);
    }
    const int out = sysOpen(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &err);
    if (out < 0) {
        ::close(in);
        return fail(scratch, err);
    }
    auto giveUp = [&](FileStatus st) {
        ::close(in);
        ::close(out);
        ::unlink(native(scratch).constData());
        return st;
    };
    qint64 total = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (int e = faults::nextCall())
            return giveUp(fail(source, e));
        const ssize_t n = ::read(in, buf.data(), size_t(buf.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return giveUp(fail(source, errno));
        if (n == 0)
            break;
        total += n;
        if (total > maxBytes)
            return giveUp(FileStatus::failure(
                baseName(source), QStringLiteral("larger than %1 MiB").arg(maxBytes >> 20)));
        if (piece) {
            const QString why = piece(QByteArrayView(buf.constData(), qsizetype(n)));
            if (!why.isEmpty())
                return giveUp(FileStatus::failure(baseName(source), why));
        }
        if (!sysWriteAll(out, buf.constData(), n, -1, &err))
            return giveUp(fail(scratch, err));
    }
    struct stat after;
    if (::fstat(in, &after) != 0 || after.st_size != total || before.st_size != total ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return giveUp(
            FileStatus::failure(baseName(source), QStringLiteral("changed while it was read")));
    ::close(in);
    if (!sysSync(out, &err)) {
        ::close(out);
        ::unlink(native(scratch).constData());
        return fail(scratch, err);
    }
    if (!sysClose(out, &err)) {
        ::unlink(native(scratch).constData());
        return fail(scratch, err);
    }
    if (copied)
        *copied = total;
    return FileStatus::success();
}

FileStatus renameScratch(const QString& scratch, const QString& target) {
    return renameIntoPlace(target, scratch, SecondName::Fresh);
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

FileStatus makeDir(const QString& path) {
    if (int e = faults::nextCall())
        return fail(path, e);
    const QByteArray name = native(path);
    if (::mkdir(name.constData(), 0700) == 0) {
        // As for a new file: a folder not known to be on disk goes again.
        if (const int e = syncDir(path)) {
            ::rmdir(name.constData());
            return failSync(path, e);
        }
        return FileStatus::success();
    }
    const int e = errno;
    struct stat st;
    if (e == EEXIST && ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return FileStatus::success();
    return fail(path, e == EEXIST ? ENOTDIR : e);
}

FileStatus remove(const QString& path) {
    if (int e = faults::nextCall())
        return fail(path, e);
    if (::unlink(native(path).constData()) != 0) {
        if (errno != ENOENT)
            return fail(path, errno);
        return FileStatus::success(); // nothing changed in the folder
    }
    if (const int e = syncDir(path))
        return failSync(path, e);
    return FileStatus::success();
}

} // namespace fileops
} // namespace vx
