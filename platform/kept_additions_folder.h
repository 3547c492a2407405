// Where the component keeps the additions that a save could not write, for the user's next
// process (store/kept_additions.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

// Gives the folder, ending in its separator, made private to the user where it is missing: Linux, the folder of the
// registry database (registry_location.h), with the checks it has there; Windows, Korvane
// under the user's local application data (%LOCALAPPDATA%). ERROR_SUCCESS, or why there is
// none (ERROR_CANTOPEN when no such folder is known or it can be neither made nor used;
// ERROR_INVALID_OWNER when it is another user's).
LONG PrepareKeptAdditionsFolder(std::string &folder);

// The name every file of kept additions begins with, and a file set aside: the names that
// the component merges, and that `korvane list` counts for the user to see.
inline constexpr std::string_view kKeptAdditionsPrefix = "kept-additions-";
inline constexpr std::string_view kRefusedAdditionsPrefix = "refused-additions-";
