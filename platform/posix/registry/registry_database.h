// The process's one connection to the user's registry database.
//
// Every registry call of the process goes through it, one at a time: a RegistrySession
// holds the connection for the calling thread, and opens the database on first use where
// registry_location.h finds it at that moment. The prepared statements, the open handles
// and the update in progress belong to the connection and are used only under its lock.
//
// Nothing read is kept beyond the call that read it, except inside an update: there the
// data cannot change under the connection but through its own calls, so an enumeration of
// a key's values goes on from the row it stood on, one step per call.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/thread_safety.h"
#include "platform/posix/registry/registry_handles.h"
#include "platform/posix/registry/registry_update_queue.h"

// The Win32 error code that a registry call answers for an SQLite result code.
LONG Win32ErrorFromSqlite(int result);

// The statements of the registry, each prepared once per connection.
enum class RegistrySql {
    FindSubkey,
    InsertSubkey,
    KeyExists,
    HasSubkeys,
    DeleteKey,
    ReadValue,
    WriteValue,
    DeleteValue,
    ValueAt,
    ValueAfter,
    SubkeyAt,
    SubkeyAfter,
    // Stepped across calls by ValueCursorAt alone, never through a RegistryQuery, which
    // would reset it at the end of its scope.
    ValueCursor,
    DataVersion,
    BeginRead,
    Begin,
    Commit,
    Rollback,
    Savepoint,
    ReleaseSavepoint,
    RollbackToSavepoint,
    Count
};

enum class RegistryUpdateKind { Write, Read };

// The lock of the process's one connection, named in the contracts below. Recursive, so that
// the thread holding an update can make registry calls inside it.
class KORVANE_CAPABILITY("mutex") RegistryConnectionMutex {
public:
    void Lock() KORVANE_ACQUIRE() { m_mutex.lock(); }
    void Unlock() KORVANE_RELEASE() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Constant-initialised, so that it is there before any constructor of the process runs.
extern RegistryConnectionMutex g_registryConnectionMutex;

class RegistryDatabase {
public:
    static RegistryDatabase &Instance();
    RegistryDatabase(const RegistryDatabase &) = delete;
    RegistryDatabase &operator=(const RegistryDatabase &) = delete;

    RegistryHandles &Handles() KORVANE_REQUIRES(g_registryConnectionMutex) { return m_handles; }
    sqlite3 *Connection() const KORVANE_REQUIRES(g_registryConnectionMutex) { return m_connection; }

    // The prepared statement for `sql`, or null with the failure in `result`.
    sqlite3_stmt *Statement(RegistrySql sql, int &result) KORVANE_REQUIRES(g_registryConnectionMutex);

    // Where the database stands now, to tell later whether it changed.
    LONG Stamp(RegistryDataStamp &stamp) KORVANE_REQUIRES(g_registryConnectionMutex);

    // An update (RegistryUpdateLock) keeps the connection for one thread and one
    // transaction from BeginUpdate to EndUpdate: a write transaction, or a read
    // transaction that sees one state of the database throughout. The registry calls of
    // that thread join it. A write update waits its turn in the queue of the user's writes
    // for as long as the turns ahead of it end one after another, giving up once none ended
    // for kRegistryUpdateWaitMilliseconds; at its turn, other programs' writes are waited
    // for as long again, and so are they within the update. Updates nest on their
    // thread, joining the outermost, which alone commits (or, when `commit` is false,
    // rolls back). REQUIRES: EndUpdate on the thread whose BeginUpdate answered
    // ERROR_SUCCESS, once, and only then.
    //
    // The update holds the connection's lock from BeginUpdate to EndUpdate, across calls and
    // only when it began: the checker follows neither, so these two are not checked.
    LONG BeginUpdate(RegistryUpdateKind kind) KORVANE_NO_THREAD_SAFETY_ANALYSIS;
    LONG EndUpdate(bool commit) KORVANE_NO_THREAD_SAFETY_ANALYSIS;
    bool InUpdate() const KORVANE_REQUIRES(g_registryConnectionMutex) { return m_updateDepth > 0; }

    // A write of its own, outside an update, or a write update waits its turn among the
    // user's processes' writes (registry_update_queue.h), giving up only when no turn ahead
    // of it ended for `stall`; then SQLite's lock, which only another program's write can
    // still hold, for as long again. ERROR_ACCESS_DENIED on a database opened read-only.
    // REQUIRES: LeaveUpdateQueue once the write is committed or undone, when this answered
    // ERROR_SUCCESS.
    LONG EnterUpdateQueue(std::chrono::milliseconds stall) KORVANE_REQUIRES(g_registryConnectionMutex);
    void LeaveUpdateQueue() KORVANE_REQUIRES(g_registryConnectionMutex);

    // Starts the bound on how long this call waits for other processes' writes: a call
    // outside an update waits up to its own bound, a call inside one up to the update's.
    void StartCall() KORVANE_REQUIRES(g_registryConnectionMutex);

    // Inside an update, the value enumeration of `key` through `handle` placed on the
    // value at `index`, when it starts there (index 0) or goes on from where it stood;
    // `result` is the step's SQLite result (SQLITE_ROW: columns name, type, data). Null
    // outside an update and for any other index: the caller looks the value up itself.
    sqlite3_stmt *ValueCursorAt(HKEY handle, RegistryKeyId key, DWORD index, int &result)
        KORVANE_REQUIRES(g_registryConnectionMutex);
    // Ends the enumeration that `handle` may have in progress.
    void ForgetValueCursor(HKEY handle) KORVANE_REQUIRES(g_registryConnectionMutex);

    // Called by RegSetValueExA once a value is written and before its write is committed
    // (inside an update, before the update's end). Only the library's test build
    // (KORVANE_REGISTRY_TEST_SEAM) lets a test watch it, to act in the middle of an update;
    // the shipped one does nothing here.
    void ValueWritten()
    {
#ifdef KORVANE_REGISTRY_TEST_SEAM
        if (s_valueWrittenWatcher)
            s_valueWrittenWatcher();
#endif
    }

private:
    friend class RegistrySession;
#ifdef KORVANE_REGISTRY_TEST_SEAM
    // Tests close the connection and watch value writes through this friend
    // (registry_database_test_helper.h), which only the test build has.
    friend class RegistryDatabaseTestHelper;
    static std::function<void()> s_valueWrittenWatcher;
#endif

    RegistryDatabase() = default;
    // The process's one instance goes when the registry library is unloaded (or the process
    // ends): a host that links nothing of the registry itself and unloads the component,
    // which brought the registry library along, keeps neither the connection, nor the
    // database file open, nor the connection's memory. Then no thread can be in a registry
    // call: nothing of the registry library's runs any more.
    ~RegistryDatabase() KORVANE_NO_THREAD_SAFETY_ANALYSIS;
    LONG OpenIfClosed() KORVANE_REQUIRES(g_registryConnectionMutex);
    void Close() KORVANE_REQUIRES(g_registryConnectionMutex);
    void ResetValueCursor() KORVANE_REQUIRES(g_registryConnectionMutex);
    static int WaitWhileBusy(void *database, int attempts) KORVANE_REQUIRES(g_registryConnectionMutex);

    sqlite3 *m_connection KORVANE_GUARDED_BY(g_registryConnectionMutex) = nullptr;
    sqlite3_stmt *m_statements[static_cast<int>(RegistrySql::Count)] KORVANE_GUARDED_BY(g_registryConnectionMutex) = {};
    RegistryHandles m_handles KORVANE_GUARDED_BY(g_registryConnectionMutex);
    int m_updateDepth KORVANE_GUARDED_BY(g_registryConnectionMutex) = 0;
    // Whether the update in progress writes, and so holds a turn of the queue.
    bool m_bUpdateWrites KORVANE_GUARDED_BY(g_registryConnectionMutex) = false;
    bool m_bWritable KORVANE_GUARDED_BY(g_registryConnectionMutex) = false;
    std::string m_queuePath KORVANE_GUARDED_BY(g_registryConnectionMutex);
    RegistryUpdateQueue m_queue KORVANE_GUARDED_BY(g_registryConnectionMutex);
    // Until when the call or the update in progress waits for other processes' writes.
    std::chrono::steady_clock::time_point m_waitDeadline KORVANE_GUARDED_BY(g_registryConnectionMutex);

    // The value enumeration in progress inside the update: through which handle, of which
    // key, the index of the row the statement stands on, and the connection's change count
    // then (a write of its own moves the rows).
    struct ValueCursor {
        HKEY handle = nullptr;
        RegistryKeyId key = 0;
        DWORD index = 0;
        std::int64_t changes = 0;
    } m_valueCursor KORVANE_GUARDED_BY(g_registryConnectionMutex);
};

// One registry call's hold on the connection: other threads wait until it ends.
class KORVANE_SCOPED_CAPABILITY RegistrySession {
public:
    RegistrySession() KORVANE_ACQUIRE(g_registryConnectionMutex);
    ~RegistrySession() KORVANE_RELEASE();
    RegistrySession(const RegistrySession &) = delete;
    RegistrySession &operator=(const RegistrySession &) = delete;
    // Opens the database unless it is open: ERROR_SUCCESS, or why it cannot be opened.
    LONG Open() KORVANE_REQUIRES(g_registryConnectionMutex);
    RegistryDatabase &Database() { return m_database; }

private:
    RegistryDatabase &m_database;
};

// The columns of the row a statement stands on.
class RegistryRow {
public:
    explicit RegistryRow(sqlite3_stmt *statement) : m_statement(statement) {}
    std::int64_t Integer(int column) const;
    std::string_view Text(int column) const;
    std::span<const BYTE> Bytes(int column) const;

private:
    sqlite3_stmt *m_statement;
};

// One use of a prepared statement: bind, step, read the row. At the end of its scope the
// statement is reset and its bindings cleared for the next use. Bound texts (names) are
// copied; bound bytes (a value's data, of any size) are not, and must outlive the query.
class RegistryQuery {
public:
    RegistryQuery(RegistryDatabase &database, RegistrySql sql) KORVANE_REQUIRES(g_registryConnectionMutex);
    ~RegistryQuery();
    RegistryQuery(const RegistryQuery &) = delete;
    RegistryQuery &operator=(const RegistryQuery &) = delete;

    RegistryQuery &Bind(int parameter, std::int64_t value);
    RegistryQuery &Bind(int parameter, std::string_view text);
    RegistryQuery &BindBytes(int parameter, const BYTE *data, size_t size);

    // SQLITE_ROW with a row to read, SQLITE_DONE past the last, or the failure of preparing,
    // binding or stepping.
    int Step();
    // Runs a statement that gives no row: ERROR_SUCCESS or its failure.
    LONG Run();

    RegistryRow Row() const { return RegistryRow(m_statement); }
    std::int64_t Integer(int column) const { return Row().Integer(column); }
    std::string_view Text(int column) const { return Row().Text(column); }
    std::span<const BYTE> Bytes(int column) const { return Row().Bytes(column); }

private:
    sqlite3_stmt *m_statement;
    int m_result;
};

// Keeps one registry call's lookups in one read transaction: they see one state of the
// database, and the call takes the database's read lock once rather than once per
// statement. Inside a transaction that is open already (an update's) it adds nothing.
// Queries made inside it end before it does.
class RegistryReadTransaction {
public:
    explicit RegistryReadTransaction(RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex);
    ~RegistryReadTransaction() KORVANE_REQUIRES(g_registryConnectionMutex);
    RegistryReadTransaction(const RegistryReadTransaction &) = delete;
    RegistryReadTransaction &operator=(const RegistryReadTransaction &) = delete;

private:
    RegistryDatabase &m_database;
    bool m_bOpened = false;
};

// Makes one registry call's changes all or nothing, and stored when Commit returns.
// Inside an update it is a savepoint of the update's transaction: the call's changes are
// undone alone when it fails, and otherwise commit with the update. A transaction that
// Begin opened and Commit did not end is rolled back at the end of its scope.
class RegistryWriteTransaction {
public:
    explicit RegistryWriteTransaction(RegistryDatabase &database) : m_database(database) {}
    ~RegistryWriteTransaction() KORVANE_REQUIRES(g_registryConnectionMutex);
    RegistryWriteTransaction(const RegistryWriteTransaction &) = delete;
    RegistryWriteTransaction &operator=(const RegistryWriteTransaction &) = delete;

    // Waits for other processes' writes to end (up to the call's bound) and opens the
    // transaction. A call whose only change is one statement passes `singleStatement`:
    // a statement is all or nothing by itself, so inside an update it needs no savepoint.
    LONG Begin(bool singleStatement = false) KORVANE_REQUIRES(g_registryConnectionMutex);
    LONG Commit() KORVANE_REQUIRES(g_registryConnectionMutex);

private:
    enum class Opened { Nothing, Transaction, Savepoint };
    RegistryDatabase &m_database;
    Opened m_opened = Opened::Nothing;
};
