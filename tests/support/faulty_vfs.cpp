/*
 * Puts a wrapper VFS between SQLite and its default one, so that a test can make a chosen storage
 * call fail with a chosen result. Constructing FaultyStorage makes the wrapper the default;
 * databases opened by default after that get wrapped files, whose methods forward to the real file
 * behind them. Opens, reads, writes, syncs and locks first ask Check whether the armed fault
 * applies, while the other calls go straight through. One global state holds the fault and its
 * counters for all files together, so calls on a database and on its journal count alike.
 */
#include "tests/support/faulty_vfs.h"

#include <sqlite3.h>

#include <optional>

namespace {

// calls counts only calls of the armed method since Arm, while syncs counts from construction and
// is not reset by arming.
struct State {
    sqlite3_vfs *real = nullptr;
    std::optional<StorageFault> fault;
    int calls = 0;
    bool struck = false;
    int syncs = 0;
};
State g_state;

// The armed fault's answer for a call of `method`, or SQLITE_OK to let it through.
int Check(FileMethod method)
{
    if (!g_state.fault || g_state.fault->method != method)
        return SQLITE_OK;
    // The count goes up on each matching call, even after the fault struck. With callsBefore 2,
    // the first two calls see 0 and 1 and pass, and the third sees 2 and fails. After that a
    // persistent fault fails every later call, and any other lets them all through.
    if (g_state.calls++ < g_state.fault->callsBefore || (g_state.struck && !g_state.fault->persistent))
        return SQLITE_OK;
    g_state.struck = true;
    return g_state.fault->result;
}

// Our file: SQLite's room for it, followed by the real file it wraps.
struct FaultyFile {
    // Must stay the first member: SQLite sees only a sqlite3_file pointer, and Real casts it back
    // to the whole struct.
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *Real(sqlite3_file *file) { return reinterpret_cast<FaultyFile *>(file)->real; }

int Close(sqlite3_file *file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    const int fault = Check(FileMethod::Read);
    return fault != SQLITE_OK ? fault : Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}
int Write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    // A struck write returns before the real file is touched, so none of its bytes reach storage.
    const int fault = Check(FileMethod::Write);
    return fault != SQLITE_OK ? fault : Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}
int Truncate(sqlite3_file *file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file *file, int flags)
{
    const int fault = Check(FileMethod::Sync);
    // Counted whether or not the fault strikes, so Syncs tells how many syncs SQLite asked for,
    // not how many succeeded.
    ++g_state.syncs;
    return fault != SQLITE_OK ? fault : Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file *file, sqlite3_int64 *size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file *file, int level)
{
    const int fault = Check(FileMethod::Lock);
    return fault != SQLITE_OK ? fault : Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file *file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file *file, int *reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}
int FileControl(sqlite3_file *file, int operation, void *argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file *file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file *file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}
int ShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file *file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file *file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, page);
}
int Unfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// Version 3: the shared memory of WAL mode and memory-mapped reads are passed on too.
constexpr sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *faulty = reinterpret_cast<FaultyFile *>(file);
    // SQLite calls xClose after a failed open if pMethods is set. Null here keeps it from closing
    // a real file that an armed Open fault never let open.
    faulty->base.pMethods = nullptr;
    // The real file lives in the same block, right behind the wrapper; the constructor's szOsFile
    // makes SQLite allocate room for both.
    faulty->real = reinterpret_cast<sqlite3_file *>(faulty + 1);
    if (const int fault = Check(FileMethod::Open); fault != SQLITE_OK)
        return fault;
    const int opened = g_state.real->xOpen(g_state.real, name, faulty->real, flags, outFlags);
    // Goes by the real file's methods, not by the result: a VFS may set them even when its open
    // fails, and then the real file still has to be closed through Close.
    if (faulty->real->pMethods)
        faulty->base.pMethods = &kMethods;
    return opened;
}

int Delete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    return g_state.real->xDelete(g_state.real, name, syncDirectory);
}
int Access(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return g_state.real->xAccess(g_state.real, name, flags, result);
}
int FullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_state.real->xFullPathname(g_state.real, name, size, out);
}
int Randomness(sqlite3_vfs *, int size, char *out) { return g_state.real->xRandomness(g_state.real, size, out); }
int Sleep(sqlite3_vfs *, int microseconds) { return g_state.real->xSleep(g_state.real, microseconds); }
int CurrentTime(sqlite3_vfs *, double *now) { return g_state.real->xCurrentTime(g_state.real, now); }
int GetLastError(sqlite3_vfs *, int size, char *out) { return g_state.real->xGetLastError(g_state.real, size, out); }
int CurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now) { return g_state.real->xCurrentTimeInt64(g_state.real, now); }

sqlite3_vfs g_vfs;

} // namespace

FaultyStorage::FaultyStorage()
{
    g_state = State{};
    // Has to come before the registration below; afterwards the default would be the wrapper
    // itself, and each forwarded call would recurse without end.
    g_state.real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    // Version 2 is the one that adds xCurrentTimeInt64; the system call hooks of version 3 are not
    // offered.
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_state.real->szOsFile;
    g_vfs.mxPathname = g_state.real->mxPathname;
    g_vfs.zName = "korvane-faulty";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, /*makeDflt=*/1);
}

FaultyStorage::~FaultyStorage()
{
    // Registering the real VFS again is allowed and just makes it the default once more, so later
    // opens bypass the wrapper.
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_state.real, /*makeDflt=*/1);
}

void FaultyStorage::Arm(const StorageFault &fault)
{
    // Starting the counters afresh makes callsBefore count from this moment, whatever ran earlier.
    g_state.fault = fault;
    g_state.calls = 0;
    g_state.struck = false;
}

// Leaves struck as it was, so a test can disarm first and still ask whether the fault was hit.
void FaultyStorage::Disarm() { g_state.fault.reset(); }

bool FaultyStorage::Struck() const { return g_state.struck; }

int FaultyStorage::Syncs() const { return g_state.syncs; }
