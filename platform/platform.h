// The one header through which the system's code reaches its platform.
//
// System code (store/, locator/, server/) uses the names the platform uses: the registry
// calls, COM's types, the class library, the C runtime's existence test. This header is
// the only place that decides where they come from: the real system on Windows, our own
// stand-ins elsewhere. The build picks the matching implementation files.
#pragma once

#ifdef _WIN32
#include "platform/win32/win32_api.h"
#else
#include "platform/posix/posix_api.h"
#endif

#include "platform/text_conversion.h"
