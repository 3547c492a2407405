// Keeping the remembered locations from one process to the next, per user, in the
// registry under HKEY_CURRENT_USER\Software\Brevant\Shared Tools\Korvane\Locations.
// Both run with the SharedStateLock held.
#pragma once

#include <string_view>

#include "store/shared_state_lock.h"

// Fills the empty store from the registry.
void LoadLocations() KORVANE_REQUIRES(g_sharedStateMutex);

// Writes the store's locations back to the registry.
void SaveLocations() KORVANE_REQUIRES(g_sharedStateMutex);

// Whether a category's locations can be saved and come back as the same category: its key
// path is one the registry keeps as it is (every part 1 to 255 bytes), and the whole path
// below HKEY_CURRENT_USER is at most 259 characters, the longest the narrow registry calls
// take everywhere this runs. The default category, the empty text, is storable.
bool IsStorableCategory(std::string_view category);
