// Short ways for tests to make, read and list keys through the platform's registry calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/registry_key.h"

// An open key, closed at the end of its scope: the system's own holder.
using ScopedKey = RegistryKey;

inline ScopedKey CreateKey(HKEY parent, const char *path)
{
    ScopedKey key;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
}

inline bool KeyExists(HKEY parent, const char *path)
{
    ScopedKey key;
    return RegOpenKeyExA(parent, path, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// A string value's bytes as the registry keeps them: the text and its terminator.
template <size_t N> constexpr std::string_view WithTerminator(const char (&text)[N]) { return {text, N}; }

inline LONG SetValue(HKEY key, const char *name, DWORD type, std::string_view bytes)
{
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE *>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

// The data of a value as bytes; empty when it cannot be read.
inline std::string ValueBytes(HKEY key, const char *name, DWORD *type = nullptr)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::string data(size, '\0');
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE *>(data.data()), &size), ERROR_SUCCESS);
    data.resize(size);
    return data;
}

// Every value name, or sub-key name, of `key` by index, up to ERROR_NO_MORE_ITEMS.
inline std::vector<std::string> ListNames(HKEY key, bool subkeys)
{
    std::vector<std::string> names;
    std::vector<char> buffer(32768);
    for (DWORD index = 0;; ++index) {
        DWORD size = static_cast<DWORD>(buffer.size());
        char *name = buffer.data();
        const LONG result = subkeys ? RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(buffer.data(), size);
    }
}
inline std::vector<std::string> ValueNames(HKEY key) { return ListNames(key, false); }
inline std::vector<std::string> SubkeyNames(HKEY key) { return ListNames(key, true); }
