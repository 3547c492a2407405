#include "store/location_layout.h"

#include <algorithm>
#include <charconv>

#include "store/registry_access.h"

namespace {

// Appends the categories below `prefix` (a category, "" for the Locations key's direct
// sub-keys): categories whose text holds a backslash live in nested keys.
void AppendCategoriesBelow(const std::string &prefix, std::vector<std::string> &categories)
{
    std::vector<std::string> names;
    EnumRegistrySubkeyNames(CategoryKeyPath(prefix).c_str(), names);
    for (const std::string &name : names) {
        const std::string category = prefix.empty() ? name : prefix + "\\" + name;
        categories.push_back(category);
        AppendCategoriesBelow(category, categories);
    }
}

} // namespace

// The Locations key followed by a backslash and the category: the default category's
// path ends in the backslash, which names the Locations key itself.
std::string CategoryKeyPath(const std::string &category)
{
    return std::string(kLocationsKey) + "\\" + category;
}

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

std::vector<std::string> ValueNamesInListOrder(const std::string &keyPath)
{
    std::vector<std::string> names;
    EnumRegistryValueNames(keyPath.c_str(), names);
    std::stable_sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const auto ia = IndexOfValueName(a), ib = IndexOfValueName(b);
        if (ia && ib)
            return *ia < *ib;
        return ia.has_value() && !ib.has_value();
    });
    return names;
}

std::vector<std::string> StoredCategories()
{
    std::vector<std::string> categories{""};
    AppendCategoriesBelow("", categories);
    return categories;
}
