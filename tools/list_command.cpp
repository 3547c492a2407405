// `korvane list`: the remembered locations, newest first, as searches try them.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "host_system.h"
#include "remembered_locations.h"
#include "remembered_moves.h"

// Flags a remembered location that is gone but still lists it, and the exit status is kExitDone
// even then or when nothing is remembered.
int RunList(const ToolRequest &request)
{
    for (const RememberedCategory &category : ReadRememberedLocations(request.category)) {
        if (category.locations.empty())
            continue;
        std::printf("%s\n", CategoryLabel(category.name).c_str());
        // The file promises newest first and this walks backwards, so the vector must hold the
        // oldest location at its front.
        for (auto entry = category.locations.rbegin(); entry != category.locations.rend(); ++entry)
            std::printf("  %s%s\n", entry->location.c_str(),
                        PathExists(entry->location) ? "" : "\t(no longer exists)");
    }
    PrintRememberedMoves(request.category);
    return kExitDone;
}
