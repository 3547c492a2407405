/*
 * Derives category names and location texts from indexes alone, so that separate runs and
 * baselines work on equal rows. The other functions fill, count, empty, save or load the store,
 * each with a SharedStateLock alive until it returns.
 */
#include "bench/support/ten_thousand_locations.h"

#include <cstdio>

#include "store/location_persistence.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

std::string CategoryName(size_t category)
{
    char name[16];
    // Three digits are a minimum width: category 7 gives "Media 007", and 1000 would give "Media
    // 1000".
    std::snprintf(name, sizeof name, "Media %03zu", category);
    return name;
}

std::string LocationText(size_t category, size_t location)
{
    char text[64];
    std::snprintf(text, sizeof text, "/srv/media/archive/c%03zu/l%03zu/footage/12/", category, location);
    return text;
}

void FillStoreWithTenThousandLocations()
{
    SharedStateLock shared;
    for (size_t category = 0; category < kCategories; ++category) {
        LocationList *list = g_locationStore.GetOrCreateList(CategoryName(category));
        // A null list skips its category, and the fill goes on with the next.
        for (size_t location = 0; list && location < kLocationsPerCategory; ++location)
            g_locationStore.AppendLocation(*list, LocationText(category, location));
    }
}

size_t StoredLocationCount()
{
    SharedStateLock shared;
    size_t count = 0;
    g_locationStore.ForEachCategory([&](const std::string &, const LocationList &list) { count += list.size(); });
    return count;
}

void EmptyStore()
{
    SharedStateLock shared;
    g_locationStore.ReleaseLocations();
}

void SaveStore()
{
    SharedStateLock shared;
    SaveLocations();
}

void LoadStore()
{
    SharedStateLock shared;
    LoadLocations();
}
