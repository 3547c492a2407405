// `korvane list`: the remembered locations, newest first, as searches try them.
#include <cstdio>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

int RunList(const ToolRequest &request)
{
    std::vector<RememberedCategory> categories;
    if (const LONG read = ReadRememberedLocations(request.category, categories); read != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane list: cannot read the remembered locations: %s\n", RegistryProblem(read).c_str());
        return kExitNotAllDone;
    }
    for (const RememberedCategory &category : categories) {
        if (category.locations.empty())
            continue;
        std::printf("%s\n", CategoryLabel(category.name).c_str());
        for (auto entry = category.locations.rbegin(); entry != category.locations.rend(); ++entry)
            std::printf("  %s%s\n", entry->location.c_str(), PathExists(entry->location) ? "" : "\t(no longer exists)");
    }
    PrintRememberedMoves(request.category);
    return kExitDone;
}
