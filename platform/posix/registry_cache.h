// What the connection has read of the registry database, kept so that later calls are
// answered without SQL.
//
// A load reads every key it opens several times over (its path, its values' names, each
// value's size and then its data); the cache gives the second and later reads from memory.
// It knows a key's sub-keys by name, whole paths as callers wrote them, and each key whose
// values or sub-keys were listed, in full and in the order in which they enumerate. It is
// only as good as the moment it was filled: RegistryDatabase keeps it in step with this
// connection's own writes and empties it when anything else may have changed the database
// (registry_database.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform.h"
#include "posix/registry_handles.h"

class RegistryCache {
public:
    // All values of a key, in the order in which they enumerate (by name, ASCII case
    // folded): their names and data one after another in one text, found by offsets.
    class KeyValues {
    public:
        void Add(std::string_view name, DWORD type, std::span<const BYTE> data);
        size_t size() const { return m_entries.size(); }
        size_t Bytes() const { return m_text.size() + m_entries.size() * sizeof(Entry); }
        std::string_view Name(size_t index) const;
        DWORD Type(size_t index) const { return m_entries[index].type; }
        std::span<const BYTE> Data(size_t index) const;
        // The index of the value whose name equals `name` without regard to ASCII case, or
        // size(). Readers ask for a value's size and then for its data, so the value found
        // last is tried first.
        size_t Find(std::string_view name) const;

    private:
        struct Entry {
            size_t nameOffset;
            size_t dataOffset;
            size_t end;
            DWORD type;
        };
        // Builds the index of names on the first Find: a key that is only enumerated needs none.
        void IndexNames() const;

        std::string m_text;
        std::vector<Entry> m_entries;
        mutable size_t m_lastFound = 0;
        // Open addressing over entry numbers plus one (0: empty), placed by a hash of the
        // folded name; a power of two in size, at most half full.
        mutable std::vector<std::uint32_t> m_nameIndex;
    };

    // The sub-key `name` of `parent`, when the cache knows it.
    std::optional<RegistryKeyId> FindSubkey(RegistryKeyId parent, std::string_view name) const;
    void AddSubkey(RegistryKeyId parent, std::string_view name, RegistryKeyId child);
    // The key that the sub-key path `path`, exactly as written, leads to from `start`. Only
    // paths that led to a key are kept, so a path found here is a valid one.
    std::optional<RegistryKeyId> FindPath(RegistryKeyId start, std::string_view path) const;
    void AddPath(RegistryKeyId start, std::string_view path, RegistryKeyId key);
    // Whether the key is known to exist: a root, or a key the cache has seen.
    bool KnowsKey(RegistryKeyId key) const;

    const KeyValues *FindValues(RegistryKeyId key) const;
    // Keeps a key's values; null, keeping nothing, when they are too large to keep.
    const KeyValues *AddValues(RegistryKeyId key, KeyValues values);
    const std::vector<std::string> *FindSubkeyNames(RegistryKeyId key) const;
    const std::vector<std::string> *AddSubkeyNames(RegistryKeyId key, std::vector<std::string> names);

    // What a change to a key's values or to its list of sub-keys makes stale.
    void ForgetValues(RegistryKeyId key);
    void ForgetSubkeyNames(RegistryKeyId key);
    void Clear();

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    // A sub-key's entry is named by its parent's id and its folded name, in one text; a
    // path's by its start's id and the path as written.
    const std::string &SubkeyEntry(RegistryKeyId parent, std::string_view name) const;
    const std::string &PathEntry(RegistryKeyId start, std::string_view path) const;
    // Makes room for `bytes` more, emptying the cache when it would grow past its bound.
    bool Reserve(size_t bytes);

    std::unordered_map<std::string, RegistryKeyId, TextHash, std::equal_to<>> m_subkeys;
    std::unordered_map<std::string, RegistryKeyId, TextHash, std::equal_to<>> m_paths;
    std::unordered_set<RegistryKeyId> m_knownKeys;
    std::unordered_map<RegistryKeyId, KeyValues> m_values;
    // The key whose values were asked for last, and where they are: a reader asks for the
    // same key's values many times in a row. Null when it is to be looked up again.
    mutable RegistryKeyId m_lastValuesKey = 0;
    mutable const KeyValues *m_lastValues = nullptr;
    std::unordered_map<RegistryKeyId, std::vector<std::string>> m_subkeyNames;
    size_t m_bytes = 0;
    // Reused for each lookup, so that finding a sub-key allocates nothing.
    mutable std::string m_entry;
};
