// `korvane prune`: forgetting the remembered locations, and the moved trees, that no longer
// exist.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry_update_lock.h"
#include "tools/cli/commands.h"
#include "tools/host/disk_presence.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// One thing pruned, or on a dry run that would be: as a line names it, and how its removal
// went.
struct Removal {
    std::string what;
    LONG status;
};

// What prune does with a path that does not exist: forgets it, or keeps it because only
// its disk is absent (it comes back when the disk does).
enum class Absence { Gone, DiskAbsent };

Absence AbsenceOf(const std::string &path) { return IsOnAbsentDisk(path) ? Absence::DiskAbsent : Absence::Gone; }

} // namespace

int RunPrune(const ToolRequest &request)
{
    std::vector<Removal> removals;
    std::vector<std::string> kept; // on a disk that is absent, as a line names them
    LONG status = ERROR_SUCCESS;
    {
        // The lock that a save of the locations takes: a save that comes meanwhile waits, and
        // neither loses its additions to the pruning nor finds the lists half pruned. What
        // was done is shown once it is let go.
        RegistryUpdateLock exclusive;
        std::vector<RememberedCategory> categories;
        std::vector<RememberedMoves> moves;
        status = exclusive.Status();
        if (status == ERROR_SUCCESS)
            status = ReadRememberedLocations(request.category, categories);
        if (status == ERROR_SUCCESS)
            status = ReadRememberedMoves(request.category, moves);
        // Whether a path that does not exist is forgotten; the ones kept are named.
        const auto forgets = [&](const std::string &path, std::string what) {
            if (PathExists(path))
                return false;
            if (!request.includeAbsent && AbsenceOf(path) == Absence::DiskAbsent) {
                kept.push_back(std::move(what));
                return false;
            }
            return true;
        };
        if (status == ERROR_SUCCESS) {
            for (const RememberedCategory &category : categories)
                for (const RememberedLocation &entry : category.locations) {
                    std::string what = entry.location + "\t" + CategoryLabel(category.name);
                    if (forgets(entry.location, what))
                        removals.push_back({std::move(what), request.dryRun
                                                                 ? ERROR_SUCCESS
                                                                 : ForgetLocation(category.name, entry.valueName)});
                }
            for (const RememberedMoves &remembered : moves)
                for (const StoredMove &move : remembered.moves) {
                    std::string what = move.from + " -> " + move.to + "\t" + CategoryLabel(remembered.category);
                    if (forgets(move.to, what))
                        removals.push_back({std::move(what), request.dryRun
                                                                 ? ERROR_SUCCESS
                                                                 : ForgetMove(remembered.category, move.from)});
                }
        }
        // The removals, of locations and of moves, are stored together, or none of them.
        const bool anyRemoved = std::any_of(removals.begin(), removals.end(),
                                            [](const Removal &removal) { return removal.status == ERROR_SUCCESS; });
        if (status == ERROR_SUCCESS && !request.dryRun && anyRemoved)
            status = exclusive.Commit();
    }
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane prune: nothing removed: %s\n", RegistryProblem(status).c_str());
        return kExitNotAllDone;
    }
    for (const std::string &what : kept)
        std::fprintf(stderr, "korvane prune: kept %s: its disk is not present (--include-absent forgets it)\n",
                     what.c_str());
    size_t removed = 0, failed = 0;
    for (const Removal &removal : removals) {
        if (removal.status == ERROR_SUCCESS) {
            std::printf("%s\t%s\n", request.dryRun ? "would remove" : "removed", removal.what.c_str());
            ++removed;
        } else {
            std::fprintf(stderr, "korvane prune: could not remove %s: %s\n", removal.what.c_str(),
                         RegistryProblem(removal.status).c_str());
            ++failed;
        }
    }
    if (removed == 0 && failed == 0 && kept.empty())
        std::fprintf(stderr, "korvane prune: every remembered location exists; nothing to remove\n");
    else if (!request.dryRun && removed > 0)
        std::fprintf(stderr, "korvane prune: a program that is running with these locations loaded writes them "
                             "back when it next saves its locations\n");
    return failed == 0 ? kExitDone : kExitNotAllDone;
}
