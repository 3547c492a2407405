// The tool's exit statuses.
#pragma once

#include <cstdio>
#include <string>

#include <korvane/com_abi.h>

enum ExitStatus : int {
    kExitDone = 0,
    // Not all was done: a path left unresolved, a registration or a removal refused.
    kExitNotAllDone = 1,
    kExitUsage = 2,
    // The component could not be loaded or used, so nothing was tried.
    kExitComponentUnavailable = 3,
    // Interrupted (Ctrl-C and the like): what was settled before it was kept. The shells'
    // status for a command that SIGINT ended.
    kExitInterrupted = 130,
};

// A result code as Windows prints them: 0x80004005.
inline std::string ResultCodeText(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(result)));
    return text;
}
