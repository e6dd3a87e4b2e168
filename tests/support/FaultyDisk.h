#pragma once
// An SQLite file layer over the default one that a test can turn against the store: writes
// fail as on a full disk (from the n-th write on, so a failure can land in the middle of a
// commit), files open read-only as without permission, or the store file does not open at
// all. Pass FaultyDisk::kName as the store's file layer.
#include <sqlite3.h>

#include <cstring>

namespace lr::testing {

class FaultyDisk {
  public:
    static constexpr const char* kName = "faulty-disk";
    enum class Mode {
        Fine,
        Full,        // every write and sync from the `writesLeft`-th one on fails: no room
        ReadOnly,    // the store file opens only for reading
        Unreadable,  // the store file does not open
    };

    /// Registers the layer once; safe to call from every test.
    static void install() {
        static bool done = [] {
            sqlite3_initialize();
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            vfs() = *real;
            vfs().zName = kName;
            vfs().szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs().pAppData = real;
            vfs().xOpen = &open;
            return sqlite3_vfs_register(&vfs(), 0) == SQLITE_OK;
        }();
        (void)done;
    }

    /// Sets the mode; with Full, `writesLeft` writes still go through before the disk fills.
    static void set(Mode m, int writesLeft = 0) {
        mode() = m;
        left() = writesLeft;
    }
    static Mode& mode() {
        static Mode m = Mode::Fine;
        return m;
    }
    /// Writes and syncs refused since the last set().
    static int& refused() {
        static int n = 0;
        return n;
    }

    /// Back to a sound disk when the scope ends, whatever the test did.
    struct Reset {
        ~Reset() { set(Mode::Fine); }
    };

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs& vfs() {
        static sqlite3_vfs v;
        return v;
    }
    static int& left() {
        static int n = 0;
        return n;
    }
    static sqlite3_vfs* realVfs() { return static_cast<sqlite3_vfs*>(vfs().pAppData); }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static bool refuse() {
        if (mode() != Mode::Full) return false;
        if (left() > 0) {
            --left();
            return false;
        }
        ++refused();
        return true;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (mainDb && mode() == Mode::Unreadable) return SQLITE_CANTOPEN;
        if (mainDb && mode() == Mode::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
            // As the system's own layer does for a file it may not write: read-only instead.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = realVfs()->xOpen(realVfs(), name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        static const sqlite3_io_methods methods = makeMethods();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static sqlite3_io_methods makeMethods() {
        sqlite3_io_methods m;
        std::memset(&m, 0, sizeof m);
        m.iVersion = 2;  // no memory-mapped pages: every write passes xWrite
        m.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = real(f);
            return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        };
        m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), buf, n, at);
        };
        m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            if (refuse()) return SQLITE_FULL;
            return real(f)->pMethods->xWrite(real(f), buf, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            if (refuse()) return SQLITE_IOERR_FSYNC;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        m.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
        return m;
    }
};

}  // namespace lr::testing
