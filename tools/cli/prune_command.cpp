// `korvane prune`: forgetting the remembered locations that no longer exist.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "platform/registry_update_lock.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

int RunPrune(const ToolRequest &request)
{
    // The lock that a save of the locations takes: a save that comes meanwhile waits, and
    // neither loses its additions to the pruning nor finds the lists half pruned.
    RegistryUpdateLock exclusive;
    std::vector<RememberedCategory> categories;
    LONG status = exclusive.Status();
    if (status == ERROR_SUCCESS)
        status = ReadRememberedLocations(request.category, categories);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane prune: nothing removed: %s\n", RegistryProblem(status).c_str());
        return kExitNotAllDone;
    }
    size_t removed = 0, failed = 0;
    for (const RememberedCategory &category : categories) {
        for (const RememberedLocation &entry : category.locations) {
            if (PathExists(entry.location))
                continue;
            const std::string what = entry.location + "\t" + CategoryLabel(category.name);
            if (request.dryRun) {
                std::printf("would remove\t%s\n", what.c_str());
                ++removed;
            } else if (const LONG forgotten = ForgetLocation(category.name, entry.valueName);
                       forgotten == ERROR_SUCCESS) {
                std::printf("removed\t%s\n", what.c_str());
                ++removed;
            } else {
                std::fprintf(stderr, "korvane prune: could not remove %s: %s\n", what.c_str(),
                             RegistryProblem(forgotten).c_str());
                ++failed;
            }
        }
    }
    PruneRememberedMoves(request.category, request.dryRun, removed, failed);
    // The removals, of locations and of moves, are stored together, or none of them.
    if (!request.dryRun && removed > 0) {
        if (const LONG committed = exclusive.Commit(); committed != ERROR_SUCCESS) {
            std::fprintf(stderr, "korvane prune: nothing removed: %s\n", RegistryProblem(committed).c_str());
            return kExitNotAllDone;
        }
    }
    if (removed == 0 && failed == 0)
        std::fprintf(stderr, "korvane prune: every remembered location exists; nothing to remove\n");
    else if (!request.dryRun && removed > 0)
        std::fprintf(stderr, "korvane prune: a program that is running with these locations loaded writes them "
                             "back when it next saves its locations\n");
    return failed == 0 ? kExitDone : kExitNotAllDone;
}
