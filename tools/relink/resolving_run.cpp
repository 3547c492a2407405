/*
 * Makes one resolving run from start to end and words its closing summary. The remembered moves go
 * into a MovedRoots that the Relinker shares, so that what the run learns is there afterwards to
 * place folders and to be stored. A registry failure is reported and changes the exit status, but
 * not the outcomes.
 */
#include "tools/relink/resolving_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/host/component_host.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/progress.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// Where the folder `path` is now, by what `roots` know of moved trees alone.
RelinkOutcome FolderNow(const MovedRoots &roots, const std::string &path)
{
    if (KindOfPath(path) == PathKind::Directory)
        return {Resolution::Valid, {}, {}};
    // The first candidate that is a directory wins, so the order in which the roots give them
    // matters.
    for (std::string &place : roots.Candidates(path))
        if (KindOfPath(place) == PathKind::Directory)
            return {Resolution::Moved, std::move(place), {}};
    return {Resolution::Missing, {}, {}};
}

} // namespace

int ResolveAll(const RelinkSettings &settings, SearchWalk &walk, const PathList &paths, RelinkOutcomes &outcomes,
               const std::vector<bool> &declinedBefore, std::optional<size_t> *interruptedAt,
               const std::function<EntryMetadata(size_t)> &metadataOf,
               const std::function<ContentIdentity(size_t)> &identityOf, const std::vector<std::string> &folders,
               std::vector<RelinkOutcome> *folderOutcomes)
{
    const FileNaming naming = RunNaming(settings);
    const std::string category = settings.category.value_or("");
    MovedRoots roots(naming);
    // Moves that cannot be read leave the run to find the trees again, and to say so.
    LONG movesRead = ERROR_SUCCESS;
    if (settings.followMoves) {
        std::vector<RememberedMoves> remembered;
        movesRead = ReadRememberedMoves(category, remembered);
        // The moves of every category that was read go into the same roots, without their
        // category.
        for (const RememberedMoves &ofCategory : remembered)
            for (const StoredMove &move : ofCategory.moves)
                roots.Remember({move.from, move.to});
    }
    ComponentSearch search(settings.category);

    // Declared before the locator, so that the locator is released before the host is destroyed.
    ComponentHost host;
    std::string problem;
    const InterfacePtr<ILocateMedia> locator = host.CreateLocator(problem);
    if (!locator) {
        std::fprintf(stderr, "%s\n", EscapedControls(problem).c_str());
        return kExitComponentUnavailable;
    }
    {
        Progress progress(paths.size());
        // Waits for the walk to end, and throws what made it fail. The index is null without
        // search folders, and the relinker only borrows it.
        const std::unique_ptr<TreeIndex> index = walk.Index(progress);
        Relinker relinker(*locator, settings, index.get(), roots, search);
        outcomes = relinker.Run(paths, progress, declinedBefore, metadataOf, identityOf);
        if (interruptedAt)
            *interruptedAt = relinker.InterruptedAt();
    }
    // Only after the run do the roots also know the moves that the entries taught.
    if (folderOutcomes)
        for (const std::string &folder : folders)
            folderOutcomes->push_back(FolderNow(roots, folder));
    if (movesRead != ERROR_SUCCESS)
        std::fprintf(stderr, "%sthe moved trees remembered could not be read: %s\n", settings.messagePrefix.c_str(),
                     RegistryProblem(movesRead).c_str());
    // A dry run still reports moves that could not be read in its status. Without followMoves
    // nothing was read, so the status is kExitDone.
    if (!settings.followMoves || settings.dryRun)
        return movesRead == ERROR_SUCCESS ? kExitDone : kExitNotStored;
    std::vector<StoredMove> learned;
    for (TreeMove &move : roots.Learned())
        learned.push_back({std::move(move.from), std::move(move.to)});
    // Learned moves are stored even when the earlier ones could not be read; the last return still
    // tells of that failure.
    if (const LONG kept = RememberMoves(category, learned); kept != ERROR_SUCCESS) {
        std::fprintf(stderr, "%sthe moved trees learned could not all be remembered: %s\n",
                     settings.messagePrefix.c_str(), RegistryProblem(kept).c_str());
        return kExitNotStored;
    }
    return movesRead == ERROR_SUCCESS ? kExitDone : kExitNotStored;
}

std::string SummaryLine(std::string_view messagePrefix, const std::vector<Resolution> &resolutions, double seconds,
                        std::string_view note)
{
    std::string line = std::string(messagePrefix) + std::to_string(resolutions.size()) +
                       (resolutions.size() == 1 ? " entry" : " entries");
    const char *separator = ": ";
    // Counts follow the order of kAllResolutions, not that of the entries: moved, valid, moved
    // gives "3 entries: 1 valid, 2 moved". An empty list gives "0 entries" and no colon, as the
    // separator is written only before a count.
    for (const Resolution resolution : kAllResolutions) {
        const size_t count = static_cast<size_t>(std::count(resolutions.begin(), resolutions.end(), resolution));
        if (count == 0)
            continue;
        line += separator + std::to_string(count) + " " +
                (resolution == Resolution::Gone ? "declared gone" : std::string(ResolutionWord(resolution)));
        separator = ", ";
    }
    char time[32];
    // A time too long for the buffer is cut short, not written past its end.
    std::snprintf(time, sizeof time, " (%.2f s)", seconds);
    line += time;
    if (!note.empty())
        line.append("; ").append(note);
    return line;
}
