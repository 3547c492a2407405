#include "store/registry_access.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {

// Enumerated names start in a buffer of this many bytes: a name of up to 1,023 characters.
constexpr DWORD kNameBufferBytes = 1024;
// The deletion walk starts with room for 519 characters, which any key name fits.
constexpr DWORD kSubkeyNameBufferBytes = 520;
// Windows allows value names of 16,383 characters and key names of 255, so a name that
// does not fit this many bytes is a failing registry, not a long name.
constexpr DWORD kLongestNameBufferBytes = 32768;
// A value rewritten between the size query and the read is read again with its new
// size; a value that keeps changing under the reader gives the default instead.
constexpr int kReadAttempts = 3;
// A pass over a key's values starts with room for data of this many bytes, and grows it
// to the largest value met.
constexpr DWORD kDataBufferBytes = 4096;
// A name or a datum this large is a failing registry: beyond what a DWORD size can count
// once doubled.
constexpr size_t kLargestBuffer = size_t{1} << 30;

std::atomic<HKEY> &CurrentRoot()
{
    static std::atomic<HKEY> root{HKEY_LOCAL_MACHINE};
    return root;
}

// Reads the whole data of a value into `data`.
bool QueryWholeValue(HKEY key, const char *valueName, std::string &data)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        // One byte more than the data, left zero, ends the text of data that holds no zero.
        if (size == std::numeric_limits<DWORD>::max())
            return false;
        data.assign(size + size_t{1}, '\0');
        DWORD read = size;
        const LONG result =
            RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE *>(data.data()), &read);
        if (result == ERROR_SUCCESS) {
            data.resize(read);
            return true;
        }
        if (result != ERROR_MORE_DATA)
            return false;
        size = read;
    }
    return false;
}

enum class NameKind { Value, Subkey };

// Reads the name at `index` into `buffer`, growing it until the name fits; `length` is
// the name's length on success.
LONG ReadNameAt(HKEY key, NameKind kind, DWORD index, std::vector<char> &buffer, DWORD &length)
{
    for (;;) {
        length = static_cast<DWORD>(buffer.size());
        const LONG result = kind == NameKind::Value
                                ? RegEnumValueA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
                                : RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_MORE_DATA || buffer.size() >= kLongestNameBufferBytes)
            return result;
        buffer.resize(buffer.size() * 2);
    }
}

void EnumNames(const char *subKey, NameKind kind, std::vector<std::string> &names)
{
    const RegistryKey key = OpenRegistryKey(subKey);
    names.clear();
    if (!key)
        return;
    std::vector<char> buffer(kNameBufferBytes);
    DWORD length = 0;
    for (DWORD index = 0; ReadNameAt(key.Get(), kind, index, buffer, length) == ERROR_SUCCESS; ++index)
        names.emplace_back(buffer.data(), length);
}

// Reads the value at `index` with its name and data, growing whichever buffer was too
// small: the registry reports the size that data needs, but not what a name needs.
LONG ReadValueAt(HKEY key, DWORD index, std::vector<char> &name, DWORD &nameLength, std::string &data, DWORD &dataSize)
{
    for (;;) {
        nameLength = static_cast<DWORD>(name.size());
        dataSize = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, nullptr,
                                          reinterpret_cast<BYTE *>(data.data()), &dataSize);
        if (result != ERROR_MORE_DATA)
            return result;
        if (dataSize > data.size()) {
            if (dataSize >= kLargestBuffer)
                return ERROR_MORE_DATA;
            data.resize(dataSize);
        } else {
            if (name.size() >= kLargestBuffer)
                return ERROR_MORE_DATA;
            name.resize(name.size() * 2);
        }
    }
}

} // namespace

HKEY SetRegistryRoot(HKEY root) { return CurrentRoot().exchange(root); }

LONG CreateRegistryKey(const char *subKey, RegistryKey &key)
{
    key.Close();
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    DWORD disposition = 0;
    return RegCreateKeyExA(CurrentRoot().load(), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                           nullptr, key.Receive(), &disposition);
}

RegistryKey OpenRegistryKey(const char *subKey)
{
    RegistryKey key;
    if (CreateRegistryKey(subKey, key) != ERROR_SUCCESS)
        key.Close();
    return key;
}

LONG OpenRegistryKeyToRead(const char *subKey, RegistryKey &key)
{
    key.Close();
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    return RegOpenKeyExA(CurrentRoot().load(), subKey, 0, KEY_READ, key.Receive());
}

LONG OpenRegistryKeyToChange(const char *subKey, RegistryKey &key)
{
    key.Close();
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    return RegOpenKeyExA(CurrentRoot().load(), subKey, 0, KEY_READ | KEY_WRITE, key.Receive());
}

LONG ReadRegistryTexts(HKEY key, const RegistryTextVisitor &visit)
{
    std::vector<char> name(kNameBufferBytes);
    std::string data(kDataBufferBytes, '\0');
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = 0, dataSize = 0;
        const LONG result = ReadValueAt(key, index, name, nameLength, data, dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS)
            return result;
        const std::string_view bytes(data.data(), dataSize);
        visit(std::string_view(name.data(), nameLength), bytes.substr(0, bytes.find('\0')));
    }
}

LONG ReadRegistrySubkeyNames(HKEY key, std::vector<std::string> &names)
{
    names.clear();
    std::vector<char> buffer(kNameBufferBytes);
    DWORD length = 0;
    for (DWORD index = 0;; ++index) {
        const LONG result = ReadNameAt(key, NameKind::Subkey, index, buffer, length);
        if (result == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS)
            return result;
        names.emplace_back(buffer.data(), length);
    }
}

LONG WriteRegistryText(HKEY key, const char *valueName, std::string_view text)
{
    // The data, terminator included, must be counted in a DWORD.
    if (text.size() >= std::numeric_limits<DWORD>::max())
        return ERROR_NOT_ENOUGH_MEMORY;
    const std::string data(text);
    return RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1));
}

LONG DeleteRegistryValue(HKEY key, const char *valueName) { return RegDeleteValueA(key, valueName); }

void ReadRegistryString(const char *subKey, const char *valueName, const char *defaultText, std::string &text)
{
    // Read into `text` itself, whose room a caller reading many values reuses.
    const RegistryKey key = OpenRegistryKey(subKey);
    const bool read = key && QueryWholeValue(key.Get(), valueName, text);
    if (read)
        text.resize(std::char_traits<char>::length(text.c_str()));
    else
        text.assign(defaultText ? defaultText : "");
}

bool WriteRegistryString(const char *subKey, const char *valueName, const std::string &text)
{
    const RegistryKey key = OpenRegistryKey(subKey);
    return key && WriteRegistryText(key.Get(), valueName, text) == ERROR_SUCCESS;
}

void EnumRegistryValueNames(const char *subKey, std::vector<std::string> &names)
{
    EnumNames(subKey, NameKind::Value, names);
}

void EnumRegistrySubkeyNames(const char *subKey, std::vector<std::string> &names)
{
    EnumNames(subKey, NameKind::Subkey, names);
}

HRESULT DeleteRegistryTree(HKEY parentKey, const char *subKey)
{
    if (!subKey || !*subKey)
        return E_FAIL;
    RegistryKey key;
    if (RegOpenKeyExA(parentKey, subKey, 0, MAXIMUM_ALLOWED, key.Receive()) != ERROR_SUCCESS)
        return S_OK;
    // Each deletion moves the next sub-key to the index of the one deleted, so the walk
    // stays at its index, until the name found there is the one it just tried to delete:
    // that sub-key cannot be deleted, and the walk steps past it rather than try again for ever.
    std::vector<char> buffer(kSubkeyNameBufferBytes);
    std::string name, lastTried;
    DWORD index = 0, length = 0;
    while (ReadNameAt(key.Get(), NameKind::Subkey, index, buffer, length) == ERROR_SUCCESS) {
        name.assign(buffer.data(), length);
        if (name == lastTried) {
            ++index;
            continue;
        }
        DeleteRegistryTree(key.Get(), name.c_str());
        lastTried = name;
    }
    key.Close();
    RegDeleteKeyA(parentKey, subKey);
    return S_OK;
}

bool IsStorableKeyPath(std::string_view path)
{
    if (path.empty())
        return true;
    for (size_t start = 0;;) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end == start || end - start > 255)
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}
