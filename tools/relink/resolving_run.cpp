#include "tools/relink/resolving_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/host/case_probe.h"
#include "tools/host/component_host.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/progress.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// The searched folders, absolute and each with its separator at its end, a folder given
// twice or inside another one given left out, so that each file is listed once. False,
// with the reason on standard error, when one is not a directory.
bool OutermostSearchFolders(const RelinkSettings &settings, FileNaming naming, std::vector<std::string> &outermost)
{
    std::vector<std::string> folders;
    for (const std::string &folder : settings.searchDirectories) {
        if (KindOfPath(folder) != PathKind::Directory) {
            std::fprintf(stderr, "%s--search %s: not a directory\n", settings.messagePrefix.c_str(),
                         QuotedText(folder).c_str());
            return false;
        }
        std::string directory = AbsolutePath(folder);
        if (!kFileNaming.syntax.IsSeparator(directory.back()))
            directory += kFileNaming.syntax.Separator();
        folders.push_back(std::move(directory));
    }
    // Shorter first, so that an outer folder is kept and the ones inside it dropped.
    std::sort(folders.begin(), folders.end(),
              [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    for (const std::string &folder : folders) {
        const bool inside = std::any_of(outermost.begin(), outermost.end(), [&](const std::string &outer) {
            return FoldedName(std::string_view(folder).substr(0, outer.size()), naming) == FoldedName(outer, naming);
        });
        if (!inside)
            outermost.push_back(folder);
    }
    return true;
}

// The files under `folders`; none without search folders. Their names compare as `naming`
// says or, when every searched folder is on a file system that ignores case, whatever
// their case: where one folder tells cases apart, they count for all. Which it is, a file
// of each folder tells: the folder's own name is in the file system that it is mounted on.
std::unique_ptr<TreeIndex> IndexSearchFolders(const std::vector<std::string> &folders, FileNaming naming,
                                              Progress &progress)
{
    if (folders.empty())
        return nullptr;
    auto index = std::make_unique<TreeIndex>(naming);
    bool ignoresCase = !naming.ignoresCase;
    size_t listedFolders = 0, listedFiles = 0;
    for (const std::string &folder : folders) {
        std::optional<bool> folderIgnoresCase;
        ListFilesUnder(
            folder,
            [&](const std::string &path) {
                index->Add(path);
                ++listedFiles;
                if (!folderIgnoresCase)
                    folderIgnoresCase = IgnoresCaseAt(path);
            },
            [&] { progress.Walking(++listedFolders, listedFiles); });
        ignoresCase = ignoresCase && folderIgnoresCase.value_or(false);
    }
    progress.Walked();
    if (ignoresCase)
        index->IgnoreCase();
    return index;
}

} // namespace

int ResolveAll(const RelinkSettings &settings, const PathList &paths, RelinkOutcomes &outcomes,
               const std::vector<bool> &declinedBefore, std::optional<size_t> *interruptedAt,
               const std::function<EntryMetadata(size_t)> &metadataOf,
               const std::function<ContentIdentity(size_t)> &identityOf)
{
    const FileNaming naming = RunNaming(settings);
    std::vector<std::string> searchFolders;
    if (!OutermostSearchFolders(settings, naming, searchFolders))
        return kExitUsage;
    const std::string category = settings.category.value_or("");
    MovedRoots roots(naming);
    // Moves that cannot be read leave the run to find the trees again, and to say so.
    LONG movesRead = ERROR_SUCCESS;
    if (settings.followMoves) {
        std::vector<RememberedMoves> remembered;
        movesRead = ReadRememberedMoves(category, remembered);
        for (const RememberedMoves &ofCategory : remembered)
            for (const StoredMove &move : ofCategory.moves)
                roots.Remember({move.from, move.to});
    }
    ComponentSearch search(settings.category);

    ComponentHost host;
    std::string problem;
    const InterfacePtr<ILocateMedia> locator = host.CreateLocator(problem);
    if (!locator) {
        std::fprintf(stderr, "%s\n", EscapedControls(problem).c_str());
        return kExitComponentUnavailable;
    }
    {
        Progress progress(paths.size());
        const std::unique_ptr<TreeIndex> index = IndexSearchFolders(searchFolders, naming, progress);
        Relinker relinker(*locator, settings, index.get(), roots, search);
        outcomes = relinker.Run(paths, progress, declinedBefore, metadataOf, identityOf);
        if (interruptedAt)
            *interruptedAt = relinker.InterruptedAt();
    }
    if (movesRead != ERROR_SUCCESS)
        std::fprintf(stderr, "%sthe moved trees remembered could not be read: %s\n", settings.messagePrefix.c_str(),
                     RegistryProblem(movesRead).c_str());
    if (!settings.followMoves || settings.dryRun)
        return movesRead == ERROR_SUCCESS ? kExitDone : kExitNotStored;
    std::vector<StoredMove> learned;
    for (TreeMove &move : roots.Learned())
        learned.push_back({std::move(move.from), std::move(move.to)});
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
    for (const Resolution resolution : kAllResolutions) {
        const size_t count = static_cast<size_t>(std::count(resolutions.begin(), resolutions.end(), resolution));
        if (count == 0)
            continue;
        line += separator + std::to_string(count) + " " +
                (resolution == Resolution::Gone ? "declared gone" : std::string(ResolutionWord(resolution)));
        separator = ", ";
    }
    char time[32];
    std::snprintf(time, sizeof time, " (%.2f s)", seconds);
    line += time;
    if (!note.empty())
        line.append("; ").append(note);
    return line;
}
