// Where the user's registry data is kept, as people know it: for messages that say which
// store could not be read or written.
#pragma once

#include <string>

// Linux: the registry database file. Windows: the registry of the current user.
std::string RegistryStoreName();
