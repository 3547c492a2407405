#include "store/location_persistence.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/registry_update_lock.h"
#include "store/kept_additions.h"
#include "store/location_store.h"
#include "store/registry_access.h"

namespace {

// Puts one category into the store from its key; a key without values gives a category
// with an empty list, unless it is the Locations key itself, which holds the default
// category's locations only when there are any. False when the category could not be
// read or no list could be allocated, which ends the load.
bool LoadCategory(const std::string &category) KORVANE_REQUIRES(g_sharedStateMutex)
{
    StoredCategory stored;
    if (stored.Read(category) != ERROR_SUCCESS)
        return false;
    auto list = std::make_unique<LocationList>();
    for (size_t i = 0; i < stored.size(); ++i)
        list->Append(stored.Location(i));
    if (!category.empty() || !list->empty())
        g_locationStore.PutList(category, std::move(list));
    return true;
}

// Fills the store from the registry, as far as it can be read.
void LoadStoredCategories() KORVANE_REQUIRES(g_sharedStateMutex)
{
    // Every call of the load answered from one state of the registry: a save of another
    // process is either all in it or not at all. Without the lock the load goes on all the
    // same, each call on its own.
    const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
    try {
        std::vector<std::string> categories;
        ReadStoredCategories(categories);
        for (const std::string &category : categories)
            if (!LoadCategory(category))
                return;
    } catch (const std::bad_alloc &) {
        // The categories loaded so far stay; the store is only short of the others.
    }
}

// Appends the store's locations that the registry lacks, under the update lock.
LONG AppendStoreToRegistry() KORVANE_REQUIRES(g_sharedStateMutex)
{
    // One save at a time across the user's processes: what it reads of a key is what is
    // there when it writes, so a new location goes under a name nobody else took.
    RegistryUpdateLock exclusive;
    if (!exclusive.IsHeld())
        return exclusive.Status();
    LONG status = ERROR_SUCCESS;
    try {
        g_locationStore.ForEachCategory([&status](const std::string &category, const LocationList &list) {
            if (status == ERROR_SUCCESS)
                status = AppendMissingLocations(category, list);
        });
    } catch (const std::bad_alloc &) {
        status = ERROR_NOT_ENOUGH_MEMORY;
    }
    // A failed save is undone where the registry can undo it, and written again whole.
    if (status == ERROR_SUCCESS)
        status = exclusive.Commit();
    return status;
}

} // namespace

void LoadLocations()
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    if (LocationStore::s_bLocationsChanged)
        return;
    LoadStoredCategories();
    // What earlier processes could not save joins the store as its additions, which its
    // save writes; outside the registry's lock, which nothing waits for while it is held.
    MergeKeptAdditions();
}

LONG SaveLocations()
{
    const LONG status = AppendStoreToRegistry();
    if (status == ERROR_SUCCESS) {
        LocationStore::s_bLocationsChanged = false;
        ForgetKeptAdditions();
    } else {
        // Kept for the next process too, should this one end before its next save, where a
        // later save can make it. The save's own failure is what the caller is told.
        KeepAdditions(status);
    }
    return status;
}
