// The store's changed flag, read and set under the shared lock as the component does.
#pragma once

#include "store/location_store.h"
#include "store/shared_state_lock.h"

inline bool LocationsChanged() KORVANE_EXCLUDES(g_sharedStateMutex)
{
    SharedStateLock shared;
    return LocationStore::s_bLocationsChanged;
}

inline void SetLocationsChanged(bool changed) KORVANE_EXCLUDES(g_sharedStateMutex)
{
    SharedStateLock shared;
    LocationStore::s_bLocationsChanged = changed;
}
