// The library's string table, as the class library's string loading sees it.
#pragma once

#include <string>

#include "platform/platform.h"

// Sets `text` to string `id` of the current module's string table and returns true; or
// returns false, with `text` empty, when the table has no such string.
// On Windows the table is the STRINGTABLE resource of the module whose instance handle is
// AfxGetResourceHandle(), so the caller must have switched to that module's state; on
// Linux it is compiled into the library and the handle plays no part.
bool LoadResourceString(UINT id, std::string &text);
