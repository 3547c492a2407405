#include "store/location_persistence.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "registry_update_lock.h"
#include "store/location_layout.h"
#include "store/location_store.h"
#include "store/registry_access.h"

namespace {

// The longest key path that the registry takes, in characters.
constexpr size_t kLongestKeyPath = 259;

// Puts one category into the store from its key; a key without values gives a category
// with an empty list, unless it is the Locations key itself, which every user has once the
// component has run. False when no list could be allocated, which ends the load.
bool LoadCategory(const std::string &category) KORVANE_REQUIRES(g_sharedStateMutex)
{
    auto list = std::unique_ptr<LocationList>(new (std::nothrow) LocationList);
    if (!list)
        return false;
    const std::string keyPath = CategoryKeyPath(category);
    try {
        std::string location;
        for (const std::string &name : ValueNamesInListOrder(keyPath)) {
            ReadRegistryString(keyPath.c_str(), name.c_str(), "", location);
            list->Append(location);
        }
        if (!category.empty() || !list->empty())
            g_locationStore.PutList(category, std::move(list));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Appends the store's locations of one category that its key does not hold yet, each
// under the next free index, never overwriting a stored value: another process may have
// saved locations of its own since this one loaded.
void SaveCategory(const std::string &category, const LocationList &list)
{
    const std::string keyPath = CategoryKeyPath(category);
    std::vector<std::string> names;
    EnumRegistryValueNames(keyPath.c_str(), names);
    std::unordered_set<std::string> stored;
    unsigned long long nextIndex = 0;
    for (const std::string &name : names) {
        if (const auto index = IndexOfValueName(name))
            nextIndex = std::max(nextIndex, *index + 1);
        std::string location;
        ReadRegistryString(keyPath.c_str(), name.c_str(), "", location);
        stored.insert(std::move(location));
    }
    std::string location;
    for (size_t i = 0; i < list.size(); ++i) {
        location.assign(list[i]);
        if (stored.insert(location).second)
            WriteRegistryString(keyPath.c_str(), std::to_string(nextIndex++).c_str(), location);
    }
}

} // namespace

bool IsStorableCategory(std::string_view category)
{
    // The category's key path: the Locations key, a backslash, the category.
    return IsStorableKeyPath(category) && kLocationsKey.size() + 1 + category.size() <= kLongestKeyPath;
}

void LoadLocations()
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    try {
        for (const std::string &category : StoredCategories())
            if (!LoadCategory(category))
                return;
    } catch (const std::bad_alloc &) {
        // The categories loaded so far stay; the store is only short of the others.
    }
}

void SaveLocations()
{
    // One save at a time across the user's processes, and all of it or none of it.
    RegistryUpdateLock exclusive;
    try {
        g_locationStore.ForEachCategory(SaveCategory);
    } catch (const std::bad_alloc &) {
        // What was written stays; what was not is written by the next save.
    }
}
