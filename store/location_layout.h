// How the remembered locations lie in the registry, below the current root:
//
//   Software\Brevant\Shared Tools\Korvane\Locations        the default category ("")
//   Software\Brevant\Shared Tools\Korvane\Locations\Video  the category "Video"
//   ...\Locations\Video\Clips                             the category "Video\Clips"
//
// A category's locations are the string values of its key, named by their index in the
// list ("0", "1", ...), oldest first; its key lies as every category's of the store does
// (category_keys.h). The component's persistence and the tool's list and prune read and
// write them through these alone, so that both see one layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "store/location_list.h"

// The Locations key, below the current root.
inline constexpr std::string_view kLocationsKey = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

// The key of a category, below the current root. The default category's key is the
// Locations key itself.
std::string CategoryKeyPath(std::string_view category);

// The index that a value name stands for: at most 18 decimal digits, without a sign or a
// leading zero.
std::optional<unsigned long long> IndexOfValueName(std::string_view name);

// Whether a category's locations can be saved and come back as the same category: its key
// path is one the registry keeps as it is (every part 1 to 255 bytes), and the whole path
// below HKEY_CURRENT_USER is at most 259 characters, the longest the narrow registry calls
// take everywhere this runs. The default category, the empty text, is storable.
bool IsStorableCategory(std::string_view category);

// Puts into `categories` every category that the registry holds, the default category
// first, each category before the ones nested in it. Keys whose category would not be
// storable are no categories, and the listing does not go below them: however deep keys
// are nested, it reads at most as many levels as a storable path has parts. No Locations
// key is no category at all. ERROR_SUCCESS, or why the categories could not be listed.
LONG ReadStoredCategories(std::vector<std::string> &categories);

// One category's locations as stored, read in one pass over its key.
class StoredCategory {
public:
    // Reads the category's key: ERROR_SUCCESS (also when the key does not exist, which
    // holds no location), or why it could not be read whole.
    LONG Read(std::string_view category);
    // Reads an open category key.
    LONG Read(HKEY key);

    // The stored values in the order of the list they were saved from: indices by number,
    // then any other names in the registry's order. Registries enumerate in an order of
    // their own ("10" before "2" when sorted by name), which must not reorder a list.
    size_t size() const { return m_order.size(); }
    std::string_view ValueName(size_t position) const;
    std::string_view Location(size_t position) const;

    // A value name that no stored value has, nor any name this gave before: the index
    // after the greatest stored one, or, once the indices have run out, the lowest index
    // still free. Whatever the stored names, a new location never lands on a stored one.
    std::string FreshValueName();

private:
    static constexpr std::uint64_t kNoIndex = ~std::uint64_t{0};
    struct Entry {
        size_t nameStart;
        size_t textStart;
        size_t end;
        std::uint64_t index;
    };
    // Puts m_order in list order.
    void OrderEntries();

    std::string m_bytes;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_order;
    std::uint64_t m_nextIndex = 0;
    // Once the indices after the greatest have run out: the stored indices, sorted, and
    // where the search for a free one goes on.
    std::vector<std::uint64_t> m_usedIndices;
    std::uint64_t m_freeCandidate = 0;
    size_t m_usedPosition = 0;
};

// Appends to the category's key, creating it when it does not exist, each location of
// `list` that the key does not hold yet, each under a fresh value name; nothing stored is
// overwritten. ERROR_SUCCESS, or the error of the first registry call that failed.
// REQUIRES: the registry update lock is held, so that nothing writes between the reading
// of the key and the writing.
LONG AppendMissingLocations(std::string_view category, const LocationList &list);
