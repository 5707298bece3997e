// SQLite for the program, loaded the first time it is called instead of when
// the program starts.  The program first calls it after its main window has
// been painted (to open the claims' details), so the library, its mapping
// and its relocations are no longer part of the start-up.  The tool, the
// tests and the benchmark link SQLite as usual.
//
// Each function the program calls is defined here with SQLite's own
// declaration and forwards to the library's function, looked up once.  The
// library is opened by its soname, as the dynamic linker would find it for
// a linked program.  Nothing here is exported: the program exports no
// symbols, so no other library in the process is bound to these.
//
// Without the library (a broken installation), each call fails as SQLite
// fails without memory: no connection is opened, and sqlite3_errmsg(NULL)
// names the library and the loader's reason, which the details file's
// message then shows.  The claims work as always.

#include <sqlite3.h>

#include <dlfcn.h>

#include <string>

#ifndef VORANTIX_SQLITE_LIBRARY
#define VORANTIX_SQLITE_LIBRARY "libsqlite3.so.0"
#endif

namespace {

struct Library {
    void* handle = nullptr;
    std::string problem;
};

const Library& library() {
    static const Library lib = [] {
        Library l;
        l.handle = dlopen(VORANTIX_SQLITE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            l.problem = std::string("SQLite cannot be loaded: ") + (why ? why : "no reason given");
        }
        return l;
    }();
    return lib;
}

void* symbol(const char* name) {
    const Library& l = library();
    return l.handle ? dlsym(l.handle, name) : nullptr;
}

} // namespace

// Defines `name` with SQLite's declaration; `fallback` is what it returns
// without the library.
#define VX_SQLITE(ret, name, params, args, fallback)                                               \
    extern "C" ret name params {                                                                   \
        static const auto fn = reinterpret_cast<decltype(&::name)>(symbol(#name));                 \
        return fn ? fn args : fallback;                                                            \
    }

VX_SQLITE(int, sqlite3_open_v2, (const char* filename, sqlite3** ppDb, int flags, const char* zVfs),
          (filename, ppDb, flags, zVfs), ((ppDb ? * ppDb = nullptr : nullptr), SQLITE_CANTOPEN))
VX_SQLITE(int, sqlite3_close_v2, (sqlite3 * db), (db), SQLITE_OK)
VX_SQLITE(const char*, sqlite3_errmsg, (sqlite3 * db), (db), library().problem.c_str())
VX_SQLITE(int, sqlite3_system_errno, (sqlite3 * db), (db), 0)
VX_SQLITE(int, sqlite3_extended_result_codes, (sqlite3 * db, int onoff), (db, onoff), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_exec,
          (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
           char** errmsg),
          (db, sql, callback, arg, errmsg), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_prepare_v2,
          (sqlite3 * db, const char* zSql, int nByte, sqlite3_stmt** ppStmt, const char** pzTail),
          (db, zSql, nByte, ppStmt, pzTail),
          ((ppStmt ? * ppStmt = nullptr : nullptr), SQLITE_MISUSE))
VX_SQLITE(int, sqlite3_step, (sqlite3_stmt * s), (s), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_reset, (sqlite3_stmt * s), (s), SQLITE_OK)
VX_SQLITE(int, sqlite3_finalize, (sqlite3_stmt * s), (s), SQLITE_OK)
VX_SQLITE(int, sqlite3_clear_bindings, (sqlite3_stmt * s), (s), SQLITE_OK)
VX_SQLITE(int, sqlite3_bind_blob, (sqlite3_stmt * s, int i, const void* v, int n, void (*d)(void*)),
          (s, i, v, n, d), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_bind_text, (sqlite3_stmt * s, int i, const char* v, int n, void (*d)(void*)),
          (s, i, v, n, d), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_bind_int64, (sqlite3_stmt * s, int i, sqlite3_int64 v), (s, i, v),
          SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_bind_null, (sqlite3_stmt * s, int i), (s, i), SQLITE_MISUSE)
VX_SQLITE(const void*, sqlite3_column_blob, (sqlite3_stmt * s, int i), (s, i), nullptr)
VX_SQLITE(int, sqlite3_column_bytes, (sqlite3_stmt * s, int i), (s, i), 0)
VX_SQLITE(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * s, int i), (s, i), 0)
VX_SQLITE(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * s, int i), (s, i), nullptr)
VX_SQLITE(int, sqlite3_column_type, (sqlite3_stmt * s, int i), (s, i), SQLITE_NULL)
VX_SQLITE(int, sqlite3_changes, (sqlite3 * db), (db), 0)
VX_SQLITE(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3 * db), (db), 0)
VX_SQLITE(int, sqlite3_get_autocommit, (sqlite3 * db), (db), 1)
VX_SQLITE(sqlite3_backup*, sqlite3_backup_init,
          (sqlite3 * pDest, const char* zDestName, sqlite3* pSource, const char* zSourceName),
          (pDest, zDestName, pSource, zSourceName), nullptr)
VX_SQLITE(int, sqlite3_backup_step, (sqlite3_backup * p, int nPage), (p, nPage), SQLITE_MISUSE)
VX_SQLITE(int, sqlite3_backup_finish, (sqlite3_backup * p), (p), SQLITE_OK)
VX_SQLITE(unsigned char*, sqlite3_serialize,
          (sqlite3 * db, const char* zSchema, sqlite3_int64* piSize, unsigned int mFlags),
          (db, zSchema, piSize, mFlags), nullptr)
VX_SQLITE(sqlite3_vfs*, sqlite3_vfs_find, (const char* zVfsName), (zVfsName), nullptr)
VX_SQLITE(int, sqlite3_vfs_register, (sqlite3_vfs * vfs, int makeDflt), (vfs, makeDflt),
          SQLITE_ERROR)

extern "C" void sqlite3_free(void* p) {
    static const auto fn = reinterpret_cast<decltype(&::sqlite3_free)>(symbol("sqlite3_free"));
    if (fn)
        fn(p);
}
