#include "tools/relink/component_search.h"

#include <algorithm>

#include "tools/host/host_system.h"
#include "tools/host/remembered_locations.h"

namespace {

// What cannot be read is not searched here either: Locate may still find it, and its
// answer is judged like any other.
std::vector<std::string> NewestFirst(const std::string &name)
{
    std::vector<RememberedCategory> categories;
    ReadRememberedLocations(name, categories);
    std::vector<std::string> locations;
    for (const RememberedCategory &category : categories)
        if (category.name == name)
            for (auto entry = category.locations.rbegin(); entry != category.locations.rend(); ++entry)
                locations.push_back(entry->location);
    return locations;
}

} // namespace

ComponentSearch::ComponentSearch(const std::optional<std::string> &category) : m_bSearchesDefault(category.has_value())
{
    m_category = NewestFirst(category.value_or(""));
    if (m_bSearchesDefault)
        m_default = NewestFirst("");
}

std::optional<std::string> ComponentSearch::WouldFind(const std::string &fileName) const
{
    for (const std::vector<std::string> *list : {&m_category, &m_default})
        for (const std::string &location : *list)
            if (!location.empty() && PathExists(location + fileName))
                return location + fileName;
    return std::nullopt;
}

void ComponentSearch::Added(const std::string &location)
{
    if (std::find(m_category.begin(), m_category.end(), location) == m_category.end())
        m_category.insert(m_category.begin(), location);
}
