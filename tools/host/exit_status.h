// The tool's exit statuses: each means the same for every command, and the tool's help
// lists them, one line each.
#pragma once

#include <cstdio>
#include <string>

#include <korvane/com_abi.h>

enum ExitStatus : int {
    kExitDone = 0,
    // Something is left for the user: an entry missing, ambiguous or uncertain (one the user
    // declared gone is not), an old prefix that names no remembered move, a registration
    // that the component refused.
    kExitNotAllDone = 1,
    kExitUsage = 2,
    // The component could not be loaded or used, so nothing was tried.
    kExitComponentUnavailable = 3,
    // Something could not be written or stored: a playlist, the output or the report, or
    // what the component and the tool remember (the locations, the moved trees, the
    // entries declared gone), which could not be stored or read. It outweighs 1: a script
    // that tells "an entry left for the user" from "work lost" must see the loss.
    kExitNotStored = 4,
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
