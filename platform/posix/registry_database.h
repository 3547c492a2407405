// The process's one connection to the user's registry database.
//
// Every registry call of the process goes through it, one at a time: a RegistrySession
// holds the connection for the calling thread, and opens the database on first use where
// registry_location.h finds it at that moment. The prepared statements, the open handles,
// the cache and the update in progress belong to the connection and are used only under
// its lock.
//
// The cache (registry_cache.h) answers a call only while it tells the database as it is.
// Each call starts by checking that nothing else committed since the cache was filled: the
// header of SQLite's wal-index, which every commit rewrites, is compared with the one seen
// last, and when it moved, PRAGMA data_version tells whether the commits were all this
// connection's own (which the calls made keep the cache in step with) or not (which empties
// it). Where the header cannot be read, nothing is cached and every call asks SQLite.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>

#include "platform.h"
#include "posix/registry_cache.h"
#include "posix/registry_handles.h"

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
    ValuesOf,
    SubkeysOf,
    ChildValuesOf,
    ChildSubkeysOf,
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

class RegistryDatabase {
public:
    static RegistryDatabase &Instance();

    RegistryHandles &Handles() { return m_handles; }
    sqlite3 *Connection() const { return m_connection; }

    // The prepared statement for `sql`, or null with the failure in `result`.
    sqlite3_stmt *Statement(RegistrySql sql, int &result);

    // Where the database stands now, to tell later whether it changed.
    LONG Stamp(RegistryDataStamp &stamp);

    // Checks, at the start of a call, whether the cache still tells the database as it is,
    // and empties it when it may not.
    void RefreshCache();
    // The cache, for the call that refreshed it; null when it cannot be trusted, and then
    // the call asks SQLite. A pointer into it is good until the call adds to it.
    RegistryCache *Cache() { return m_bCacheCurrent ? &m_cache : nullptr; }
    // Empties the cache: for changes that it does not follow one by one, and for changes
    // of this connection that were rolled back after the cache had taken them in.
    void ForgetCache() { m_cache.Clear(); }

    // An update (RegistryUpdateLock) keeps the connection for one thread and one write
    // transaction from BeginUpdate to EndUpdate; the registry calls of that thread join it.
    // Updates nest on their thread. REQUIRES: EndUpdate on the thread whose BeginUpdate
    // answered ERROR_SUCCESS, and only then.
    LONG BeginUpdate();
    void EndUpdate();
    bool InUpdate() const { return m_updateDepth > 0; }

    // Called by RegSetValueExA once a value is written and before its write is committed
    // (inside an update, before the update's end). Does nothing unless a test watches.
    void ValueWritten()
    {
        if (s_valueWrittenWatcher)
            s_valueWrittenWatcher();
    }

private:
    friend class RegistrySession;
    friend class RegistryDatabaseTestHelper;
    // Tests watch value writes through this friend, declared in a header of the tests only,
    // to act in the middle of an update: the system's code has no way to set a watcher.
    friend class RegistryWriteTestHook;
    static std::function<void()> s_valueWrittenWatcher;

    RegistryDatabase() = default;
    // The process's one instance goes when the library is unloaded (or the process ends):
    // a host that unloads the library keeps neither its connection, nor the database file
    // open, nor the connection's memory.
    ~RegistryDatabase();
    LONG OpenIfClosed();
    void Close();

    // Recursive, so that the thread holding an update can make registry calls inside it.
    std::recursive_mutex m_mutex;
    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statements[static_cast<int>(RegistrySql::Count)] = {};
    RegistryHandles m_handles;
    int m_updateDepth = 0;

    RegistryCache m_cache;
    bool m_bCacheCurrent = false;
    // The wal-index, when the database is in WAL mode; its header and the data version
    // seen when the cache was last known current.
    const volatile unsigned char *m_walIndex = nullptr;
    bool m_bStampKnown = false;
    std::array<unsigned char, 48> m_walIndexHeader{};
    std::int64_t m_dataVersion = 0;
};

// One registry call's hold on the connection: other threads wait until it ends.
class RegistrySession {
public:
    RegistrySession();
    // Opens the database unless it is open: ERROR_SUCCESS, or why it cannot be opened.
    LONG Open();
    RegistryDatabase &Database() { return m_database; }

private:
    RegistryDatabase &m_database;
    std::unique_lock<std::recursive_mutex> m_lock;
};

// One use of a prepared statement: bind, step, read the row. At the end of its scope the
// statement is reset and its bindings cleared for the next use. Bound texts (names) are
// copied; bound bytes (a value's data, of any size) are not, and must outlive the query.
class RegistryQuery {
public:
    RegistryQuery(RegistryDatabase &database, RegistrySql sql);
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

    std::int64_t Integer(int column) const;
    std::string_view Text(int column) const;
    std::span<const BYTE> Bytes(int column) const;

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
    explicit RegistryReadTransaction(RegistryDatabase &database);
    ~RegistryReadTransaction();
    RegistryReadTransaction(const RegistryReadTransaction &) = delete;
    RegistryReadTransaction &operator=(const RegistryReadTransaction &) = delete;

private:
    RegistryDatabase &m_database;
    bool m_bOpened = false;
};

// Makes one registry call's changes all or nothing, and durable when Commit returns.
// Inside an update it is a savepoint of the update's transaction: the call's changes are
// undone alone when it fails, and otherwise commit with the update. A transaction that
// Begin opened and Commit did not end is rolled back at the end of its scope.
class RegistryWriteTransaction {
public:
    explicit RegistryWriteTransaction(RegistryDatabase &database) : m_database(database) {}
    ~RegistryWriteTransaction();
    RegistryWriteTransaction(const RegistryWriteTransaction &) = delete;
    RegistryWriteTransaction &operator=(const RegistryWriteTransaction &) = delete;

    // Waits for other processes' writes to end (up to the busy timeout) and opens the
    // transaction. A call whose only change is one statement passes `singleStatement`:
    // a statement is all or nothing by itself, so inside an update it needs no savepoint.
    LONG Begin(bool singleStatement = false);
    LONG Commit();

private:
    enum class Opened { Nothing, Transaction, Savepoint };
    RegistryDatabase &m_database;
    Opened m_opened = Opened::Nothing;
    // Begun and not committed: what the call put in the cache may not be in the database.
    bool m_bPending = false;
};
