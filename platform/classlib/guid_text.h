// The text form of a class identifier, as the class registry names its keys:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal, 38 characters.
#pragma once

#include <string>

#include "platform/platform.h"

std::string FormatGuid(REFGUID guid);
