// In a page the store's folder is a copy in memory of a folder kept in the browser's storage
// (IndexedDB, mounted and loaded before the game starts: storage.js). A write is lasting only
// once it reaches IndexedDB, so the file layer under SQLite is wrapped: whenever SQLite syncs a
// file (the end of every commit) or deletes one (a finished journal), the changed files are
// sent to IndexedDB right after the commit returns. What remains at risk is the moment between
// a commit and IndexedDB's own commit of that copy (tens of milliseconds; the browser test
// reports the longest).
#include <emscripten.h>
#include <sqlite3.h>

#include <array>
#include <cstring>

#include "engine/store/StorageSync.h"

// clang-format off
EM_JS(void, lr_storage_soon, (), { if (Module.lrStorage) Module.lrStorage.soon(); });
EM_JS(void, lr_storage_now, (), { if (Module.lrStorage) Module.lrStorage.now(); });
// clang-format on

namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// A file keeps the real layer's state and functions; only its method table is swapped for a
// copy whose sync also asks for the copy to IndexedDB. One copy per real table (a file layer
// may use a few, by file kind).
struct MethodPair {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods ours{};
};
std::array<MethodPair, 4> g_tables;

const sqlite3_io_methods* realOf(sqlite3_file* f) {
    for (const MethodPair& p : g_tables)
        if (&p.ours == f->pMethods) return p.real;
    return nullptr;
}

int syncThenKeep(sqlite3_file* f, int flags) {
    const int rc = realOf(f)->xSync(f, flags);
    if (rc == SQLITE_OK) lr_storage_soon();
    return rc;
}

const sqlite3_io_methods* oursFor(const sqlite3_io_methods* real) {
    for (MethodPair& p : g_tables) {
        if (p.real == real) return &p.ours;
        if (!p.real) {
            p.real = real;
            p.ours = *real;
            p.ours.xSync = syncThenKeep;
            return &p.ours;
        }
    }
    return nullptr;  // more kinds than expected: leave that file as it is
}

int openKept(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = g_real->xOpen(g_real, name, f, flags, outFlags);
    if (rc == SQLITE_OK && f->pMethods) {
        if (const sqlite3_io_methods* ours = oursFor(f->pMethods)) f->pMethods = ours;
    }
    return rc;
}

int deleteKept(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = g_real->xDelete(g_real, name, syncDir);
    if (rc == SQLITE_OK) lr_storage_soon();
    return rc;
}

// Everything else goes straight to the real layer.
int vfsAccess(sqlite3_vfs*, const char* n, int flags, int* out) { return g_real->xAccess(g_real, n, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
    return g_real->xFullPathname(g_real, n, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void vfsDlError(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void vfsDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vfsCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vfsLastError(sqlite3_vfs*, int n, char* msg) { return g_real->xGetLastError(g_real, n, msg); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }
int vfsSetSystemCall(sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) {
    return g_real->xSetSystemCall(g_real, n, p);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* n) { return g_real->xGetSystemCall(g_real, n); }
const char* vfsNextSystemCall(sqlite3_vfs*, const char* n) { return g_real->xNextSystemCall(g_real, n); }

}  // namespace

// Called by SQLite at the end of its start-up: the browser build of the library is made with
// SQLITE_EXTRA_INIT naming this function (scripts/web-libs).
extern "C" int lr_sqlite_extra_init(const char*) {
    if (g_real) return SQLITE_OK;
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real) return SQLITE_ERROR;
    g_vfs = *g_real;
    g_vfs.zName = "lanerush-kept";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = openKept;
    g_vfs.xDelete = deleteKept;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = g_real->xDlOpen ? vfsDlOpen : nullptr;
    g_vfs.xDlError = g_real->xDlError ? vfsDlError : nullptr;
    g_vfs.xDlSym = g_real->xDlSym ? vfsDlSym : nullptr;
    g_vfs.xDlClose = g_real->xDlClose ? vfsDlClose : nullptr;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = g_real->xGetLastError ? vfsLastError : nullptr;
    g_vfs.xCurrentTimeInt64 = g_real->iVersion >= 2 && g_real->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
    g_vfs.xSetSystemCall = g_real->iVersion >= 3 && g_real->xSetSystemCall ? vfsSetSystemCall : nullptr;
    g_vfs.xGetSystemCall = g_real->iVersion >= 3 && g_real->xGetSystemCall ? vfsGetSystemCall : nullptr;
    g_vfs.xNextSystemCall = g_real->iVersion >= 3 && g_real->xNextSystemCall ? vfsNextSystemCall : nullptr;
    return sqlite3_vfs_register(&g_vfs, 1);
}

namespace lr::storage {

void flushNow() {
    lr_storage_now();
}

}  // namespace lr::storage
