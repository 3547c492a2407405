#include "store/location_store.h"

#include <new>

#include "platform/platform.h"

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
    m_lists.emplace(std::move(category), std::move(list));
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
    s_bLocationsChanged = true;
    return AppendResult::Appended;
}

std::optional<std::string> LocationStore::SearchLocations(std::string_view fileName, std::string_view category,
                                                          CandidateFilter usable) const
{
    const LocationList *list = FindList(category);
    if (!list)
        return std::nullopt;
    std::string candidate;
    for (size_t i = list->size(); i-- > 0;) {
        const std::string_view location = (*list)[i];
        if (location.empty())
            continue;
        candidate.assign(location).append(fileName);
        if (_access(candidate.c_str(), 0) == 0 && (!usable || usable(candidate)))
            return candidate;
    }
    return std::nullopt;
}

void LocationStore::ForEachCategory(const std::function<void(const std::string &, const LocationList &)> &visit) const
{
    for (const auto &[category, list] : m_lists)
        visit(category, *list);
}

void LocationStore::ReleaseLocations() noexcept { m_lists.clear(); }
