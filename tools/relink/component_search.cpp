#include "tools/relink/component_search.h"

#include "store/location_search.h"
#include "tools/host/remembered_locations.h"

namespace {

// What cannot be read is not searched here either: Locate may still find it, and its
// answer is judged like any other.
void ReadInto(const std::string &name, LocationList &list)
{
    std::vector<RememberedCategory> categories;
    ReadRememberedLocations(name, categories);
    for (const RememberedCategory &category : categories)
        if (category.name == name)
            for (const RememberedLocation &entry : category.locations)
                list.Append(entry.location);
}

} // namespace

ComponentSearch::ComponentSearch(const std::optional<std::string> &category) : m_category(category)
{
    for (const std::string &name : {category.value_or(""), std::string()})
        if (const auto [list, added] = m_lists.try_emplace(name); added)
            ReadInto(name, list->second);
}

std::optional<std::string> ComponentSearch::WouldFind(const std::string &fileName) const
{
    const auto listOf = [this](std::string_view name) -> const LocationList * {
        const auto found = m_lists.find(name);
        return found == m_lists.end() ? nullptr : &found->second;
    };
    return SearchLocationsInOrder(listOf, m_category, fileName);
}

void ComponentSearch::Added(const std::string &location)
{
    // The component keeps no empty location, and a repeat keeps its place.
    LocationList &list = m_lists.find(m_category.value_or(""))->second;
    if (!location.empty() && !list.Contains(location))
        list.Append(location);
}
