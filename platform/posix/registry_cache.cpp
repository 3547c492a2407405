/*
 * Keeps registry keys, paths, values and sub-key lists in hash maps, so that repeated reads need
 * no SQL. A find that misses returns nullopt or null; the caller then reads the database and hands
 * the result to the matching add method. Each add first passes through Reserve, which may empty
 * the whole cache, so pointers and views obtained earlier must not be used after an add. Const
 * lookups also write shared state (the scratch text and the last-hit fields), so concurrent calls
 * need a lock outside.
 */
#include "posix/registry_cache.h"

#include <algorithm>
#include <cstring>

namespace {

// The names and data the cache holds at most. A load of the system's locations needs a
// small part of it; a registry holding far more is read from SQLite as before.
constexpr size_t kMaximumBytes = size_t{16} << 20;
// What an entry costs beyond its texts, roughly: enough to keep the bound honest.
constexpr size_t kEntryOverhead = 64;

unsigned char FoldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// FNV-1a over the folded bytes: names that compare equal hash alike.
std::uint32_t FoldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ FoldCase(static_cast<unsigned char>(c))) * 16777619u;
    return hash;
}

// SQLite's NOCASE order, which the registry's names enumerate in: bytes compared with ASCII
// letters folded, then the shorter name first.
int CompareNoCase(std::string_view a, std::string_view b)
{
    // Bytes are compared unsigned, so those from 0x80 up sort after ASCII even where char is
    // signed. "Run" against "RUNONCE" ties over three bytes and gives -1, the shorter name being
    // first.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i])),
                            cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}


size_t NamesBytes(const std::vector<std::string> &names)
{
    // An estimate for Reserve: "ab" and "cde" count as 64 + 66 + 67 = 197.
    size_t bytes = kEntryOverhead;
    for (const std::string &name : names)
        bytes += kEntryOverhead + name.size();
    return bytes;
}

} // namespace

void RegistryCache::KeyValues::Add(std::string_view name, DWORD type, std::span<const BYTE> data)
{
    // Offsets, unlike pointers, survive the text's reallocation. Adding "Ab" with 3 bytes of data
    // to an empty list records 0, 2 and 5. Add does not touch the name index, so all values must
    // be in before the first Find that builds it.
    const size_t nameOffset = m_text.size();
    m_text.append(name);
    const size_t dataOffset = m_text.size();
    m_text.append(reinterpret_cast<const char *>(data.data()), data.size());
    m_entries.push_back({nameOffset, dataOffset, m_text.size(), type});
}

std::string_view RegistryCache::KeyValues::Name(size_t index) const
{
    const Entry &entry = m_entries[index];
    return std::string_view(m_text).substr(entry.nameOffset, entry.dataOffset - entry.nameOffset);
}

std::span<const BYTE> RegistryCache::KeyValues::Data(size_t index) const
{
    const Entry &entry = m_entries[index];
    return {reinterpret_cast<const BYTE *>(m_text.data()) + entry.dataOffset, entry.end - entry.dataOffset};
}

void RegistryCache::KeyValues::IndexNames() const
{
    // Five values need 16 slots, since 8 is less than 10. The slots left empty are what ends a
    // probe for a name that is absent.
    size_t slots = 8;
    while (slots < size() * 2)
        slots *= 2;
    m_nameIndex.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < size(); ++i) {
        size_t slot = FoldedHash(Name(i)) & mask;
        while (m_nameIndex[slot] != 0)
            slot = (slot + 1) & mask;
        // Stored plus one, because 0 marks an empty slot.
        m_nameIndex[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

size_t RegistryCache::KeyValues::Find(std::string_view name) const
{
    // m_lastFound starts at 0, so the first value is found without building the index. The size
    // check covers a key with no values.
    if (m_lastFound < size() && CompareNoCase(Name(m_lastFound), name) == 0)
        return m_lastFound;
    if (m_nameIndex.empty())
        IndexNames();
    const size_t mask = m_nameIndex.size() - 1;
    for (size_t slot = FoldedHash(name) & mask; m_nameIndex[slot] != 0; slot = (slot + 1) & mask) {
        const size_t entry = m_nameIndex[slot] - 1;
        // Different names can share a slot or a run of slots, so the name itself decides.
        if (CompareNoCase(Name(entry), name) == 0)
            return m_lastFound = entry;
    }
    return size();
}

const std::string &RegistryCache::SubkeyEntry(RegistryKeyId parent, std::string_view name) const
{
    // The id takes a fixed number of bytes, so id and name cannot run into each other. The
    // returned text is overwritten by the next SubkeyEntry or PathEntry call; the maps store a
    // copy.
    m_entry.assign(reinterpret_cast<const char *>(&parent), sizeof parent);
    for (const char c : name)
        m_entry.push_back(static_cast<char>(FoldCase(static_cast<unsigned char>(c))));
    return m_entry;
}

const std::string &RegistryCache::PathEntry(RegistryKeyId start, std::string_view path) const
{
    m_entry.assign(reinterpret_cast<const char *>(&start), sizeof start);
    m_entry.append(path);
    return m_entry;
}

std::optional<RegistryKeyId> RegistryCache::FindPath(RegistryKeyId start, std::string_view path) const
{
    const auto found = m_paths.find(std::string_view(PathEntry(start, path)));
    if (found == m_paths.end())
        return std::nullopt;
    return found->second;
}

void RegistryCache::AddPath(RegistryKeyId start, std::string_view path, RegistryKeyId key)
{
    if (!Reserve(kEntryOverhead + sizeof start + path.size()))
        return;
    m_paths.insert_or_assign(PathEntry(start, path), key);
    // Recorded after Reserve, which may have just cleared the known keys.
    m_knownKeys.insert(start);
    m_knownKeys.insert(key);
}

std::optional<RegistryKeyId> RegistryCache::FindSubkey(RegistryKeyId parent, std::string_view name) const
{
    const auto found = m_subkeys.find(std::string_view(SubkeyEntry(parent, name)));
    if (found == m_subkeys.end())
        return std::nullopt;
    return found->second;
}

void RegistryCache::AddSubkey(RegistryKeyId parent, std::string_view name, RegistryKeyId child)
{
    if (!Reserve(kEntryOverhead + sizeof parent + name.size()))
        return;
    m_subkeys.insert_or_assign(SubkeyEntry(parent, name), child);
    m_knownKeys.insert(parent);
    m_knownKeys.insert(child);
}

// Known keys, paths and sub-key entries leave only through Clear; the Forget methods do not remove
// them.
bool RegistryCache::KnowsKey(RegistryKeyId key) const { return IsRootKeyId(key) || m_knownKeys.contains(key); }

const RegistryCache::KeyValues *RegistryCache::FindValues(RegistryKeyId key) const
{
    // The pointer is tested too, because m_lastValuesKey keeps its old id after a reset.
    if (m_lastValues && m_lastValuesKey == key)
        return m_lastValues;
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return nullptr;
    m_lastValuesKey = key;
    return m_lastValues = &found->second;
}

const RegistryCache::KeyValues *RegistryCache::AddValues(RegistryKeyId key, KeyValues values)
{
    // On null the values are gone if the caller moved them in.
    if (!Reserve(kEntryOverhead + values.Bytes()))
        return nullptr;
    m_knownKeys.insert(key);
    m_lastValuesKey = key;
    // The map's elements stay in place when it rehashes, so this pointer holds until the entry is
    // erased or replaced.
    return m_lastValues = &m_values.insert_or_assign(key, std::move(values)).first->second;
}

const std::vector<std::string> *RegistryCache::FindSubkeyNames(RegistryKeyId key) const
{
    const auto found = m_subkeyNames.find(key);
    return found == m_subkeyNames.end() ? nullptr : &found->second;
}

const std::vector<std::string> *RegistryCache::AddSubkeyNames(RegistryKeyId key, std::vector<std::string> names)
{
    if (!Reserve(NamesBytes(names)))
        return nullptr;
    m_knownKeys.insert(key);
    return &m_subkeyNames.insert_or_assign(key, std::move(names)).first->second;
}

void RegistryCache::ForgetValues(RegistryKeyId key)
{
    m_values.erase(key);
    // Reset whichever key was forgotten, as it may point into the erased entry; at worst this
    // costs one lookup.
    m_lastValues = nullptr;
}

void RegistryCache::ForgetSubkeyNames(RegistryKeyId key) { m_subkeyNames.erase(key); }

void RegistryCache::Clear()
{
    m_subkeys.clear();
    m_paths.clear();
    m_knownKeys.clear();
    m_values.clear();
    m_subkeyNames.clear();
    m_lastValues = nullptr;
    m_bytes = 0;
}

bool RegistryCache::Reserve(size_t bytes)
{
    // Tested first, so that an entry too large to keep does not empty the cache for nothing. With
    // 15 MiB counted, a request for 2 MiB clears everything and leaves the count at 2 MiB.
    if (bytes > kMaximumBytes)
        return false;
    // What was forgotten one entry at a time is not counted back: emptying the whole cache
    // now and then is the price of a simple bound.
    if (m_bytes + bytes > kMaximumBytes)
        Clear();
    m_bytes += bytes;
    return true;
}
