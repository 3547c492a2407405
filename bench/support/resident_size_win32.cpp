/*
 * Gives the process's current working set in bytes, or 0 when the query fails.
 */
#include "bench/support/resident_size.h"

#include <windows.h>
#include <psapi.h>

size_t ResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}
