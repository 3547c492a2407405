#include "posix/registry_database.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "posix/registry_database_test_helper.h"
#include "posix/registry_location.h"

namespace {

// How long a registry call waits for another process's write (an update included) before
// it answers ERROR_BUSY. An update writes a few thousand values at most, well within it.
constexpr int kBusyTimeoutMilliseconds = 30000;

// The database format this code reads and writes, kept in PRAGMA user_version.
constexpr int kSchemaVersion = 1;

// Names are NOCASE: SQLite folds ASCII letters only, which is what the registry promises.
// The column's collation serves the unique indexes, the lookups by name and the order of
// enumeration alike. Ids are AUTOINCREMENT so that a deleted key's id is never reused.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS registry_key (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER REFERENCES registry_key (id),
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE (parent, name)
);
CREATE TABLE IF NOT EXISTS registry_value (
    key INTEGER NOT NULL REFERENCES registry_key (id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (key, name)
) WITHOUT ROWID;
INSERT OR IGNORE INTO registry_key (id, parent, name) VALUES
    (1, NULL, 'HKEY_CLASSES_ROOT'), (2, NULL, 'HKEY_CURRENT_USER'), (3, NULL, 'HKEY_LOCAL_MACHINE');
)sql";

constexpr const char *kStatementText[] = {
    /* FindSubkey */ "SELECT id FROM registry_key WHERE parent = ?1 AND name = ?2",
    /* InsertSubkey */ "INSERT INTO registry_key (parent, name) VALUES (?1, ?2)",
    /* KeyExists */ "SELECT 1 FROM registry_key WHERE id = ?1",
    /* HasSubkeys */ "SELECT 1 FROM registry_key WHERE parent = ?1 LIMIT 1",
    /* DeleteKey */ "DELETE FROM registry_key WHERE id = ?1",
    /* ReadValue */ "SELECT type, data FROM registry_value WHERE key = ?1 AND name = ?2",
    /* WriteValue */
    ("INSERT INTO registry_value (key, name, type, data) VALUES (?1, ?2, ?3, ?4)"
     " ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data"),
    /* DeleteValue */ "DELETE FROM registry_value WHERE key = ?1 AND name = ?2",
    /* ValueAt */ "SELECT name, type, data FROM registry_value WHERE key = ?1 ORDER BY name LIMIT 1 OFFSET ?2",
    /* ValueAfter */
    "SELECT name, type, data FROM registry_value WHERE key = ?1 AND name > ?2 ORDER BY name LIMIT 1",
    /* SubkeyAt */ "SELECT name FROM registry_key WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2",
    /* SubkeyAfter */ "SELECT name FROM registry_key WHERE parent = ?1 AND name > ?2 ORDER BY name LIMIT 1",
    /* ValuesOf */ "SELECT name, type, data FROM registry_value WHERE key = ?1 ORDER BY name",
    /* SubkeysOf */ "SELECT id, name FROM registry_key WHERE parent = ?1 ORDER BY name",
    /* ChildValuesOf */
    "SELECT v.key, v.name, v.type, v.data FROM registry_key k JOIN registry_value v ON v.key = k.id"
    " WHERE k.parent = ?1 ORDER BY k.name, v.name",
    /* ChildSubkeysOf */
    "SELECT c.parent, c.id, c.name FROM registry_key k JOIN registry_key c ON c.parent = k.id"
    " WHERE k.parent = ?1 ORDER BY k.name, c.name",
    /* DataVersion */ "PRAGMA data_version",
    /* BeginRead */ "BEGIN",
    /* Begin */ "BEGIN IMMEDIATE",
    /* Commit */ "COMMIT",
    /* Rollback */ "ROLLBACK",
    /* Savepoint */ "SAVEPOINT registry_call",
    /* ReleaseSavepoint */ "RELEASE registry_call",
    /* RollbackToSavepoint */ "ROLLBACK TO registry_call",
};
static_assert(std::size(kStatementText) == static_cast<size_t>(RegistrySql::Count));

int Execute(sqlite3 *connection, const char *sql) { return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr); }

// Whether the connection's database is in WAL mode now.
bool InWriteAheadLogMode(sqlite3 *connection)
{
    sqlite3_stmt *statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(connection, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        wal = sqlite3_stricmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "wal") == 0;
    sqlite3_finalize(statement);
    return wal;
}

// The header of SQLite's wal-index: the first bytes of the shared memory (the "-shm" file)
// that every connection to a database in WAL mode maps. It is two copies of one 48-byte
// record holding, among others, a counter that each commit advances; a commit rewrites the
// second copy and then the first. Copies read first to second and found equal are one
// whole header; unequal, a commit is being written. SQLite's documented file formats
// describe it, and SQLite reads it the same way to learn of other connections' commits.
constexpr size_t kWalIndexHeaderBytes = 48;
// The size SQLite maps the wal-index in; region 0 holds the header.
constexpr int kWalIndexRegionBytes = 32768;

// The start of the connection's wal-index, through its database file; null when the file
// has no shared memory to offer. REQUIRES: the connection is in WAL mode and has read from
// the database, so that SQLite has mapped the wal-index (asking does not map it anew).
// SQLite keeps the mapping, and its own pointer to it, until the connection closes.
const volatile unsigned char *MapWalIndex(sqlite3 *connection)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return nullptr;
    volatile void *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kWalIndexRegionBytes, 0, &region) != SQLITE_OK)
        return nullptr;
    return static_cast<const volatile unsigned char *>(region);
}

// Reads the wal-index header; false when it cannot be read whole now.
bool ReadWalIndexHeader(const volatile unsigned char *walIndex, std::array<unsigned char, kWalIndexHeaderBytes> &header)
{
    // Copied as SQLite copies it: other processes write it meanwhile, without a lock.
    const auto *bytes = const_cast<const unsigned char *>(walIndex);
    std::array<unsigned char, kWalIndexHeaderBytes> second{};
    std::memcpy(header.data(), bytes, kWalIndexHeaderBytes);
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(second.data(), bytes + kWalIndexHeaderBytes, kWalIndexHeaderBytes);
    return header == second;
}

int ReadUserVersion(sqlite3 *connection, int &version)
{
    sqlite3_stmt *statement = nullptr;
    int result = sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
            result = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return result;
}

// Puts the database in WAL mode, where readers go on while a process writes. Only the
// first opening of a new database changes the mode, and SQLite does not wait for that:
// the change upgrades the pragma's own read lock, and waiting for another process while
// holding one could deadlock. Processes that open a new database at once try again until
// one of them has changed it, for as long as a busy database is waited for.
int EnableWriteAheadLog(sqlite3 *connection)
{
    constexpr int kRetryMilliseconds = 5;
    for (int waited = 0;; waited += kRetryMilliseconds) {
        const int result = Execute(connection, "PRAGMA journal_mode = WAL");
        if (result != SQLITE_BUSY || waited >= kBusyTimeoutMilliseconds)
            return result;
        sqlite3_sleep(kRetryMilliseconds);
    }
}

// Settings of the connection and the schema of a new database. A file of another format
// is left as it is.
LONG Configure(sqlite3 *connection)
{
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
    int version = 0;
    int result = Execute(connection, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
    if (result == SQLITE_OK)
        result = ReadUserVersion(connection, version);
    if (result != SQLITE_OK)
        return Win32ErrorFromSqlite(result);
    if (version != 0 && version != kSchemaVersion)
        return ERROR_BADDB;
    // With synchronous FULL, a commit in WAL mode is on disk when it returns.
    result = EnableWriteAheadLog(connection);
    if (result != SQLITE_OK || version == kSchemaVersion)
        return Win32ErrorFromSqlite(result);
    // A new database. Another process may be making the same one: the statements are idempotent.
    result = Execute(connection, "BEGIN IMMEDIATE");
    if (result == SQLITE_OK)
        result = Execute(connection, kSchema);
    if (result == SQLITE_OK)
        result = Execute(connection, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    if (result == SQLITE_OK)
        result = Execute(connection, "COMMIT");
    if (result != SQLITE_OK)
        Execute(connection, "ROLLBACK");
    return Win32ErrorFromSqlite(result);
}

} // namespace

LONG Win32ErrorFromSqlite(int result)
{
    switch (result & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CONSTRAINT:
        return ERROR_CANTWRITE;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

std::function<void()> RegistryDatabase::s_valueWrittenWatcher;

RegistryDatabase &RegistryDatabase::Instance()
{
    static RegistryDatabase database;
    return database;
}

RegistryDatabase::~RegistryDatabase() { Close(); }

LONG RegistryDatabase::OpenIfClosed()
{
    if (m_connection)
        return ERROR_SUCCESS;
    std::string path;
    try {
        if (const LONG prepared = PrepareRegistryDatabaseFile(path); prepared != ERROR_SUCCESS)
            return prepared;
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    sqlite3 *connection = nullptr;
    // The connection is serialised by m_mutex, so SQLite's own mutex would only repeat it.
    const int opened =
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const LONG status = opened == SQLITE_OK ? Configure(connection) : Win32ErrorFromSqlite(opened);
    if (status != ERROR_SUCCESS) {
        sqlite3_close(connection);
        return status;
    }
    m_connection = connection;
    // Configure has read the database, so a database in WAL mode has its wal-index mapped.
    m_walIndex = InWriteAheadLogMode(connection) ? MapWalIndex(connection) : nullptr;
    return ERROR_SUCCESS;
}

void RegistryDatabase::Close()
{
    for (sqlite3_stmt *&statement : m_statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(m_connection);
    m_connection = nullptr;
    m_handles.Clear();
    m_updateDepth = 0;
    m_cache.Clear();
    m_walIndex = nullptr;
    m_bCacheCurrent = m_bStampKnown = false;
}

sqlite3_stmt *RegistryDatabase::Statement(RegistrySql sql, int &result)
{
    sqlite3_stmt *&statement = m_statements[static_cast<int>(sql)];
    result = SQLITE_OK;
    if (!statement)
        result = sqlite3_prepare_v3(m_connection, kStatementText[static_cast<int>(sql)], -1, SQLITE_PREPARE_PERSISTENT,
                                    &statement, nullptr);
    return statement;
}

LONG RegistryDatabase::Stamp(RegistryDataStamp &stamp)
{
    RegistryQuery version(*this, RegistrySql::DataVersion);
    const int result = version.Step();
    if (result != SQLITE_ROW)
        return Win32ErrorFromSqlite(result);
    stamp = {version.Integer(0), sqlite3_total_changes64(m_connection)};
    return ERROR_SUCCESS;
}

void RegistryDatabase::RefreshCache()
{
    std::array<unsigned char, kWalIndexHeaderBytes> header{};
    if (!m_walIndex || !ReadWalIndexHeader(m_walIndex, header)) {
        m_cache.Clear();
        m_bCacheCurrent = m_bStampKnown = false;
        return;
    }
    if (m_bStampKnown && header == m_walIndexHeader) {
        m_bCacheCurrent = true;
        return;
    }
    // Something committed. The data version, read after the header, counts every other
    // connection's commit up to at least that header; unchanged, the commits were ours.
    RegistryQuery version(*this, RegistrySql::DataVersion);
    if (version.Step() != SQLITE_ROW) {
        m_cache.Clear();
        m_bCacheCurrent = m_bStampKnown = false;
        return;
    }
    const std::int64_t dataVersion = version.Integer(0);
    if (!m_bStampKnown || dataVersion != m_dataVersion)
        m_cache.Clear();
    m_walIndexHeader = header;
    m_dataVersion = dataVersion;
    m_bCacheCurrent = m_bStampKnown = true;
}

LONG RegistryDatabase::BeginUpdate()
{
    m_mutex.lock();
    LONG status = OpenIfClosed();
    if (status == ERROR_SUCCESS && m_updateDepth == 0)
        status = RegistryQuery(*this, RegistrySql::Begin).Run();
    if (status != ERROR_SUCCESS) {
        m_mutex.unlock();
        return status;
    }
    ++m_updateDepth;
    return ERROR_SUCCESS;
}

void RegistryDatabase::EndUpdate()
{
    // SQLite may have rolled the transaction back already, after a failure it cannot undo
    // in part (a full disk, an I/O error); then there is nothing left to commit.
    if (--m_updateDepth == 0) {
        // The cache took in the update's changes as they were made; undone, they are stale.
        if (sqlite3_get_autocommit(m_connection))
            ForgetCache();
        else if (RegistryQuery(*this, RegistrySql::Commit).Run() != ERROR_SUCCESS) {
            RegistryQuery(*this, RegistrySql::Rollback).Run();
            ForgetCache();
        }
    }
    m_mutex.unlock();
}

RegistrySession::RegistrySession() : m_database(RegistryDatabase::Instance()), m_lock(m_database.m_mutex) {}

LONG RegistrySession::Open() { return m_database.OpenIfClosed(); }

RegistryQuery::RegistryQuery(RegistryDatabase &database, RegistrySql sql)
    : m_statement(database.Statement(sql, m_result))
{
}

RegistryQuery::~RegistryQuery()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

RegistryQuery &RegistryQuery::Bind(int parameter, std::int64_t value)
{
    if (m_result == SQLITE_OK)
        m_result = sqlite3_bind_int64(m_statement, parameter, value);
    return *this;
}

RegistryQuery &RegistryQuery::Bind(int parameter, std::string_view text)
{
    // A null pointer would bind SQL NULL; an empty name is the empty text.
    if (m_result == SQLITE_OK)
        m_result = sqlite3_bind_text64(m_statement, parameter, text.empty() ? "" : text.data(), text.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

RegistryQuery &RegistryQuery::BindBytes(int parameter, const BYTE *data, size_t size)
{
    // A null pointer would bind SQL NULL; empty data is an empty blob.
    if (m_result == SQLITE_OK)
        m_result = size == 0 ? sqlite3_bind_zeroblob(m_statement, parameter, 0)
                             : sqlite3_bind_blob64(m_statement, parameter, data, size, SQLITE_STATIC);
    return *this;
}

int RegistryQuery::Step() { return m_result == SQLITE_OK ? sqlite3_step(m_statement) : m_result; }

LONG RegistryQuery::Run()
{
    const int result = Step();
    return result == SQLITE_ROW ? ERROR_SUCCESS : Win32ErrorFromSqlite(result);
}

std::int64_t RegistryQuery::Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string_view RegistryQuery::Text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string_view();
}

std::span<const BYTE> RegistryQuery::Bytes(int column) const
{
    const auto *data = static_cast<const BYTE *>(sqlite3_column_blob(m_statement, column));
    return data ? std::span<const BYTE>(data, static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::span<const BYTE>();
}

RegistryReadTransaction::RegistryReadTransaction(RegistryDatabase &database) : m_database(database)
{
    // Should it fail to begin, each statement runs in a read transaction of its own.
    if (sqlite3_get_autocommit(database.Connection()))
        m_bOpened = RegistryQuery(database, RegistrySql::BeginRead).Run() == ERROR_SUCCESS;
}

RegistryReadTransaction::~RegistryReadTransaction()
{
    if (m_bOpened)
        RegistryQuery(m_database, RegistrySql::Commit).Run();
}

RegistryWriteTransaction::~RegistryWriteTransaction()
{
    if (m_opened == Opened::Transaction)
        RegistryQuery(m_database, RegistrySql::Rollback).Run();
    else if (m_opened == Opened::Savepoint) {
        RegistryQuery(m_database, RegistrySql::RollbackToSavepoint).Run();
        RegistryQuery(m_database, RegistrySql::ReleaseSavepoint).Run();
    }
    if (m_bPending)
        m_database.ForgetCache();
}

LONG RegistryWriteTransaction::Begin(bool singleStatement)
{
    if (!m_database.InUpdate()) {
        const LONG status = RegistryQuery(m_database, RegistrySql::Begin).Run();
        m_opened = status == ERROR_SUCCESS ? Opened::Transaction : Opened::Nothing;
        m_bPending = status == ERROR_SUCCESS;
        // Other processes may have written while this one waited for them; from here on
        // none can until the commit.
        if (m_bPending)
            m_database.RefreshCache();
        return status;
    }
    // The update's transaction is gone when SQLite rolled it back after a failure; writing
    // on outside it would leave part of the update stored.
    if (sqlite3_get_autocommit(m_database.Connection()))
        return ERROR_CANTWRITE;
    if (singleStatement) {
        m_bPending = true;
        return ERROR_SUCCESS;
    }
    const LONG status = RegistryQuery(m_database, RegistrySql::Savepoint).Run();
    m_opened = status == ERROR_SUCCESS ? Opened::Savepoint : Opened::Nothing;
    m_bPending = status == ERROR_SUCCESS;
    return status;
}

LONG RegistryWriteTransaction::Commit()
{
    LONG status = ERROR_SUCCESS;
    if (m_opened != Opened::Nothing) {
        const RegistrySql end =
            m_opened == Opened::Transaction ? RegistrySql::Commit : RegistrySql::ReleaseSavepoint;
        status = RegistryQuery(m_database, end).Run();
    }
    if (status == ERROR_SUCCESS) {
        m_opened = Opened::Nothing;
        m_bPending = false;
    }
    return status;
}

void RegistryDatabaseTestHelper::CloseDatabase()
{
    RegistryDatabase &database = RegistryDatabase::Instance();
    const std::lock_guard<std::recursive_mutex> lock(database.m_mutex);
    database.Close();
}
