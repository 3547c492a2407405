/*
 * Turns categories into registry key paths, and reads or extends the values below them. A read
 * packs every name and text into one buffer, notes each value as offsets into it, then works out
 * an order, so that positions follow the saved list and not the registry's enumeration. An append
 * first reads the key the same way, to learn which texts are there and which names are taken, and
 * writes only what is lacking. Views given out by position point into that buffer and end with the
 * next Read.
 */
#include "store/location_layout.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

#include "store/category_keys.h"
#include "store/registry_access.h"

namespace {

// The greatest index a value name of at most 18 digits stands for.
constexpr std::uint64_t kLargestIndex = 999'999'999'999'999'999;
// Stored indices are placed by number, without sorting, while they are at most this many
// times as many as the values: as saves make them, 0 to n - 1.
constexpr std::uint64_t kDenseIndexSpread = 2;

} // namespace

std::string CategoryKeyPath(std::string_view category) { return CategoryKeyPathUnder(kLocationsKey, category); }

std::optional<unsigned long long> IndexOfValueName(std::string_view name)
{
    // "0" passes, "07" does not. Eighteen digits fit 64 bits with room to spare, so adding one to
    // an index cannot overflow.
    if (name.empty() || name.size() > 18 || (name.size() > 1 && name[0] == '0'))
        return std::nullopt;
    unsigned long long index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // Parsing stops at the first character that is no digit: "12a" yields 12 but ends early, so it
    // is refused.
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return index;
}

bool IsStorableCategory(std::string_view category) { return IsStorableCategoryUnder(kLocationsKey, category); }

LONG ReadStoredCategories(std::vector<std::string> &categories)
{
    return ReadCategoriesUnder(kLocationsKey, categories);
}

LONG StoredCategory::Read(std::string_view category)
{
    RegistryKey key;
    const LONG opened = OpenRegistryKeyToRead(CategoryKeyPath(category).c_str(), key);
    if (opened != ERROR_SUCCESS) {
        *this = StoredCategory();
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : opened;
    }
    return Read(key.Get());
}

LONG StoredCategory::Read(HKEY key)
{
    *this = StoredCategory();
    const LONG result = ReadRegistryTexts(key, [this](std::string_view name, std::string_view text) {
        // Positions are kept in 32 bits, and the greatest such number marks an empty place in
        // OrderEntries, so no entry may have it.
        if (m_entries.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        const size_t nameStart = m_bytes.size();
        m_bytes.append(name);
        m_bytes.append(text);
        const auto index = IndexOfValueName(name);
        // Offsets, because the buffer may move as it grows. A first value "12" with the text
        // "C:\a\" gives 0, 2, 7 and index 12, and m_nextIndex becomes 13.
        m_entries.push_back({nameStart, nameStart + name.size(), m_bytes.size(), index ? *index : kNoIndex});
        if (index)
            m_nextIndex = std::max<std::uint64_t>(m_nextIndex, *index + 1);
    });
    // Done even after a failed read, so that size() matches the entries taken in.
    OrderEntries();
    return result;
}

void StoredCategory::OrderEntries()
{
    m_order.clear();
    m_order.reserve(m_entries.size());
    std::vector<std::uint32_t> others;
    size_t indexed = 0;
    for (const Entry &entry : m_entries)
        indexed += entry.index != kNoIndex;
    // Indices 0, 1 and 5 need six places for three values and go by table; 0, 1 and 6 need seven
    // and are sorted. Without the bound, one value with a huge index would demand a table of that
    // size.
    if (m_nextIndex <= kDenseIndexSpread * indexed) {
        // Each index has one place: names are unique, and an index has one spelling. The
        // indices are fewer than twice the values held in memory, so they count in a size_t.
        std::vector<std::uint32_t> byIndex(static_cast<size_t>(m_nextIndex), std::numeric_limits<std::uint32_t>::max());
        for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].index == kNoIndex)
                others.push_back(i);
            else
                byIndex[static_cast<size_t>(m_entries[i].index)] = i;
        }
        for (const std::uint32_t entry : byIndex)
            if (entry != std::numeric_limits<std::uint32_t>::max())
                m_order.push_back(entry);
    } else {
        for (std::uint32_t i = 0; i < m_entries.size(); ++i)
            (m_entries[i].index == kNoIndex ? others : m_order).push_back(i);
        std::sort(m_order.begin(), m_order.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return m_entries[a].index < m_entries[b].index; });
    }
    m_order.insert(m_order.end(), others.begin(), others.end());
}

std::string_view StoredCategory::ValueName(size_t position) const
{
    const Entry &entry = m_entries[m_order[position]];
    return std::string_view(m_bytes).substr(entry.nameStart, entry.textStart - entry.nameStart);
}

std::string_view StoredCategory::Location(size_t position) const
{
    const Entry &entry = m_entries[m_order[position]];
    return std::string_view(m_bytes).substr(entry.textStart, entry.end - entry.textStart);
}

std::string StoredCategory::FreshValueName()
{
    if (m_nextIndex <= kLargestIndex)
        return std::to_string(m_nextIndex++);
    // With 0, 1, 3 and the largest index stored, the first call here gives "2" and the next "4".
    // The sorted list is walked once, since candidate and position only move forward.
    if (m_usedIndices.empty()) {
        for (const Entry &entry : m_entries)
            if (entry.index != kNoIndex)
                m_usedIndices.push_back(entry.index);
        std::sort(m_usedIndices.begin(), m_usedIndices.end());
    }
    // Far fewer values are stored than there are indices, so a free one is found.
    while (m_usedPosition < m_usedIndices.size() && m_usedIndices[m_usedPosition] <= m_freeCandidate) {
        if (m_usedIndices[m_usedPosition] == m_freeCandidate)
            ++m_freeCandidate;
        ++m_usedPosition;
    }
    return std::to_string(m_freeCandidate++);
}

LONG AppendMissingLocations(std::string_view category, const LocationList &list)
{
    RegistryKey key;
    // Made even for an empty list, so that a named category without locations is found again by
    // the next load.
    if (const LONG created = CreateRegistryKey(CategoryKeyPath(category).c_str(), key); created != ERROR_SUCCESS)
        return created;
    StoredCategory stored;
    // A partial read must not go on: a name it missed could be given out as fresh and overwritten.
    if (const LONG read = stored.Read(key.Get()); read != ERROR_SUCCESS)
        return read;
    std::unordered_set<std::string_view> present;
    present.reserve(stored.size() + list.size());
    for (size_t i = 0; i < stored.size(); ++i)
        present.insert(stored.Location(i));
    for (size_t i = 0; i < list.size(); ++i) {
        // The insertion also records the text, so a repeat within `list` is written once.
        if (!present.insert(list[i]).second)
            continue;
        if (const LONG written = WriteRegistryText(key.Get(), stored.FreshValueName().c_str(), list[i]);
            written != ERROR_SUCCESS)
            return written;
    }
    return ERROR_SUCCESS;
}
