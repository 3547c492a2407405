// The registry calls of Windows over the user's registry database (registry_database.h).
// What they keep of Windows' behaviour is stated where they are declared, in posix_api.h.

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/registry/registry_database.h"
#include "platform/posix/registry/registry_export.h"

namespace {

constexpr size_t kLongestKeyName = 255;
constexpr size_t kLongestValueName = 16383;

// Runs one registry call on the open database, with the connection held for it.
template <typename Call> LONG WithDatabase(Call call)
{
    try {
        RegistrySession session;
        session.Database().StartCall();
        if (const LONG opened = session.Open(); opened != ERROR_SUCCESS)
            return opened;
        return call(session.Database());
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The names along a sub-key path. Empty parts name nothing and are skipped, so "a\\\\b\\"
// is a\b, as Windows reads it.
LONG SplitPath(LPCSTR subKey, std::vector<std::string_view> &parts)
{
    const std::string_view path = subKey ? subKey : "";
    if (!path.empty() && path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end - start > kLongestKeyName)
            return ERROR_INVALID_PARAMETER;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// Whether a key opened with `access` may be written through: a database that may only be
// read refuses such a key, as Windows refuses a key that the user may not write.
LONG CheckAccess(RegistryDatabase &database, REGSAM access) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    const bool writes = (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
    return writes && sqlite3_db_readonly(database.Connection(), "main") == 1 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// ERROR_SUCCESS while the key exists, ERROR_KEY_DELETED once it is gone.
LONG CheckKeyExists(RegistryDatabase &database, RegistryKeyId key) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    RegistryQuery query(database, RegistrySql::KeyExists);
    const int result = query.Bind(1, key).Step();
    return result == SQLITE_DONE ? ERROR_KEY_DELETED : Win32ErrorFromSqlite(result);
}

// What it means that nothing was found under `key`: `missing`, unless `key` itself is gone.
LONG NothingFoundUnder(RegistryDatabase &database, RegistryKeyId key, LONG missing)
    KORVANE_REQUIRES(g_registryConnectionMutex)
{
    const LONG exists = CheckKeyExists(database, key);
    return exists == ERROR_SUCCESS ? missing : exists;
}

LONG FindSubkey(RegistryDatabase &database, RegistryKeyId parent, std::string_view name, RegistryKeyId &child)
    KORVANE_REQUIRES(g_registryConnectionMutex)
{
    RegistryQuery query(database, RegistrySql::FindSubkey);
    const int result = query.Bind(1, parent).Bind(2, name).Step();
    if (result == SQLITE_ROW)
        child = query.Integer(0);
    return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Win32ErrorFromSqlite(result);
}

LONG InsertSubkey(RegistryDatabase &database, RegistryKeyId parent, std::string_view name, RegistryKeyId &child)
    KORVANE_REQUIRES(g_registryConnectionMutex)
{
    const LONG status = RegistryQuery(database, RegistrySql::InsertSubkey).Bind(1, parent).Bind(2, name).Run();
    if (status == ERROR_SUCCESS)
        child = sqlite3_last_insert_rowid(database.Connection());
    return status;
}

// The key that `parts` lead to from `start`: ERROR_FILE_NOT_FOUND when one of them does
// not exist, ERROR_KEY_DELETED when `start` is gone.
LONG FindPath(RegistryDatabase &database, RegistryKeyId start, const std::vector<std::string_view> &parts,
              RegistryKeyId &found) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    found = start;
    if (parts.empty())
        return CheckKeyExists(database, start);
    for (size_t i = 0; i < parts.size(); ++i) {
        const LONG status = FindSubkey(database, found, parts[i], found);
        // A deleted key has no sub-keys, so only a miss at the first part can mean that.
        if (status == ERROR_FILE_NOT_FOUND && i == 0)
            return NothingFoundUnder(database, start, status);
        if (status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

// Creates the keys of `parts` below `start` that do not exist; `created` tells whether
// the last one was among them. REQUIRES: a write transaction is open.
LONG CreatePath(RegistryDatabase &database, RegistryKeyId start, const std::vector<std::string_view> &parts,
                RegistryKeyId &found, bool &created) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    if (const LONG exists = CheckKeyExists(database, start); exists != ERROR_SUCCESS)
        return exists;
    found = start;
    created = false;
    for (const std::string_view part : parts) {
        LONG status = FindSubkey(database, found, part, found);
        created = status == ERROR_FILE_NOT_FOUND;
        if (created)
            status = InsertSubkey(database, found, part, found);
        if (status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

// The handle that opening `found` gives: a root opened as itself is its predefined handle.
HKEY HandleFor(RegistryDatabase &database, HKEY from, RegistryKeyId found) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    const RegistryOpenKey *opened = database.Handles().Find(from);
    return IsRootKeyId(found) && opened && opened->id == found ? from : database.Handles().Add(found);
}

// Copies a name into the caller's buffer: `size` is its capacity in characters with the
// terminator on the way in, the name's length without it on the way out.
LONG DeliverName(std::string_view entry, LPSTR name, LPDWORD size)
{
    if (*size <= entry.size())
        return ERROR_MORE_DATA;
    std::memcpy(name, entry.data(), entry.size());
    name[entry.size()] = '\0';
    *size = static_cast<DWORD>(entry.size());
    return ERROR_SUCCESS;
}

// Whether data of `bytes` fits the caller's buffer: without a buffer, only its size is
// asked for; with one that is too small, ERROR_MORE_DATA and the size it needs.
LONG CheckDataFits(std::span<const BYTE> bytes, const BYTE *data, LPDWORD size)
{
    if (data && *size < bytes.size()) {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_MORE_DATA;
    }
    return ERROR_SUCCESS;
}

void DeliverData(std::span<const BYTE> bytes, LPBYTE data, LPDWORD size)
{
    if (data && !bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    if (size)
        *size = static_cast<DWORD>(bytes.size());
}

struct EntryQueries {
    RegistrySql at;
    RegistrySql after;
};
constexpr EntryQueries kValueEntries{RegistrySql::ValueAt, RegistrySql::ValueAfter};
constexpr EntryQueries kSubkeyEntries{RegistrySql::SubkeyAt, RegistrySql::SubkeyAfter};

// Puts `query` on the entry at `index` of the key's values or sub-keys (name in column 0),
// continuing from `position` when it can: ERROR_NO_MORE_ITEMS past the last entry.
LONG SeekEntry(RegistryDatabase &database, RegistryKeyId key, EntryQueries queries, RegistryEnumPosition &position,
               DWORD index, std::optional<RegistryQuery> &query) KORVANE_REQUIRES(g_registryConnectionMutex)
{
    RegistryDataStamp stamp;
    if (const LONG stamped = database.Stamp(stamp); stamped != ERROR_SUCCESS)
        return stamped;
    const bool continues = position.valid && position.stamp == stamp && index == position.index + 1;
    position.valid = false;
    if (continues) {
        query.emplace(database, queries.after);
        query->Bind(1, key).Bind(2, std::string_view(position.name));
    } else {
        query.emplace(database, queries.at);
        query->Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
    }
    const int result = query->Step();
    if (result == SQLITE_DONE)
        return NothingFoundUnder(database, key, ERROR_NO_MORE_ITEMS);
    if (result != SQLITE_ROW)
        return Win32ErrorFromSqlite(result);
    position = {true, index, std::string(query->Text(0)), stamp};
    return ERROR_SUCCESS;
}

// Gives the caller the value in the row `entry` stands on (columns name, type, data).
LONG DeliverValue(const RegistryRow &entry, LPSTR valueName, LPDWORD valueNameSize, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize)
{
    if (type)
        *type = static_cast<DWORD>(entry.Integer(1));
    const std::span<const BYTE> bytes = entry.Bytes(2);
    if (const LONG fits = CheckDataFits(bytes, data, dataSize); fits != ERROR_SUCCESS)
        return fits;
    if (const LONG named = DeliverName(entry.Text(0), valueName, valueNameSize); named != ERROR_SUCCESS)
        return named;
    DeliverData(bytes, data, dataSize);
    return ERROR_SUCCESS;
}

} // namespace

KORVANE_REGISTRY_EXPORT LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                                                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const RegistryKeyId start = opened->id;
        std::vector<std::string_view> parts;
        if (const LONG split = SplitPath(subKey, parts); split != ERROR_SUCCESS)
            return split;
        RegistryKeyId found = start;
        bool created = false;
        // Most calls open a key that exists; only a missing one needs the write lock.
        LONG status = ERROR_SUCCESS;
        {
            const RegistryReadTransaction reading(database);
            status = FindPath(database, start, parts, found);
        }
        if (status == ERROR_SUCCESS)
            status = CheckAccess(database, access);
        if (status == ERROR_FILE_NOT_FOUND) {
            RegistryWriteTransaction transaction(database);
            status = transaction.Begin();
            if (status == ERROR_SUCCESS)
                status = CreatePath(database, start, parts, found, created);
            if (status == ERROR_SUCCESS)
                status = transaction.Commit();
        }
        if (status != ERROR_SUCCESS)
            return status;
        *result = HandleFor(database, key, found);
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const RegistryKeyId start = opened->id;
        std::vector<std::string_view> parts;
        if (const LONG split = SplitPath(subKey, parts); split != ERROR_SUCCESS)
            return split;
        RegistryKeyId found = 0;
        {
            const RegistryReadTransaction reading(database);
            if (const LONG status = FindPath(database, start, parts, found); status != ERROR_SUCCESS)
                return status;
        }
        if (const LONG allowed = CheckAccess(database, access); allowed != ERROR_SUCCESS)
            return allowed;
        *result = HandleFor(database, key, found);
        return ERROR_SUCCESS;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                                                     LPBYTE data, LPDWORD dataSize)
{
    if (reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const std::string_view name = valueName ? valueName : "";
        const RegistryReadTransaction reading(database);
        RegistryQuery query(database, RegistrySql::ReadValue);
        const int result = query.Bind(1, opened->id).Bind(2, name).Step();
        if (result == SQLITE_DONE)
            return NothingFoundUnder(database, opened->id, ERROR_FILE_NOT_FOUND);
        if (result != SQLITE_ROW)
            return Win32ErrorFromSqlite(result);
        if (type)
            *type = static_cast<DWORD>(query.Integer(0));
        const std::span<const BYTE> bytes = query.Bytes(1);
        if (const LONG fits = CheckDataFits(bytes, data, dataSize); fits != ERROR_SUCCESS)
            return fits;
        DeliverData(bytes, data, dataSize);
        return ERROR_SUCCESS;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE *data,
                                                   DWORD dataSize)
{
    if (!data && dataSize > 0)
        return ERROR_NOACCESS;
    const std::string_view name = valueName ? valueName : "";
    if (name.size() > kLongestValueName)
        return ERROR_INVALID_PARAMETER;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const RegistryKeyId id = opened->id;
        RegistryWriteTransaction transaction(database);
        LONG status = transaction.Begin(/*singleStatement=*/true);
        if (status == ERROR_SUCCESS)
            status = CheckKeyExists(database, id);
        if (status == ERROR_SUCCESS)
            status = RegistryQuery(database, RegistrySql::WriteValue)
                         .Bind(1, id)
                         .Bind(2, name)
                         .Bind(3, static_cast<std::int64_t>(type))
                         .BindBytes(4, data, dataSize)
                         .Run();
        if (status != ERROR_SUCCESS)
            return status;
        database.ValueWritten();
        return transaction.Commit();
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize,
                                                  LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (!valueName || !valueNameSize || reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        // Inside an update, a key's values are walked one step per call.
        int stepped = SQLITE_OK;
        if (sqlite3_stmt *cursor = database.ValueCursorAt(key, opened->id, index, stepped)) {
            if (stepped == SQLITE_DONE)
                return NothingFoundUnder(database, opened->id, ERROR_NO_MORE_ITEMS);
            if (stepped != SQLITE_ROW)
                return Win32ErrorFromSqlite(stepped);
            return DeliverValue(RegistryRow(cursor), valueName, valueNameSize, type, data, dataSize);
        }
        if (stepped != SQLITE_OK)
            return Win32ErrorFromSqlite(stepped);
        const RegistryReadTransaction reading(database);
        std::optional<RegistryQuery> entry;
        if (const LONG sought = SeekEntry(database, opened->id, kValueEntries, opened->values, index, entry);
            sought != ERROR_SUCCESS)
            return sought;
        return DeliverValue(entry->Row(), valueName, valueNameSize, type, data, dataSize);
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                                                  LPSTR keyClass, LPDWORD keyClassSize, PFILETIME lastWriteTime)
{
    if (!name || !nameSize || reserved || (keyClass && !keyClassSize))
        return ERROR_INVALID_PARAMETER;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        LONG named = ERROR_SUCCESS;
        {
            const RegistryReadTransaction reading(database);
            std::optional<RegistryQuery> entry;
            if (const LONG sought = SeekEntry(database, opened->id, kSubkeyEntries, opened->subkeys, index, entry);
                sought != ERROR_SUCCESS)
                return sought;
            named = DeliverName(entry->Text(0), name, nameSize);
        }
        if (named != ERROR_SUCCESS)
            return named;
        // Keys have no class here, and no time of last write is kept.
        if (keyClass && *keyClassSize > 0)
            keyClass[0] = '\0';
        if (keyClassSize)
            *keyClassSize = 0;
        if (lastWriteTime)
            *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const RegistryKeyId start = opened->id;
        std::vector<std::string_view> parts;
        if (const LONG split = SplitPath(subKey, parts); split != ERROR_SUCCESS)
            return split;
        RegistryWriteTransaction transaction(database);
        if (const LONG begun = transaction.Begin(); begun != ERROR_SUCCESS)
            return begun;
        RegistryKeyId doomed = 0;
        if (const LONG found = FindPath(database, start, parts, doomed); found != ERROR_SUCCESS)
            return found;
        if (IsRootKeyId(doomed))
            return ERROR_ACCESS_DENIED;
        RegistryQuery subkeys(database, RegistrySql::HasSubkeys);
        const int result = subkeys.Bind(1, doomed).Step();
        if (result == SQLITE_ROW)
            return ERROR_ACCESS_DENIED;
        if (result != SQLITE_DONE)
            return Win32ErrorFromSqlite(result);
        // The key's values go with it (ON DELETE CASCADE).
        const LONG deleted = RegistryQuery(database, RegistrySql::DeleteKey).Bind(1, doomed).Run();
        return deleted == ERROR_SUCCESS ? transaction.Commit() : deleted;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    const std::string_view name = valueName ? valueName : "";
    return WithDatabase([&](RegistryDatabase &database) KORVANE_REQUIRES(g_registryConnectionMutex) {
        const RegistryOpenKey *opened = database.Handles().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        const RegistryKeyId id = opened->id;
        RegistryWriteTransaction transaction(database);
        LONG status = transaction.Begin();
        if (status == ERROR_SUCCESS)
            status = RegistryQuery(database, RegistrySql::DeleteValue).Bind(1, id).Bind(2, name).Run();
        if (status == ERROR_SUCCESS && sqlite3_changes(database.Connection()) == 0)
            status = NothingFoundUnder(database, id, ERROR_FILE_NOT_FOUND);
        return status == ERROR_SUCCESS ? transaction.Commit() : status;
    });
}

KORVANE_REGISTRY_EXPORT LONG WINAPI RegCloseKey(HKEY key)
{
    // Closing needs only the table of handles, not the database.
    RegistrySession session;
    session.Database().ForgetValueCursor(key);
    return session.Database().Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
