#include "store/location_persistence.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "registry_update_lock.h"
#include "store/location_store.h"
#include "store/registry_access.h"

namespace {

constexpr char kLocationsKey[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

// The key of a category: the Locations key followed by a backslash and the category. The
// default category, the empty text, ends in the backslash, which names the Locations key
// itself: its locations are values of that key.
std::string CategoryKeyPath(const std::string &category) { return std::string(kLocationsKey) + "\\" + category; }

// A value name that is a location's index: decimal digits without a sign or leading zero.
std::optional<unsigned long long> IndexOfValueName(const std::string &name)
{
    if (name.empty() || name.size() > 18 || (name.size() > 1 && name[0] == '0'))
        return std::nullopt;
    unsigned long long index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return index;
}

// A category key's value names in the order of the list they were saved from: indices by
// number, then any other names in the registry's order. Registries enumerate in an order
// of their own ("10" before "2" when sorted by name), which must not reorder a list.
std::vector<std::string> ValueNamesInListOrder(const std::string &keyPath)
{
    std::vector<std::string> names;
    EnumRegistryValueNames(keyPath.c_str(), names);
    // Each name's index, read once rather than at every comparison.
    struct Named {
        std::optional<unsigned long long> index;
        size_t position;
    };
    std::vector<Named> order;
    order.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        order.push_back({IndexOfValueName(names[i]), i});
    std::stable_sort(order.begin(), order.end(), [](const Named &a, const Named &b) {
        if (a.index && b.index)
            return *a.index < *b.index;
        return a.index.has_value() && !b.index.has_value();
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Named &named : order)
        sorted.push_back(std::move(names[named.position]));
    return sorted;
}

// Puts one category into the store from its key; a key without values gives a category
// with an empty list, unless it is the Locations key itself, which every user has once the
// component has run. False when no list could be allocated, which ends the load.
bool LoadCategory(const std::string &category)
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

// Loads every category below `prefix` (a category path, "" for the Locations key's
// direct sub-keys): categories whose text holds a backslash live in nested keys.
bool LoadCategoriesBelow(const std::string &prefix)
{
    std::vector<std::string> names;
    EnumRegistrySubkeyNames(CategoryKeyPath(prefix).c_str(), names);
    for (const std::string &name : names) {
        const std::string category = prefix.empty() ? name : prefix + "\\" + name;
        if (!LoadCategory(category) || !LoadCategoriesBelow(category))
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

void LoadLocations()
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    if (LoadCategory(""))
        LoadCategoriesBelow("");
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
