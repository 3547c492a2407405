// What the registry promises, kept in memory: the keys and values that a sequence of
// registry calls leaves, and the result that each call must give. The promises are the ones
// stated with the registry calls' declarations (posix_api.h): names compare without regard
// to the case of ASCII letters and keep the case first written; values and sub-keys
// enumerate sorted that way; a key with sub-keys and the roots cannot be deleted; a handle
// to a deleted key answers ERROR_KEY_DELETED; every call's result code, in the order in
// which the registry checks its arguments.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class RegistryModel {
public:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::string data;
    };
    // An entry as enumeration gives it: the name as first written, and for values the data.
    struct Entry {
        std::string name;
        const Value *value = nullptr;
    };

    RegistryModel();

    // A key reached through a handle: a number of the model's own.
    using Key = size_t;

    // The key behind an open handle, or nothing.
    std::optional<Key> Opened(HKEY handle) const;
    bool IsDeleted(Key key) const { return m_keys[key].deleted; }

    // The handle is open now and names `key`.
    void Open(HKEY handle, Key key) { m_handles[handle] = key; }
    // False when the handle was not open. The roots stay open.
    bool Close(HKEY handle);
    // Every handle but the roots' is forgotten, as when the connection is closed.
    void ForgetHandles();

    // Splits a sub-key path as the registry does: ERROR_SUCCESS with the non-empty parts,
    // or why the path is refused.
    static LONG SplitPath(const std::string &path, std::vector<std::string> &parts);

    // The key that `parts` lead to from `from`: ERROR_FILE_NOT_FOUND when one is missing,
    // ERROR_KEY_DELETED when `from` is gone.
    LONG Find(Key from, const std::vector<std::string> &parts, Key &found) const;
    // Makes the missing keys of `parts` below `from` (which exists); `created` tells whether
    // the last part was among them.
    Key Create(Key from, const std::vector<std::string> &parts, bool &created);
    // The result of deleting `key`, and the deletion when it is ERROR_SUCCESS.
    LONG Delete(Key key);

    const Value *FindValue(Key key, const std::string &name) const;
    void SetValue(Key key, const std::string &name, DWORD type, std::string data);
    bool DeleteValue(Key key, const std::string &name);

    std::vector<Entry> Values(Key key) const;
    std::vector<Entry> Subkeys(Key key) const;

    static bool IsRoot(Key key) { return key < 3; }

    // Every key that exists, the roots first.
    std::vector<Key> LiveKeys() const;
    // The root of `key`, with the path from it to `key` in `path`.
    HKEY PathOf(Key key, std::string &path) const;

private:
    struct Node {
        std::string name;
        bool deleted = false;
        std::optional<Key> parent;
        // By the name's folded form, which is also the order of enumeration.
        std::map<std::string, Value> values;
        std::map<std::string, Key> subkeys;
    };
    static std::string Folded(const std::string &name);

    std::vector<Node> m_keys;
    std::map<HKEY, Key> m_handles;
};
