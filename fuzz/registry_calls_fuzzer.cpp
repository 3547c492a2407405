// Sequences of registry calls against our registry database, each call checked against
// what the registry promises (registry_model.h): its result code, what it hands back, and
// that it writes nothing past the buffers it is given. Each input is a sequence of calls,
// chosen byte by byte, on a new database; the sequence may close and reopen the connection,
// may run inside update locks, and may have another connection write values in between,
// as another process would, which the next call must see. At its end, the database is
// reopened and compared with the model key by key, value by value.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/platform.h"
#include "platform/posix/registry/registry_database_test_helper.h"
#include "fuzz/registry_model.h"
#include "platform/registry_update_lock.h"
#include "fuzz/scratch_registry.h"

namespace {

// In bytes, without the terminating zero. SetValue expects a name of this length to be stored and
// one byte more to be refused, so a buffer of one more than this holds any stored name.
constexpr size_t kLongestValueName = 16383;
// A handle that no call ever hands out.
const HKEY kNeverOpened = reinterpret_cast<HKEY>(uintptr_t{0x3});

// Require for result codes: it prints both numbers before it aborts, so that a failure shows what
// the call answered. The casts fit LONG to %ld whatever its width here.
void Expect(LONG actual, LONG expected, const char *call)
{
    if (actual == expected)
        return;
    std::fprintf(stderr, "%s answered %ld where %ld was due\n", call, static_cast<long>(actual),
                 static_cast<long>(expected));
    std::abort();
}

// A buffer of exactly the size a call is told, on the heap, so that AddressSanitizer sees a
// write past it.
class ExactBuffer {
public:
    // The bytes start uninitialised. A size of 0 still gives a pointer that is not null, so a call
    // can be handed a real buffer with no room in it.
    explicit ExactBuffer(size_t size) : m_bytes(new BYTE[size]), m_size(size) {}
    BYTE *Data() const { return m_bytes.get(); }
    char *Text() const { return reinterpret_cast<char *>(m_bytes.get()); }
    // `length` must not exceed Size(): callers compare the reported size with the model's before
    // they read that much back.
    std::string Bytes(size_t length) const { return std::string(Text(), length); }
    size_t Size() const { return m_size; }

private:
    std::unique_ptr<BYTE[]> m_bytes;
    size_t m_size;
};

// Makes each chosen call on the real registry and works out from the model what it should have
// answered. A step that changes the registry also changes the model, since every later expectation
// rests on the two being equal.
class CallSequence {
public:
    explicit CallSequence(FuzzInput &input) : m_input(input) {}

    void Run()
    {
        // Each pass takes at least the byte that picks the call, so the loop ends. A call that
        // runs out of input midway goes on with zeros and empty strings.
        while (!m_input.Done()) {
            // The bound must equal the number of cases. Renumbering them changes what inputs
            // already collected mean.
            switch (m_input.Below(15)) {
            case 0: CreateKey(); break;
            case 1: OpenKey(); break;
            case 2: SetValue(); break;
            case 3: QueryValue(); break;
            case 4: EnumValue(); break;
            case 5: EnumKey(); break;
            case 6: DeleteKey(); break;
            case 7: DeleteValue(); break;
            case 8: CloseKey(); break;
            case 9: Reconnect(); break;
            case 10: BeginUpdate(); break;
            case 11: EndUpdate(); break;
            case 12: ListEverything(); break;
            case 13: WriteElsewhere(); break;
            case 14: DeleteElsewhere(); break;
            }
        }
        // The updates have to end first, because Reconnect does nothing while one is open. The
        // comparison then reads what a newly opened database holds, not what the old connection
        // remembered.
        while (!m_updates.empty())
            EndUpdate();
        Reconnect();
        CompareWholeRegistry();
    }

private:
    // --- choices ----------------------------------------------------------------------
    HKEY PickHandle()
    {
        // Closed handles stay in m_handles, so a pick may be one that is open, one closed earlier
        // or, at the index past the last, one never given out. The model tells which answer is
        // due.
        const size_t pick = m_input.Below(m_handles.size() + 1);
        return pick < m_handles.size() ? m_handles[pick] : kNeverOpened;
    }

    // Names of a few letters from a small alphabet meet each other often, in both cases:
    // ASCII letters fold, the accented ones do not.
    std::string ShortName()
    {
        static const char *const kParts[] = {"a", "A", "b", "B", "\xC3\xA9", "\xC3\x89", "_", "Sub"};
        std::string name;
        // One to three parts. The bytes 2, 0, 3, 7 give three parts, "a", "B" and "Sub", so the
        // name is "aBSub".
        for (size_t n = 1 + m_input.Below(3); n > 0; --n)
            name += kParts[m_input.Below(8)];
        return name;
    }
    // Names pass as zero-terminated text.
    std::string RawName(size_t longest)
    {
        std::string bytes = m_input.Bytes(longest);
        // Cut at the first zero because the calls get c_str() and see no further; otherwise the
        // model would know a longer name than the registry. Without a zero, find gives npos and
        // the whole text stays.
        return bytes.substr(0, bytes.find('\0'));
    }
    std::string KeyName()
    {
        // A raw name may be empty or hold backslashes of its own, so it can add separators to the
        // path that KeyPath builds.
        switch (m_input.Below(8)) {
        case 0: return RawName(16);
        case 1: { // at and past the limit
            // 255 or 256 characters, all of one letter in either case, so two such names of equal
            // length differ only by case.
            const size_t length = 255 + m_input.Below(2);
            return std::string(length, (m_input.Byte() & 1) ? 'k' : 'K');
        }
        default: return ShortName();
        }
    }
    std::string KeyPath()
    {
        // The low three bits shape the path: 1 puts a backslash in front, 2 doubles those between
        // names, 4 adds one at the end. Shape 5 with the names "a" and "b" gives "\a\b\", while
        // shape 0 with no names gives the empty path.
        const uint8_t shape = m_input.Byte();
        std::string path = (shape & 1) ? "\\" : "";
        for (size_t n = m_input.Below(4); n > 0; --n) {
            path += KeyName();
            if (n > 1)
                path += (shape & 2) ? "\\\\" : "\\";
        }
        if (shape & 4)
            path += "\\";
        return path;
    }
    std::string ValueName()
    {
        switch (m_input.Below(8)) {
        case 0: return "";
        case 1: return RawName(24);
        case 2: return std::string(kLongestValueName + m_input.Below(2), 'v'); // at and past the limit
        // In a value's name a backslash is an ordinary character, not a separator, so this must
        // name one value of the key itself.
        case 3: return ShortName() + "\\" + ShortName();
        default: return ShortName();
        }
    }
    DWORD ValueType()
    {
        static const DWORD kTypes[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD};
        const size_t pick = m_input.Below(8);
        // The eighth pick is any 32-bit number: a type the registry has no name for must still
        // come back exactly as it was written.
        return pick < 7 ? kTypes[pick] : m_input.Word();
    }
    // The size of a buffer for data or a name of `length`: around it, or anything.
    size_t Capacity(size_t length)
    {
        // For 5 bytes of data this gives 4, 5, 6 or anything from 0 to 255, and 4 is too small.
        // For a name of 5 characters 5 is too small as well, since the terminator needs a place. A
        // length of 0 stays 0 instead of wrapping round.
        switch (m_input.Below(4)) {
        case 0: return length > 0 ? length - 1 : 0;
        case 1: return length;
        case 2: return length + 1;
        default: return m_input.Byte();
        }
    }

    // --- calls ------------------------------------------------------------------------
    // The handle that opening `key` from `base` gave: the base itself for a root opened as
    // itself, otherwise a handle not open before.
    void Opened(HKEY base, HKEY result, RegistryModel::Key key)
    {
        // A root needs no entry: the three roots are in m_handles from the start.
        if (RegistryModel::IsRoot(key)) {
            Require(result == base, "a root opened as itself is its own handle");
            return;
        }
        // Has to be checked before the model records the handle, as afterwards the new handle
        // would always count as open.
        Require(result != nullptr && !m_model.Opened(result), "an opened key gets a handle of its own");
        m_model.Open(result, key);
        m_handles.push_back(result);
    }

    void CreateKey()
    {
        const HKEY base = PickHandle();
        const std::string path = KeyPath();
        // Starts as something other than null, so that a failing call which leaves the handle
        // untouched is caught below.
        HKEY result = kNeverOpened;
        DWORD disposition = 0;
        const LONG actual = RegCreateKeyExA(base, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_READ | KEY_WRITE, nullptr, &result, &disposition);
        const auto from = m_model.Opened(base);
        std::vector<std::string> parts;
        // The order of the checks is part of what is tested: a bad handle comes before a bad path,
        // and a bad path before a deleted base key.
        LONG expected = !from ? ERROR_INVALID_HANDLE : RegistryModel::SplitPath(path, parts);
        if (expected == ERROR_SUCCESS && m_model.IsDeleted(*from))
            expected = ERROR_KEY_DELETED;
        Expect(actual, expected, "RegCreateKeyExA");
        if (expected != ERROR_SUCCESS) {
            Require(result == nullptr, "a failed RegCreateKeyExA hands out no handle");
            return;
        }
        bool created = false;
        // Only a call that succeeded gets here, so the model makes the missing keys exactly when
        // the registry did. `created` is then compared with the disposition.
        const RegistryModel::Key key = m_model.Create(*from, parts, created);
        Require(disposition == (created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY),
                "the disposition tells whether the key was made");
        Opened(base, result, key);
    }

    void OpenKey()
    {
        const HKEY base = PickHandle();
        const std::string path = KeyPath();
        HKEY result = kNeverOpened;
        const LONG actual = RegOpenKeyExA(base, path.c_str(), 0, KEY_READ, &result);
        const auto from = m_model.Opened(base);
        std::vector<std::string> parts;
        RegistryModel::Key key = 0;
        LONG expected = !from ? ERROR_INVALID_HANDLE : RegistryModel::SplitPath(path, parts);
        // Unlike CreateKey, this has no separate check for a deleted base: the code that Find
        // returns is the expected answer, and on success `key` is the key found.
        if (expected == ERROR_SUCCESS)
            expected = m_model.Find(*from, parts, key);
        Expect(actual, expected, "RegOpenKeyExA");
        if (expected != ERROR_SUCCESS) {
            Require(result == nullptr, "a failed RegOpenKeyExA hands out no handle");
            return;
        }
        Opened(base, result, key);
    }

    void SetValue()
    {
        const HKEY handle = PickHandle();
        const std::string name = ValueName();
        // A null name and an empty one both mean the key's default value, so the model is given
        // the empty name in either case. The deciding byte is read only when the name is empty.
        const bool nullName = name.empty() && (m_input.Byte() & 1);
        const DWORD type = ValueType();
        std::string data;
        switch (m_input.Below(8)) {
        case 0: { // a large value
            // Up to 65,535 copies of one byte, so a large value costs only five bytes of input.
            const size_t length = m_input.Word() % (1u << 16);
            data.assign(length, static_cast<char>(m_input.Byte()));
            break;
        }
        default: data = m_input.Bytes(300); break;
        }
        // Null data is allowed for none, and refused for some.
        const bool nullData = data.empty() && (m_input.Byte() & 1);
        // Null data is passed with a size of 0, which stores an empty value, or of 1, which must
        // be refused because there is no byte to read.
        const DWORD size = nullData ? m_input.Byte() % 2 : static_cast<DWORD>(data.size());
        const LONG actual = RegSetValueExA(handle, nullName ? nullptr : name.c_str(), 0, type,
                                           nullData ? nullptr : reinterpret_cast<const BYTE *>(data.data()), size);
        const auto key = m_model.Opened(handle);
        LONG expected = ERROR_SUCCESS;
        // The arguments are judged before the handle: a name of 16,384 bytes on a closed handle is
        // due ERROR_INVALID_PARAMETER, not ERROR_INVALID_HANDLE. Changing the order of these
        // branches changes what is demanded of the registry.
        if (nullData && size > 0)
            expected = ERROR_NOACCESS;
        else if (name.size() > kLongestValueName)
            expected = ERROR_INVALID_PARAMETER;
        else if (!key)
            expected = ERROR_INVALID_HANDLE;
        else if (m_model.IsDeleted(*key))
            expected = ERROR_KEY_DELETED;
        Expect(actual, expected, "RegSetValueExA");
        if (expected == ERROR_SUCCESS)
            m_model.SetValue(*key, name, type, data);
    }

    // What a lookup under `key` that finds nothing answers.
    LONG NothingFound(const std::optional<RegistryModel::Key> &key, LONG missing) const
    {
        // A bad handle outranks a deleted key, and both outrank the caller's own code, which is
        // ERROR_FILE_NOT_FOUND for a lookup by name and ERROR_NO_MORE_ITEMS for an enumeration.
        return !key ? ERROR_INVALID_HANDLE : m_model.IsDeleted(*key) ? ERROR_KEY_DELETED : missing;
    }

    void QueryValue()
    {
        const HKEY handle = PickHandle();
        const std::string name = ValueName();
        const bool nullName = name.empty() && (m_input.Byte() & 1);
        const auto key = m_model.Opened(handle);
        // The model is asked before the call here, because the buffer's size is chosen around the
        // length of the value that should be found.
        const RegistryModel::Value *value = key ? m_model.FindValue(*key, name) : nullptr;
        const size_t length = value ? value->data.size() : 0;
        // 0: the size only; 1: nothing but whether it exists; 2: data without a size, which
        // is refused; 3: data into a buffer of some size.
        const size_t mode = m_input.Below(4);
        const ExactBuffer buffer(mode == 3 ? Capacity(length) : 0);
        BYTE *data = mode >= 2 ? buffer.Data() : nullptr;
        DWORD size = static_cast<DWORD>(buffer.Size());
        DWORD *sizeOut = mode == 0 || mode == 3 ? &size : nullptr;
        const bool wantType = m_input.Byte() & 1;
        // Not one of the types in kTypes, so a call that succeeds without writing the type shows
        // up against them.
        DWORD type = 0xBAD;
        const LONG actual = RegQueryValueExA(handle, nullName ? nullptr : name.c_str(), nullptr,
                                             wantType ? &type : nullptr, data, sizeOut);
        // This misuse is refused whatever the handle and the name are, so it is settled before
        // looking at whether the value exists.
        if (mode == 2) {
            Expect(actual, ERROR_INVALID_PARAMETER, "RegQueryValueExA");
            return;
        }
        if (!value) {
            Expect(actual, NothingFound(key, ERROR_FILE_NOT_FOUND), "RegQueryValueExA");
            return;
        }
        if (wantType)
            Require(type == value->type, "RegQueryValueExA gives the value's type");
        // Only mode 3 gets here with a buffer. With null data the call asks for the size and
        // succeeds, however long the value is. Five bytes of data and room for 4 give
        // ERROR_MORE_DATA and a size of 5.
        if (data && buffer.Size() < length) {
            Expect(actual, ERROR_MORE_DATA, "RegQueryValueExA");
            Require(size == length, "a buffer too small is told the size needed");
            return;
        }
        Expect(actual, ERROR_SUCCESS, "RegQueryValueExA");
        if (sizeOut)
            Require(size == length, "RegQueryValueExA gives the data's size");
        if (data)
            Require(buffer.Bytes(length) == value->data, "RegQueryValueExA gives the data as written");
    }

    // An index to enumerate: often the one after the last, which an enumeration asks next.
    DWORD EnumIndex(size_t count)
    {
        // The last index is shared by both enumerations and all handles, so runs of this choice
        // walk forward as a caller's loop does, and also carry an index over to another key.
        if (m_input.Below(2) == 0)
            return ++m_lastIndex;
        // Reaches two past the last entry: with 3 entries the index is 0 to 4, and 3 and 4 must
        // both answer that there are no more.
        return m_lastIndex = static_cast<DWORD>(m_input.Below(count + 2));
    }

    void EnumValue()
    {
        const HKEY handle = PickHandle();
        const auto key = m_model.Opened(handle);
        const std::vector<RegistryModel::Entry> entries =
            key ? m_model.Values(*key) : std::vector<RegistryModel::Entry>{};
        const DWORD index = EnumIndex(entries.size());
        const RegistryModel::Entry *entry = index < entries.size() ? &entries[index] : nullptr;
        // Half the time there is room for any name, so that the checks on the data are reached
        // often; otherwise the size lies around this name's length.
        const ExactBuffer name(m_input.Below(2) ? kLongestValueName + 1 : Capacity(entry ? entry->name.size() : 0));
        DWORD nameSize = static_cast<DWORD>(name.Size());
        const bool wantData = m_input.Byte() & 1;
        const size_t length = entry ? entry->value->data.size() : 0;
        const ExactBuffer data(wantData ? Capacity(length) : 0);
        DWORD dataSize = static_cast<DWORD>(data.Size());
        DWORD type = 0xBAD;
        const LONG actual = RegEnumValueA(handle, index, name.Text(), &nameSize, nullptr, &type,
                                          wantData ? data.Data() : nullptr, &dataSize);
        if (!entry) {
            Expect(actual, NothingFound(key, ERROR_NO_MORE_ITEMS), "RegEnumValueA");
            return;
        }
        Require(type == entry->value->type, "RegEnumValueA gives the value's type");
        // Data that does not fit is reported before a name that does not fit. When both are too
        // small only the data's size is checked, and nothing is asked of the name.
        if (wantData && data.Size() < length) {
            Expect(actual, ERROR_MORE_DATA, "RegEnumValueA");
            Require(dataSize == length, "a data buffer too small is told the size needed");
            return;
        }
        // Equal is too small as well, because the terminator needs a byte: the name "Sub" needs a
        // buffer of 4. Unlike the data's size, the name's needed size is not reported.
        if (name.Size() <= entry->name.size()) {
            Expect(actual, ERROR_MORE_DATA, "RegEnumValueA");
            Require(nameSize == name.Size(), "a name buffer too small keeps its size");
            return;
        }
        Expect(actual, ERROR_SUCCESS, "RegEnumValueA");
        // The size given back leaves out the terminator, so one byte more is read to see that it
        // was written. The size is compared first, which keeps that read inside the buffer.
        Require(nameSize == entry->name.size() && name.Bytes(nameSize + 1) == entry->name + '\0',
                "RegEnumValueA gives the name as first written, terminated");
        Require(dataSize == length, "RegEnumValueA gives the data's size");
        if (wantData)
            Require(data.Bytes(length) == entry->value->data, "RegEnumValueA gives the data as written");
    }

    void EnumKey()
    {
        const HKEY handle = PickHandle();
        const auto key = m_model.Opened(handle);
        const std::vector<RegistryModel::Entry> entries =
            key ? m_model.Subkeys(*key) : std::vector<RegistryModel::Entry>{};
        const DWORD index = EnumIndex(entries.size());
        const RegistryModel::Entry *entry = index < entries.size() ? &entries[index] : nullptr;
        // 256 holds the longest key name, 255 characters, and its terminator.
        const ExactBuffer name(m_input.Below(2) ? 256 : Capacity(entry ? entry->name.size() : 0));
        DWORD nameSize = static_cast<DWORD>(name.Size());
        FILETIME written = {1, 1};
        const LONG actual = RegEnumKeyExA(handle, index, name.Text(), &nameSize, nullptr, nullptr, nullptr, &written);
        if (!entry) {
            Expect(actual, NothingFound(key, ERROR_NO_MORE_ITEMS), "RegEnumKeyExA");
            return;
        }
        if (name.Size() <= entry->name.size()) {
            Expect(actual, ERROR_MORE_DATA, "RegEnumKeyExA");
            Require(nameSize == name.Size(), "a name buffer too small keeps its size");
            return;
        }
        Expect(actual, ERROR_SUCCESS, "RegEnumKeyExA");
        Require(nameSize == entry->name.size() && name.Bytes(nameSize + 1) == entry->name + '\0',
                "RegEnumKeyExA gives the name as first written, terminated");
    }

    void DeleteKey()
    {
        const HKEY handle = PickHandle();
        const std::string path = KeyPath();
        const bool nullPath = m_input.Below(16) == 0;
        const LONG actual = RegDeleteKeyA(handle, nullPath ? nullptr : path.c_str());
        const auto from = m_model.Opened(handle);
        std::vector<std::string> parts;
        RegistryModel::Key doomed = 0;
        // A null path is refused before the handle is looked at, the reverse of the order for a
        // path that is merely malformed.
        LONG expected = nullPath ? ERROR_INVALID_PARAMETER
                        : !from  ? ERROR_INVALID_HANDLE
                                 : RegistryModel::SplitPath(path, parts);
        if (expected == ERROR_SUCCESS)
            expected = m_model.Find(*from, parts, doomed);
        // Delete both decides whether the key may go and takes it out of the model, so it runs
        // only once the key has been found. Handles still open on the key stay open and answer
        // ERROR_KEY_DELETED from then on.
        if (expected == ERROR_SUCCESS)
            expected = m_model.Delete(doomed);
        Expect(actual, expected, "RegDeleteKeyA");
    }

    void DeleteValue()
    {
        const HKEY handle = PickHandle();
        const std::string name = ValueName();
        const bool nullName = name.empty() && (m_input.Byte() & 1);
        const LONG actual = RegDeleteValueA(handle, nullName ? nullptr : name.c_str());
        const auto key = m_model.Opened(handle);
        // The model's delete is itself the step that changes it. The checks in front keep it from
        // running on a handle that is not open or a key already deleted.
        const bool deleted = key && !m_model.IsDeleted(*key) && m_model.DeleteValue(*key, name);
        Expect(actual, deleted ? ERROR_SUCCESS : NothingFound(key, ERROR_FILE_NOT_FOUND), "RegDeleteValueA");
    }

    void CloseKey()
    {
        const HKEY handle = PickHandle();
        const LONG actual = RegCloseKey(handle);
        // Closing a handle a second time must fail, which happens here because CloseKey leaves the
        // handle in m_handles.
        Expect(actual, m_model.Close(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE, "RegCloseKey");
    }

    // The connection closes and the next call opens the database again: what was written
    // is there, and no handle of the old connection is open any more.
    void Reconnect()
    {
        // An open update holds a transaction on this connection, so the database is closed only
        // between updates.
        if (!m_updates.empty())
            return;
        RegistryDatabaseTestHelper::CloseDatabase();
        // m_handles keeps the old handles on purpose: later calls pick them and must be told they
        // are invalid.
        m_model.ForgetHandles();
    }

    // The calls until the update ends join its transaction; updates nest.
    void BeginUpdate()
    {
        // Held by pointer, so that a lock stays where it is when the vector grows.
        m_updates.push_back(std::make_unique<RegistryUpdateLock>());
        Require(m_updates.back()->IsHeld(), "the update lock is got");
    }
    void EndUpdate()
    {
        if (m_updates.empty())
            return;
        // The innermost update ends first, and it commits before pop_back destroys its lock.
        Require(m_updates.back()->Commit() == ERROR_SUCCESS, "the update commits");
        m_updates.pop_back();
    }

    void ListEverything()
    {
        const HKEY handle = PickHandle();
        ListEverything(handle, m_input.Byte() & 1);
    }

    // Enumerates the values, or the sub-keys, of `handle` from index 0 to the end.
    void ListEverything(HKEY handle, bool subkeys)
    {
        const auto key = m_model.Opened(handle);
        std::vector<RegistryModel::Entry> entries;
        if (key)
            entries = subkeys ? m_model.Subkeys(*key) : m_model.Values(*key);
        // Large enough for any value name, and so for any key name too; no call in the loop may
        // run short of room.
        std::vector<char> name(kLongestValueName + 1);
        for (DWORD index = 0;; ++index) {
            // Set anew on each pass, because the call replaces the capacity with the length of the
            // name it found.
            DWORD size = static_cast<DWORD>(name.size());
            char *buffer = name.data();
            const LONG actual = subkeys
                                    ? RegEnumKeyExA(handle, index, buffer, &size, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueA(handle, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
            // One call is made past the last entry, which catches anything the registry holds
            // beyond the model. For a handle that is not open the list is empty, so index 0
            // already comes here and expects ERROR_INVALID_HANDLE.
            if (index == entries.size()) {
                Expect(actual, NothingFound(key, ERROR_NO_MORE_ITEMS), subkeys ? "RegEnumKeyExA" : "RegEnumValueA");
                return;
            }
            Expect(actual, ERROR_SUCCESS, subkeys ? "RegEnumKeyExA" : "RegEnumValueA");
            Require(std::string(name.data(), size) == entries[index].name, "an enumeration gives the names in order");
        }
    }

    // --- another process ---------------------------------------------------------------
    // A connection of the fuzzer's own writes the database directly, in the registry's own
    // layout, as another process's registry would. Not while an update holds the database:
    // that process would wait for it to end.
    class OtherConnection {
    public:
        // Opened at the first use and kept for the rest of the sequence. Closing a null connection
        // does nothing, so one that was never used needs no special case.
        OtherConnection() = default;
        ~OtherConnection() { sqlite3_close(m_connection); }
        OtherConnection(const OtherConnection &) = delete;
        OtherConnection &operator=(const OtherConnection &) = delete;
        sqlite3 *Get()
        {
            // Without SQLITE_OPEN_CREATE, so that this connection never makes the database itself.
            if (!m_connection && sqlite3_open_v2(ScratchRegistryFile().c_str(), &m_connection, SQLITE_OPEN_READWRITE,
                                                 nullptr) != SQLITE_OK) {
                // SQLite may hand out a connection even when opening fails, and it has to be
                // closed. Setting the member back to null lets the next call try again.
                sqlite3_close(std::exchange(m_connection, nullptr));
                return nullptr;
            }
            return m_connection;
        }
        // The id of the key at `path` below the root `rootId`, or 0.
        sqlite3_int64 KeyId(sqlite3_int64 rootId, const std::string &path)
        {
            std::vector<std::string> parts;
            RegistryModel::SplitPath(path, parts);
            sqlite3_int64 id = rootId;
            // Goes down one name at a time: for "a\Sub" below root 2 it finds the row named "a"
            // whose parent is 2, then the row named "Sub" whose parent is the id just found.
            for (const std::string &part : parts) {
                sqlite3_stmt *find = nullptr;
                sqlite3_prepare_v2(Get(), "SELECT id FROM registry_key WHERE parent = ?1 AND name = ?2", -1, &find,
                                   nullptr);
                sqlite3_bind_int64(find, 1, id);
                sqlite3_bind_text(find, 2, part.c_str(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
                id = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
                // A statement left unfinalized would keep sqlite3_close from closing the
                // connection.
                sqlite3_finalize(find);
            }
            return id;
        }

    private:
        sqlite3 *m_connection = nullptr;
    };

    // A key that exists, with its id in the database; nothing before the database is made.
    std::optional<RegistryModel::Key> PickLiveKey(sqlite3_int64 &id)
    {
        const std::vector<RegistryModel::Key> live = m_model.LiveKeys();
        // The byte is read before the early return, so a pick takes the same amount of input
        // whether or not the database can be written now.
        const RegistryModel::Key key = live[m_input.Below(live.size())];
        if (!m_updates.empty() || !std::filesystem::exists(ScratchRegistryFile()) || !m_other.Get())
            return std::nullopt;
        std::string path;
        const HKEY root = m_model.PathOf(key, path);
        // The ids of the root keys' rows in the database. They have to agree with the registry's
        // own layout, or the walk in KeyId starts in the wrong tree.
        const sqlite3_int64 rootId = root == HKEY_CLASSES_ROOT ? 1 : root == HKEY_CURRENT_USER ? 2 : 3;
        id = m_other.KeyId(rootId, path);
        Require(id != 0, "every key of the model is in the database");
        return key;
    }

    void WriteElsewhere()
    {
        sqlite3_int64 id = 0;
        const auto key = PickLiveKey(id);
        // Name, type and data are read even when no key can be written, so that the calls after
        // this one are chosen from the same bytes either way.
        std::string name = ShortName();
        const DWORD type = ValueType();
        const std::string data = m_input.Bytes(64);
        if (!key)
            return;
        sqlite3_stmt *write = nullptr;
        // On a conflict only the type and the data change. The row keeps its name, as a value
        // keeps the spelling it was first written with.
        sqlite3_prepare_v2(m_other.Get(),
                           "INSERT INTO registry_value (key, name, type, data) VALUES (?1, ?2, ?3, ?4)"
                           " ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
                           -1, &write, nullptr);
        sqlite3_bind_int64(write, 1, id);
        sqlite3_bind_text(write, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 3, type);
        sqlite3_bind_blob(write, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        // No transaction is open on this connection, so the statement commits by itself and the
        // next registry call must already see the value.
        Require(sqlite3_step(write) == SQLITE_DONE, "another connection writes a value");
        sqlite3_finalize(write);
        m_model.SetValue(*key, name, type, data);
    }

    void DeleteElsewhere()
    {
        sqlite3_int64 id = 0;
        const auto key = PickLiveKey(id);
        const std::string name = ShortName();
        if (!key)
            return;
        sqlite3_stmt *erase = nullptr;
        sqlite3_prepare_v2(m_other.Get(), "DELETE FROM registry_value WHERE key = ?1 AND name = ?2", -1, &erase,
                           nullptr);
        sqlite3_bind_int64(erase, 1, id);
        sqlite3_bind_text(erase, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        // Deleting a row that is not there also ends in SQLITE_DONE, so the name need not exist,
        // and what the model's delete answers is not looked at.
        Require(sqlite3_step(erase) == SQLITE_DONE, "another connection deletes a value");
        sqlite3_finalize(erase);
        m_model.DeleteValue(*key, name);
    }

    void CompareWholeRegistry()
    {
        for (const RegistryModel::Key key : m_model.LiveKeys()) {
            std::string path;
            const HKEY root = m_model.PathOf(key, path);
            HKEY handle = nullptr;
            Expect(RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &handle), ERROR_SUCCESS, "RegOpenKeyExA");
            // ListEverything looks the handle up in the model, so a newly opened one has to be
            // recorded first. A root comes back as its own handle, which the model knows already.
            if (!RegistryModel::IsRoot(key))
                m_model.Open(handle, key);
            ListEverything(handle, false);
            ListEverything(handle, true);
            for (const RegistryModel::Entry &entry : m_model.Values(key)) {
                DWORD type = 0, size = 0;
                // Asks for the size first, then reads into a buffer of exactly that size, as
                // ordinary callers do. The names were compared just before, so this pass is about
                // types and data.
                Expect(RegQueryValueExA(handle, entry.name.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS,
                       "RegQueryValueExA");
                ExactBuffer data(size);
                Expect(RegQueryValueExA(handle, entry.name.c_str(), nullptr, &type, data.Data(), &size), ERROR_SUCCESS,
                       "RegQueryValueExA");
                Require(type == entry.value->type && data.Bytes(size) == entry.value->data,
                        "a value is stored as written");
            }
            Expect(RegCloseKey(handle), ERROR_SUCCESS, "RegCloseKey");
            m_model.Close(handle);
        }
    }

    FuzzInput &m_input;
    RegistryModel m_model;
    // Every handle given out in the sequence, the roots first. It only grows, also when handles
    // are closed or forgotten.
    std::vector<HKEY> m_handles = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    // The open updates, outermost first. While there is one, Reconnect and the writes of the other
    // connection do nothing.
    std::vector<std::unique_ptr<RegistryUpdateLock>> m_updates;
    OtherConnection m_other;
    DWORD m_lastIndex = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ResetScratchRegistry();
    FuzzInput input(data, size);
    // The temporary is destroyed at the end of this statement, so its second connection to the
    // database file is closed before the next input resets the registry.
    CallSequence(input).Run();
    return 0;
}
