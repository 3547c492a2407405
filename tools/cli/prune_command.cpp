// `korvane prune`: forgetting the remembered locations, and the moved trees, that no longer
// exist.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry_update_lock.h"
#include "tools/cli/commands.h"
#include "tools/host/disk_presence.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// One thing pruned, or on a dry run that would be: as a line names it, and how its removal
// went.
struct Removal {
    std::string what;
    LONG status;
};

// A location and a moved tree as prune's lines name them, the category after a tab; a name
// that holds a line end or an escape is quoted, so that a line stays one entry.
std::string Shown(const std::string &location, const std::string &category)
{
    return QuotedText(location) + "\t" + QuotedText(CategoryLabel(category));
}
std::string Shown(const StoredMove &move, const std::string &category)
{
    return QuotedText(move.from) + " -> " + Shown(move.to, category);
}

// The entries of one read of the store that name what no longer exists.
struct GoneEntries {
    std::vector<std::pair<std::string, RememberedLocation>> locations; // with their category
    std::vector<std::pair<std::string, StoredMove>> moves;
    bool empty() const { return locations.empty() && moves.empty(); }
};

LONG ReadStore(const std::optional<std::string> &category, std::vector<RememberedCategory> &categories,
               std::vector<RememberedMoves> &moves)
{
    const LONG status = ReadRememberedLocations(category, categories);
    return status == ERROR_SUCCESS ? ReadRememberedMoves(category, moves) : status;
}

bool Holds(const std::vector<RememberedCategory> &categories, const std::string &category,
           const RememberedLocation &entry)
{
    return std::any_of(categories.begin(), categories.end(), [&](const RememberedCategory &stored) {
        return stored.name == category &&
               std::any_of(stored.locations.begin(), stored.locations.end(), [&](const RememberedLocation &now) {
                   return now.valueName == entry.valueName && now.location == entry.location;
               });
    });
}

bool Holds(const std::vector<RememberedMoves> &moves, const std::string &category, const StoredMove &move)
{
    return std::any_of(moves.begin(), moves.end(), [&](const RememberedMoves &stored) {
        return stored.category == category &&
               std::any_of(stored.moves.begin(), stored.moves.end(),
                           [&](const StoredMove &now) { return now.from == move.from && now.to == move.to; });
    });
}

} // namespace

int RunPrune(const ToolRequest &request)
{
    // What the store names is looked up on the file system with no lock held: a look-up takes
    // as long as the file system does (a network mount that does not answer), and no save
    // waits behind it.
    std::vector<RememberedCategory> categories;
    std::vector<RememberedMoves> moves;
    LONG status = ReadStore(request.category, categories, moves);
    GoneEntries gone;
    std::vector<std::string> kept; // on a disk that is absent, as a line names them
    // Whether a path that does not exist is forgotten: not when only its disk is absent (it
    // comes back when the disk does), unless asked; the ones kept are named.
    const auto forgets = [&](const std::string &path, std::string what) {
        if (PathExists(path))
            return false;
        if (!request.includeAbsent && IsOnAbsentDisk(path)) {
            kept.push_back(std::move(what));
            return false;
        }
        return true;
    };
    if (status == ERROR_SUCCESS) {
        for (const RememberedCategory &category : categories)
            for (const RememberedLocation &entry : category.locations)
                if (forgets(entry.location, Shown(entry.location, category.name)))
                    gone.locations.emplace_back(category.name, entry);
        for (const RememberedMoves &remembered : moves)
            for (const StoredMove &move : remembered.moves)
                if (forgets(move.to, Shown(move, remembered.category)))
                    gone.moves.emplace_back(remembered.category, move);
    }
    std::vector<Removal> removals;
    if (status == ERROR_SUCCESS && !gone.empty()) {
        // The lock that a save of the locations takes: a save that comes meanwhile waits, and
        // neither loses its additions to the pruning nor finds the lists half pruned. The
        // store is read again under it, and an entry goes only where it still names what was
        // found gone: one that a save or another command changed meanwhile stays. What was
        // done is shown once the lock is let go.
        RegistryUpdateLock exclusive;
        std::vector<RememberedCategory> categoriesNow;
        std::vector<RememberedMoves> movesNow;
        status = exclusive.Status();
        if (status == ERROR_SUCCESS)
            status = ReadStore(request.category, categoriesNow, movesNow);
        if (status == ERROR_SUCCESS) {
            for (const auto &[category, entry] : gone.locations)
                if (Holds(categoriesNow, category, entry))
                    removals.push_back({Shown(entry.location, category),
                                        request.dryRun ? ERROR_SUCCESS : ForgetLocation(category, entry.valueName)});
            for (const auto &[category, move] : gone.moves)
                if (Holds(movesNow, category, move))
                    removals.push_back(
                        {Shown(move, category), request.dryRun ? ERROR_SUCCESS : ForgetMove(category, move.from)});
        }
        // The removals, of locations and of moves, are stored together, or none of them.
        const bool anyRemoved = std::any_of(removals.begin(), removals.end(),
                                            [](const Removal &removal) { return removal.status == ERROR_SUCCESS; });
        if (status == ERROR_SUCCESS && !request.dryRun && anyRemoved)
            status = exclusive.Commit();
    }
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane prune: nothing removed: %s\n", RegistryProblem(status).c_str());
        return kExitNotStored;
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
    return failed == 0 ? kExitDone : kExitNotStored;
}
