#include "store/location_persistence.h"

// The registry layer lands next; until then the store lives for the process only.
void LoadLocations() {}

void SaveLocations() {}
