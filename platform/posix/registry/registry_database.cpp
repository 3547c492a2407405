#include "platform/posix/registry/registry_database.h"

#include <new>
#include <string>

#include "platform/posix/registry/registry_location.h"
#include "platform/registry_update_lock.h"

namespace {

// How long a registry call outside an update waits for another process's write (an update
// included) before it answers ERROR_BUSY. An update is bounded far within it.
constexpr auto kCallWait = std::chrono::milliseconds(30000);
constexpr auto kUpdateWait = std::chrono::milliseconds(kRegistryUpdateWaitMilliseconds);
// How long a waiting call sleeps before it tries again.
constexpr int kRetryMilliseconds = 2;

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

struct StatementText {
    RegistrySql sql;
    const char *text;
};
constexpr StatementText kStatementTexts[] = {
    {RegistrySql::FindSubkey, "SELECT id FROM registry_key WHERE parent = ?1 AND name = ?2"},
    {RegistrySql::InsertSubkey, "INSERT INTO registry_key (parent, name) VALUES (?1, ?2)"},
    {RegistrySql::KeyExists, "SELECT 1 FROM registry_key WHERE id = ?1"},
    {RegistrySql::HasSubkeys, "SELECT 1 FROM registry_key WHERE parent = ?1 LIMIT 1"},
    {RegistrySql::DeleteKey, "DELETE FROM registry_key WHERE id = ?1"},
    {RegistrySql::ReadValue, "SELECT type, data FROM registry_value WHERE key = ?1 AND name = ?2"},
    {RegistrySql::WriteValue, "INSERT INTO registry_value (key, name, type, data) VALUES (?1, ?2, ?3, ?4)"
                              " ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data"},
    {RegistrySql::DeleteValue, "DELETE FROM registry_value WHERE key = ?1 AND name = ?2"},
    {RegistrySql::ValueAt,
     "SELECT name, type, data FROM registry_value WHERE key = ?1 ORDER BY name LIMIT 1 OFFSET ?2"},
    {RegistrySql::ValueAfter,
     "SELECT name, type, data FROM registry_value WHERE key = ?1 AND name > ?2 ORDER BY name LIMIT 1"},
    {RegistrySql::SubkeyAt, "SELECT name FROM registry_key WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2"},
    {RegistrySql::SubkeyAfter, "SELECT name FROM registry_key WHERE parent = ?1 AND name > ?2 ORDER BY name LIMIT 1"},
    {RegistrySql::ValueCursor, "SELECT name, type, data FROM registry_value WHERE key = ?1 ORDER BY name"},
    {RegistrySql::DataVersion, "PRAGMA data_version"},
    {RegistrySql::BeginRead, "BEGIN"},
    {RegistrySql::Begin, "BEGIN IMMEDIATE"},
    {RegistrySql::Commit, "COMMIT"},
    {RegistrySql::Rollback, "ROLLBACK"},
    {RegistrySql::Savepoint, "SAVEPOINT registry_call"},
    {RegistrySql::ReleaseSavepoint, "RELEASE registry_call"},
    {RegistrySql::RollbackToSavepoint, "ROLLBACK TO registry_call"},
};

// Each statement's entry is found by its enumerator's value.
constexpr bool EveryStatementInItsPlace()
{
    if (std::size(kStatementTexts) != static_cast<size_t>(RegistrySql::Count))
        return false;
    for (size_t i = 0; i < std::size(kStatementTexts); ++i)
        if (kStatementTexts[i].sql != static_cast<RegistrySql>(i))
            return false;
    return true;
}
static_assert(EveryStatementInItsPlace(), "kStatementTexts holds every RegistrySql once, in enumerator order");

// `path` as a file: URI, each byte but the unreserved ones and '/' percent-encoded.
std::string UriOf(const std::string &path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~')
            uri += c;
        else
            uri += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    return uri;
}

int Execute(sqlite3 *connection, const char *sql) { return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr); }

// What the file holds: our format (kSchemaVersion), nothing yet (0), or something else
// (another version, another program's tables), which is ERROR_BADDB and left untouched.
// Both are read in one statement, so that another process making the same new database
// is seen either before it began or after it ended.
LONG ReadFormat(sqlite3 *connection, int &version)
{
    sqlite3_stmt *statement = nullptr;
    int objects = 0;
    int result = sqlite3_prepare_v2(
        connection, "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)", -1,
        &statement, nullptr);
    if (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
        objects = sqlite3_column_int(statement, 1);
        result = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_OK)
        return Win32ErrorFromSqlite(result);
    if (version == kSchemaVersion || (version == 0 && objects == 0))
        return ERROR_SUCCESS;
    return ERROR_BADDB;
}

// Puts the database in the journal mode `mode`. Only the first opening of a new database,
// or the first after the mode was changed, changes it, and SQLite does not wait for that:
// the change upgrades the pragma's own read lock, and waiting for another process while
// holding one could deadlock. Processes that open the database at once try again until one
// of them has changed it, for as long as the call may wait.
int SetJournalMode(sqlite3 *connection, const char *mode, std::chrono::steady_clock::time_point deadline)
{
    const std::string pragma = std::string("PRAGMA journal_mode = ") + mode;
    for (;;) {
        const int result = Execute(connection, pragma.c_str());
        if (result != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
            return result;
        sqlite3_sleep(kRetryMilliseconds);
    }
}

// Settings of the connection and the schema of a new database. A file of another format
// is left as it is; a read-only one is read as it is.
LONG Configure(sqlite3 *connection, const RegistryDatabaseFile &file, std::chrono::steady_clock::time_point deadline)
{
    const bool writable = file.writable;
    int version = 0;
    if (const int set = Execute(connection, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL"); set != SQLITE_OK)
        return Win32ErrorFromSqlite(set);
    if (const LONG format = ReadFormat(connection, version); format != ERROR_SUCCESS)
        return format;
    if (!writable)
        return version == kSchemaVersion ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    // WAL mode lets readers go on while a process writes, but reads through memory that
    // the processes share, which those of different machines do not: on a network file
    // system the database keeps a rollback journal, which locks the file itself.
    int result = SetJournalMode(connection, file.sharedMemory ? "WAL" : "DELETE", deadline);
    // In WAL mode a commit appends to the log, and the log is flushed when it is copied into
    // the database (at the latest when the user's last connection closes): the database is
    // always whole, a process that dies loses nothing it committed, and only a power loss
    // or a crash of the system can take back the commits since the last flush, as the
    // registry on Windows writes its hives lazily too. A rollback journal keeps FULL, under
    // which NORMAL could leave the database damaged after a power loss.
    if (result == SQLITE_OK && file.sharedMemory)
        result = Execute(connection, "PRAGMA synchronous = NORMAL");
    if (result != SQLITE_OK || version == kSchemaVersion)
        return Win32ErrorFromSqlite(result);
    // A new database. Another process may be making the same one: the statements are
    // idempotent, and the format is read again once no other process can write.
    result = Execute(connection, "BEGIN IMMEDIATE");
    if (result != SQLITE_OK)
        return Win32ErrorFromSqlite(result);
    LONG status = ReadFormat(connection, version);
    if (status == ERROR_SUCCESS && version != kSchemaVersion) {
        result = Execute(connection, kSchema);
        if (result == SQLITE_OK)
            result = Execute(connection, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        status = Win32ErrorFromSqlite(result);
    }
    if (status == ERROR_SUCCESS)
        status = Win32ErrorFromSqlite(Execute(connection, "COMMIT"));
    if (status != ERROR_SUCCESS)
        Execute(connection, "ROLLBACK");
    return status;
}

} // namespace

LONG Win32ErrorFromSqlite(int result)
{
    switch (result & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_CONSTRAINT: return ERROR_CANTWRITE;
    default: return ERROR_REGISTRY_IO_FAILED;
    }
}

constinit RegistryConnectionMutex g_registryConnectionMutex;

RegistryDatabase &RegistryDatabase::Instance()
{
    static RegistryDatabase database;
    return database;
}

RegistryDatabase::~RegistryDatabase() { Close(); }

int RegistryDatabase::WaitWhileBusy(void *database, int)
{
    if (std::chrono::steady_clock::now() >= static_cast<RegistryDatabase *>(database)->m_waitDeadline)
        return 0;
    sqlite3_sleep(kRetryMilliseconds);
    return 1;
}

void RegistryDatabase::StartCall()
{
    if (!InUpdate())
        m_waitDeadline = std::chrono::steady_clock::now() + kCallWait;
}

LONG RegistryDatabase::OpenIfClosed()
{
    if (m_connection)
        return ERROR_SUCCESS;
    RegistryDatabaseFile file;
    try {
        if (const LONG prepared = PrepareRegistryDatabaseFile(file); prepared != ERROR_SUCCESS)
            return prepared;
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    sqlite3 *connection = nullptr;
    // The connection is serialised by its lock, so SQLite's own mutex would only repeat it.
    // The path goes as a URI's, for the immutable opening; an unusual character in it is
    // escaped.
    const int flags =
        (file.writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const std::string uri = UriOf(file.path) + (file.immutable ? "?immutable=1" : "");
    const int opened = sqlite3_open_v2(uri.c_str(), &connection, flags, nullptr);
    if (opened == SQLITE_OK)
        sqlite3_busy_handler(connection, &RegistryDatabase::WaitWhileBusy, this);
    const LONG status =
        opened == SQLITE_OK ? Configure(connection, file, m_waitDeadline) : Win32ErrorFromSqlite(opened);
    if (status != ERROR_SUCCESS) {
        sqlite3_close(connection);
        return status;
    }
    m_connection = connection;
    m_bWritable = file.writable;
    m_queuePath = file.queuePath;
    return ERROR_SUCCESS;
}

void RegistryDatabase::Close()
{
    ResetValueCursor();
    for (sqlite3_stmt *&statement : m_statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(m_connection);
    m_connection = nullptr;
    m_handles.Clear();
    m_updateDepth = 0;
    m_queue.Close();
}

sqlite3_stmt *RegistryDatabase::Statement(RegistrySql sql, int &result)
{
    sqlite3_stmt *&statement = m_statements[static_cast<int>(sql)];
    result = SQLITE_OK;
    if (!statement)
        result = sqlite3_prepare_v3(m_connection, kStatementTexts[static_cast<int>(sql)].text, -1,
                                    SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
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

sqlite3_stmt *RegistryDatabase::ValueCursorAt(HKEY handle, RegistryKeyId key, DWORD index, int &result)
{
    result = SQLITE_OK;
    if (!InUpdate())
        return nullptr;
    sqlite3_stmt *cursor = m_statements[static_cast<int>(RegistrySql::ValueCursor)];
    const std::int64_t changes = sqlite3_total_changes64(m_connection);
    const bool onThisKey =
        cursor && m_valueCursor.handle == handle && m_valueCursor.key == key && m_valueCursor.changes == changes;
    // A caller whose buffers were too small asks for the same value again.
    if (onThisKey && index == m_valueCursor.index) {
        result = SQLITE_ROW;
        return cursor;
    }
    if (!(onThisKey && index == m_valueCursor.index + 1)) {
        ResetValueCursor();
        if (index != 0)
            return nullptr;
        cursor = Statement(RegistrySql::ValueCursor, result);
        if (result == SQLITE_OK)
            result = sqlite3_bind_int64(cursor, 1, key);
        if (result != SQLITE_OK)
            return cursor;
        m_valueCursor = {handle, key, 0, changes};
    }
    result = sqlite3_step(cursor);
    m_valueCursor.index = index;
    if (result != SQLITE_ROW)
        ResetValueCursor();
    return cursor;
}

void RegistryDatabase::ForgetValueCursor(HKEY handle)
{
    if (m_valueCursor.handle == handle)
        ResetValueCursor();
}

void RegistryDatabase::ResetValueCursor()
{
    if (sqlite3_stmt *cursor = m_statements[static_cast<int>(RegistrySql::ValueCursor)]) {
        sqlite3_reset(cursor);
        sqlite3_clear_bindings(cursor);
    }
    m_valueCursor = ValueCursor{};
}

LONG RegistryDatabase::EnterUpdateQueue(std::chrono::milliseconds stall)
{
    if (!m_bWritable)
        return ERROR_ACCESS_DENIED;
    LONG status = m_queue.Open(m_queuePath);
    if (status == ERROR_SUCCESS)
        status = m_queue.Enter(stall);
    // At its turn the update waits for SQLite's lock only as long as a holder outside the
    // queue (another program's write) keeps it.
    m_waitDeadline = std::chrono::steady_clock::now() + stall;
    return status;
}

void RegistryDatabase::LeaveUpdateQueue() { m_queue.Leave(); }

LONG RegistryDatabase::BeginUpdate(RegistryUpdateKind kind)
{
    g_registryConnectionMutex.Lock();
    if (m_updateDepth == 0)
        m_waitDeadline = std::chrono::steady_clock::now() + kUpdateWait;
    LONG status = OpenIfClosed();
    if (status == ERROR_SUCCESS && m_updateDepth == 0) {
        const bool write = kind == RegistryUpdateKind::Write;
        if (write)
            status = EnterUpdateQueue(kUpdateWait);
        if (status == ERROR_SUCCESS) {
            status = RegistryQuery(*this, write ? RegistrySql::Begin : RegistrySql::BeginRead).Run();
            if (status != ERROR_SUCCESS && write)
                LeaveUpdateQueue();
        }
        m_bUpdateWrites = write;
    }
    if (status != ERROR_SUCCESS) {
        g_registryConnectionMutex.Unlock();
        return status;
    }
    ++m_updateDepth;
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::EndUpdate(bool commit)
{
    LONG status = ERROR_SUCCESS;
    if (--m_updateDepth == 0) {
        ResetValueCursor();
        // SQLite may have rolled the transaction back already, after a failure it cannot
        // undo in part (a full disk, an I/O error); then nothing of it is stored.
        if (sqlite3_get_autocommit(m_connection))
            status = commit ? ERROR_CANTWRITE : ERROR_SUCCESS;
        else if (commit)
            status = RegistryQuery(*this, RegistrySql::Commit).Run();
        if (!commit || status != ERROR_SUCCESS) {
            if (!sqlite3_get_autocommit(m_connection))
                RegistryQuery(*this, RegistrySql::Rollback).Run();
        }
        if (m_bUpdateWrites)
            LeaveUpdateQueue();
    }
    g_registryConnectionMutex.Unlock();
    return status;
}

RegistrySession::RegistrySession() : m_database(RegistryDatabase::Instance()) { g_registryConnectionMutex.Lock(); }

RegistrySession::~RegistrySession() { g_registryConnectionMutex.Unlock(); }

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

std::int64_t RegistryRow::Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string_view RegistryRow::Text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string_view();
}

std::span<const BYTE> RegistryRow::Bytes(int column) const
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
    if (m_opened == Opened::Transaction) {
        RegistryQuery(m_database, RegistrySql::Rollback).Run();
        m_database.LeaveUpdateQueue();
    } else if (m_opened == Opened::Savepoint) {
        RegistryQuery(m_database, RegistrySql::RollbackToSavepoint).Run();
        RegistryQuery(m_database, RegistrySql::ReleaseSavepoint).Run();
    }
}

LONG RegistryWriteTransaction::Begin(bool singleStatement)
{
    if (!m_database.InUpdate()) {
        // A call that writes on its own waits its turn among the updates, as long as a call
        // may wait.
        LONG status = m_database.EnterUpdateQueue(kCallWait);
        if (status != ERROR_SUCCESS)
            return status;
        status = RegistryQuery(m_database, RegistrySql::Begin).Run();
        if (status != ERROR_SUCCESS)
            m_database.LeaveUpdateQueue();
        m_opened = status == ERROR_SUCCESS ? Opened::Transaction : Opened::Nothing;
        return status;
    }
    // The update's transaction is gone when SQLite rolled it back after a failure; writing
    // on outside it would leave part of the update stored.
    if (sqlite3_get_autocommit(m_database.Connection()))
        return ERROR_CANTWRITE;
    if (singleStatement)
        return ERROR_SUCCESS;
    const LONG status = RegistryQuery(m_database, RegistrySql::Savepoint).Run();
    m_opened = status == ERROR_SUCCESS ? Opened::Savepoint : Opened::Nothing;
    return status;
}

LONG RegistryWriteTransaction::Commit()
{
    LONG status = ERROR_SUCCESS;
    if (m_opened != Opened::Nothing) {
        const RegistrySql end = m_opened == Opened::Transaction ? RegistrySql::Commit : RegistrySql::ReleaseSavepoint;
        status = RegistryQuery(m_database, end).Run();
    }
    if (status == ERROR_SUCCESS) {
        if (m_opened == Opened::Transaction)
            m_database.LeaveUpdateQueue();
        m_opened = Opened::Nothing;
    }
    return status;
}
