// Keeping the remembered locations from one process to the next, per user, in the
// registry under HKEY_CURRENT_USER\Software\Brevant\Shared Tools\Korvane\Locations
// (location_layout.h). Both run with the SharedStateLock held.
#pragma once

#include "platform/platform.h"
#include "store/location_layout.h"
#include "store/shared_state_lock.h"

// Fills the empty store from the registry, as one consistent state of it, then adds to it
// the additions that earlier processes could not save (kept_additions.h). A store that
// still holds additions an earlier save could not write is kept as it is: those are
// written by the next save, and nothing stored is lost meanwhile.
void LoadLocations() KORVANE_REQUIRES(g_sharedStateMutex);

// Appends to the registry the store's locations that it does not hold yet, under the
// registry update lock, all or nothing where the registry allows it; a lock that cannot
// be had within its bound writes nothing. On success, clears s_bLocationsChanged, so that
// a cycle that adds nothing writes nothing, and removes the files of kept additions that
// the store holds; on failure, keeps the store's additions for the next process as well.
// ERROR_SUCCESS, or why nothing (on Windows: not all) was written; the store is unchanged
// in every case.
LONG SaveLocations() KORVANE_REQUIRES(g_sharedStateMutex);
