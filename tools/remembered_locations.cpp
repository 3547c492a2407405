/*
 * Lists the locations stored by category in the current user's registry, and deletes single ones.
 * The category and value name that a listing returns are what ForgetLocation takes to find the
 * same value again. Both set the registry root first, as the key paths they use name no hive.
 */
#include "remembered_locations.h"

#include <vector>

#include "store/location_layout.h"
#include "store/registry_access.h"

// A category that is not stored gives an empty result; one stored without values is still listed,
// with no locations.
std::vector<RememberedCategory> ReadRememberedLocations(const std::optional<std::string> &category)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    std::vector<std::string> names = StoredCategories();
    // The registry layer creates a key that it is asked to read, so a category is read
    // only once it is known to be stored.
    if (category)
        std::erase_if(names, [&](const std::string &name) { return name != *category; });
    std::vector<RememberedCategory> categories;
    for (const std::string &name : names) {
        RememberedCategory remembered{name, {}};
        const std::string keyPath = CategoryKeyPath(name);
        for (const std::string &valueName : ValueNamesInListOrder(keyPath)) {
            std::string location;
            ReadRegistryString(keyPath.c_str(), valueName.c_str(), "", location);
            remembered.locations.push_back({valueName, std::move(location)});
        }
        categories.push_back(std::move(remembered));
    }
    return categories;
}

bool ForgetLocation(const std::string &category, const std::string &valueName)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    HKEY key = OpenRegistryKey(CategoryKeyPath(category).c_str());
    if (!key)
        return false;
    // A value already gone also gives false.
    const LONG result = RegDeleteValueA(key, valueName.c_str());
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// For display only: the empty name, not this label, matches the stored category.
std::string CategoryLabel(const std::string &category) { return category.empty() ? "(default)" : category; }
