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

std::vector<std::string> StoredCategories()
{
    std::vector<std::string> categories{""};
    AppendCategoriesBelow("", categories);
    return categories;
}
