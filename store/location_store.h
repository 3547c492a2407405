// LocationStore: the process's memory of remembered locations, one list per category.
//
// Every locator object of the process works on the one store. It is filled from the
// registry when the first object is created and written back and emptied when the last
// one goes. It has no lock of its own: callers hold the SharedStateLock around every
// operation, and around s_bLocationsChanged.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/location_list.h"
#include "store/shared_state_lock.h"

class LocationStore {
public:
    // Set by every append; cleared by a save that wrote every addition. A store in which
    // it is set is written back at the end of its cycle, and kept until that succeeds.
    static bool s_bLocationsChanged KORVANE_GUARDED_BY(g_sharedStateMutex);

    enum class AppendResult { Appended, AlreadyPresent, OutOfMemory };

    LocationStore() = default;
    ~LocationStore() = default;
    LocationStore(const LocationStore &) = delete;
    LocationStore &operator=(const LocationStore &) = delete;

    // The category's list, or null; never inserts. Categories compare byte for byte.
    LocationList *FindList(std::string_view category) const;

    // The category's list; when the category is absent, a new empty list now stored under
    // it. Null, with the store unchanged, when no list can be allocated.
    LocationList *GetOrCreateList(std::string_view category);

    // Stores `list` under a category that is not in the store yet; the store owns it.
    // Throws std::bad_alloc, and then the list is freed and the store unchanged.
    void PutList(std::string category, std::unique_ptr<LocationList> list);

    // Appends `location` (never empty) to `list` as its newest entry unless an equal entry
    // is there already; sets s_bLocationsChanged when it appends.
    AppendResult AppendLocation(LocationList &list, std::string_view location) KORVANE_REQUIRES(g_sharedStateMutex);

    // Where Locate finds `fileName` among the store's locations: the category's, then the
    // default category's, as SearchLocationsInOrder tries them (no category: the default
    // category's alone). No category is created.
    std::optional<std::string> SearchLocations(std::string_view fileName,
                                               const std::optional<std::string_view> &category) const;

    // Calls `visit` once for every category, in an order of the store's own.
    void ForEachCategory(const std::function<void(const std::string &, const LocationList &)> &visit) const;

    // Calls `visit` once for every location appended since the store was filled from the
    // registry (the lists PutList stored are the registry's), oldest first in each category.
    void ForEachAddition(const std::function<void(const std::string &, std::string_view)> &visit) const;

    // Deletes every list: the store is empty again, as at module load.
    void ReleaseLocations() noexcept;

private:
    struct TransparentHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<LocationList>, TransparentHash, std::equal_to<>> m_lists;
    // How many of a category's entries PutList stored; the rest are additions.
    std::unordered_map<std::string, size_t, TransparentHash, std::equal_to<>> m_storedCounts;
};

// The process's one store. It is constructed with the module, before any locator object
// can be created, and destroyed at unload.
extern LocationStore g_locationStore KORVANE_GUARDED_BY(g_sharedStateMutex);
