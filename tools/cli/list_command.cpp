// `korvane list`: the remembered locations, newest first, as searches try them, the files
// of additions that hosts could not save, and the moved trees that runs learned.
#include <cstdio>
#include <vector>

#include "platform/kept_additions_folder.h"
#include "platform/private_file.h"
#include "platform/registry_update_lock.h"
#include "tools/cli/commands.h"
#include "tools/host/disk_presence.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// What follows a listed path that does not exist: whether it is gone, or only its disk.
const char *Absence(const std::string &path)
{
    if (PathExists(path))
        return "";
    return IsOnAbsentDisk(path) ? "\t(disk not present)" : "\t(no longer exists)";
}

// A line for the files in the folder of kept additions whose names begin with `prefix`,
// when there are any: the additions in them are in no listed category yet.
void ShowKeptFiles(const std::string &folder, std::string_view prefix, const char *what)
{
    const size_t count = ListFilesNamed(folder, prefix).size();
    if (count > 0)
        std::printf("%s: %zu file%s in %s\n", what, count, count == 1 ? "" : "s", folder.c_str());
}

} // namespace

int RunList(const ToolRequest &request)
{
    std::vector<RememberedCategory> categories;
    std::vector<RememberedMoves> moves;
    LONG locationsRead = ERROR_SUCCESS, movesRead = ERROR_SUCCESS;
    {
        // Both read from one state of the registry, and shown once the lock is let go: a
        // terminal that is slow to take the listing holds up no save meanwhile.
        const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
        locationsRead = ReadRememberedLocations(request.category, categories);
        if (locationsRead == ERROR_SUCCESS)
            movesRead = ReadRememberedMoves(request.category, moves);
    }
    if (locationsRead != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane list: cannot read the remembered locations: %s\n",
                     RegistryProblem(locationsRead).c_str());
        return kExitNotStored;
    }
    for (const RememberedCategory &category : categories) {
        if (category.locations.empty())
            continue;
        std::printf("%s\n", QuotedText(CategoryLabel(category.name)).c_str());
        for (auto entry = category.locations.rbegin(); entry != category.locations.rend(); ++entry)
            std::printf("  %s%s\n", QuotedText(entry->location).c_str(), Absence(entry->location));
    }
    // A host keeps what it could not save for the next one that loads the store, which
    // merges it; what the store refused for what it is was set aside, for the user alone.
    if (std::string folder; PrepareKeptAdditionsFolder(folder) == ERROR_SUCCESS) {
        ShowKeptFiles(folder, kKeptAdditionsPrefix, "Kept additions waiting to be merged");
        ShowKeptFiles(folder, kRefusedAdditionsPrefix, "Refused additions set aside");
    }
    if (movesRead != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane list: cannot read the remembered moved trees: %s\n",
                     RegistryProblem(movesRead).c_str());
        return kExitNotStored;
    }
    for (const RememberedMoves &remembered : moves) {
        std::printf("%s: moved trees\n", QuotedText(CategoryLabel(remembered.category)).c_str());
        for (const StoredMove &move : remembered.moves)
            std::printf("  %s -> %s%s\n", QuotedText(move.from).c_str(), QuotedText(move.to).c_str(), Absence(move.to));
    }
    return kExitDone;
}
