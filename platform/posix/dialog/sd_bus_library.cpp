/*
 * Resolves the sd-bus functions at run time into one table, which is built on the first request
 * and shared by later ones.
 */
#include "platform/posix/dialog/sd_bus_library.h"

#include <dlfcn.h>

namespace {

const SdBusLibrary *Load()
{
    // Never closed: see the header.
    void *handle = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        return nullptr;
    }
    static SdBusLibrary library;
    bool complete = true;
// Expanded once per listed function; a single missing symbol makes the whole load count as failed.
#define KORVANE_SD_BUS_LOAD(name)                                                                                      \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                          \
    complete = complete && library.name != nullptr;
    KORVANE_SD_BUS_FUNCTIONS(KORVANE_SD_BUS_LOAD)
#undef KORVANE_SD_BUS_LOAD
    return complete ? &library : nullptr;
}

} // namespace

const SdBusLibrary *LoadSdBusLibrary()
{
    // A null result is kept too, so a failed load is not tried again.
    static const SdBusLibrary *const library = Load();
    return library;
}
