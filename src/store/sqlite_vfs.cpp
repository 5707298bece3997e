/*
 * Registers a second SQLite file layer that hands its work to the system's default one, after
 * asking the fault counter before each open, delete, read, write, truncate and sync. name() copies
 * the default layer's table, puts in its own open and delete and registers the copy once; xOpen
 * then gives each file it has opened the methods table below. An injected fault becomes the
 * matching SQLite error code and the call never reaches the system's layer. Size, lock and control
 * calls are passed on uncounted.
 */
#include "store/sqlite_vfs.h"

#include "platform/file_ops.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace vx::sqlitevfs {
namespace {

constexpr const char* VfsName = "vorantix";

// base must stay first: SQLite hands back a sqlite3_file pointer and real() casts it to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real; // the system layer's file, right after this one
};

sqlite3_vfs* parentVfs = nullptr;

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// The errno the call is to fail with, or 0.
int injected() {
    const int e = faults::nextCall();
    if (e != 0)
        errno = e;
    return e;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (injected())
        return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // An injected full disk (ENOSPC) is reported as SQLITE_FULL, every other errno as a plain
    // write error.
    if (int e = injected())
        return e == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (injected())
        return SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (injected())
        return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1: no shared memory (no write-ahead log) and no memory mapping.
const sqlite3_io_methods methods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // file + 1 is the first byte after File, in the space that name() added to szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose only on a file whose pMethods is set, so it stays null until the real
    // open has succeeded.
    f->pMethods = nullptr;
    if (injected())
        return SQLITE_CANTOPEN;
    const int rc = parentVfs->xOpen(parentVfs, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK)
        f->pMethods = &methods;
    else if (file->real->pMethods) {
        // A failed open may still have to be closed.
        file->real->pMethods->xClose(file->real);
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (injected())
        return SQLITE_IOERR_DELETE;
    return parentVfs->xDelete(parentVfs, name, syncDir);
}

sqlite3_vfs vfs;

} // namespace

const char* name() {
    static const bool registered = [] {
        parentVfs = sqlite3_vfs_find(nullptr);
        if (!parentVfs)
            return false;
        vfs = *parentVfs;
        // SQLite allocates szOsFile bytes for each open file: our File plus what the system's
        // layer needs behind it.
        vfs.szOsFile = int(sizeof(File)) + parentVfs->szOsFile;
        vfs.zName = VfsName;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        // The 0 leaves the default layer as it is; only connections that ask for this name use
        // this one.
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? VfsName : nullptr;
}

} // namespace vx::sqlitevfs
