// The Windows API as the system uses it: the real system headers, tamed once.
#pragma once

// <windows.h> defines min and max as macros, which break std::min and std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif
// The system needs none of the rarely used parts (DDE, RPC, shell, sockets).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// WIN32_LEAN_AND_MEAN leaves out the common dialogs, whose file dialog the system uses.
#include <commdlg.h>
#include <objbase.h>
#include <io.h>
// Self-registration's result codes (SELFREG_E_CLASS).
#include <olectl.h>

#include <korvane/korvane.h>
