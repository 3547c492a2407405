/*
 * Holds one list per category and tells additions from stored entries by count alone. PutList
 * notes a list's length as it comes from the registry; since lists grow only at the end, whatever
 * lies past that count is an addition. AppendLocation also raises the flag that makes
 * LoadLocations keep the store as it is, so new locations must come through it and not through
 * LocationList::Append.
 */
#include "store/location_store.h"

#include <new>

#include "store/location_search.h"

bool LocationStore::s_bLocationsChanged = false;

LocationList *LocationStore::FindList(std::string_view category) const
{
    const auto found = m_lists.find(category);
    return found == m_lists.end() ? nullptr : found->second.get();
}

LocationList *LocationStore::GetOrCreateList(std::string_view category)
{
    if (LocationList *list = FindList(category))
        return list;
    // No stored count is noted for a list made here, so all its entries are additions.
    try {
        auto list = std::make_unique<LocationList>();
        LocationList *created = list.get();
        m_lists.emplace(std::string(category), std::move(list));
        return created;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void LocationStore::PutList(std::string category, std::unique_ptr<LocationList> list)
{
    const size_t stored = list->size();
    const auto placed = m_lists.emplace(category, std::move(list)).first;
    try {
        m_storedCounts.emplace(std::move(category), stored);
    } catch (...) {
        // A list left without its count would pass for additions entirely.
        m_lists.erase(placed);
        throw;
    }
}

LocationStore::AppendResult LocationStore::AppendLocation(LocationList &list, std::string_view location)
{
    if (list.Contains(location))
        return AppendResult::AlreadyPresent;
    try {
        list.Append(location);
    } catch (const std::bad_alloc &) {
        return AppendResult::OutOfMemory;
    }
    // Reached only once the entry is in, so a refused or failed append leaves the flag alone.
    s_bLocationsChanged = true;
    return AppendResult::Appended;
}

std::optional<std::string> LocationStore::SearchLocations(std::string_view fileName,
                                                          const std::optional<std::string_view> &category) const
{
    return SearchLocationsInOrder([this](std::string_view name) { return FindList(name); }, category, fileName);
}

void LocationStore::ForEachCategory(const std::function<void(const std::string &, const LocationList &)> &visit) const
{
    for (const auto &[category, list] : m_lists)
        visit(category, *list);
}

void LocationStore::ForEachAddition(const std::function<void(const std::string &, std::string_view)> &visit) const
{
    for (const auto &[category, list] : m_lists) {
        const auto stored = m_storedCounts.find(category);
        // Three stored entries and two appended ones visit indices 3 and 4.
        for (size_t i = stored == m_storedCounts.end() ? 0 : stored->second; i < list->size(); ++i)
            visit(category, (*list)[i]);
    }
}

void LocationStore::ReleaseLocations() noexcept
{
    // Both maps are emptied together: a leftover count would hide the first additions of a later
    // list.
    m_lists.clear();
    m_storedCounts.clear();
}
