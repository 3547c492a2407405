// Keeping the remembered locations from one process to the next, per user, in the
// registry under HKEY_CURRENT_USER\Software\Brevant\Shared Tools\Korvane\Locations.
// Both run with the SharedStateLock held.
#pragma once

// Fills the empty store from the registry.
void LoadLocations();

// Writes the store's locations back to the registry.
void SaveLocations();
