#include "tools/relink/search_walk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/host/case_probe.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/host/tree_walk.h"
#include "tools/relink/relinker.h"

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

// Thrown from within the walk to end it.
struct WalkEnded {};

// How often the progress line hears of the walk while the run waits for it.
constexpr std::chrono::milliseconds kCountsEvery{100};

} // namespace

struct SearchWalk::Walker {
    std::vector<std::string> folders;
    std::function<bool()> interrupted;
    std::unique_ptr<TreeIndex> index;
    std::atomic<size_t> listedFolders{0}, listedFiles{0};
    std::atomic<bool> abandoned{false};
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;          // under `mutex`
    std::exception_ptr failure; // under `mutex`: what ended the walk other than its end
    std::thread thread;

    void Walk()
    {
        try {
            // A folder's file says whether the file system it is on ignores case; where one
            // folder tells cases apart, they count for all.
            bool ignoresCase = !index->Naming().ignoresCase;
            for (const std::string &folder : folders) {
                std::optional<bool> folderIgnoresCase;
                ListFilesUnder(
                    folder,
                    [&](const std::string &path) {
                        index->Add(path);
                        listedFiles.fetch_add(1, std::memory_order_relaxed);
                        if (!folderIgnoresCase)
                            folderIgnoresCase = IgnoresCaseAt(path);
                    },
                    [&] {
                        listedFolders.fetch_add(1, std::memory_order_relaxed);
                        if (abandoned.load(std::memory_order_relaxed) || (interrupted && interrupted()))
                            throw WalkEnded{};
                    });
                ignoresCase = ignoresCase && folderIgnoresCase.value_or(false);
            }
            if (ignoresCase)
                index->IgnoreCase();
        } catch (const WalkEnded &) {
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        over.notify_all();
    }
};

SearchWalk::SearchWalk(std::unique_ptr<Walker> walker) : m_walker(std::move(walker)) {}

SearchWalk::~SearchWalk()
{
    if (m_walker->thread.joinable()) {
        m_walker->abandoned = true;
        m_walker->thread.join();
    }
}

std::unique_ptr<SearchWalk> SearchWalk::Start(const RelinkSettings &settings)
{
    auto walker = std::make_unique<Walker>();
    const FileNaming naming = RunNaming(settings);
    if (!OutermostSearchFolders(settings, naming, walker->folders))
        return nullptr;
    walker->interrupted = settings.interrupted;
    if (!walker->folders.empty()) {
        walker->index = std::make_unique<TreeIndex>(naming);
        try {
            walker->thread = std::thread([raw = walker.get()] { raw->Walk(); });
        } catch (const std::system_error &) {
            // No thread to spare: the walk is made when its files are asked for.
        }
    }
    return std::unique_ptr<SearchWalk>(new SearchWalk(std::move(walker)));
}

std::unique_ptr<TreeIndex> SearchWalk::Index(Progress &progress)
{
    Walker &walker = *m_walker;
    if (walker.folders.empty())
        return nullptr;
    if (!walker.thread.joinable()) {
        walker.Walk();
    } else {
        std::unique_lock<std::mutex> lock(walker.mutex);
        while (!walker.over.wait_for(lock, kCountsEvery, [&] { return walker.done; }))
            progress.Walking(walker.listedFolders, walker.listedFiles);
        lock.unlock();
        walker.thread.join();
    }
    progress.Walking(walker.listedFolders, walker.listedFiles);
    progress.Walked();
    if (walker.failure)
        std::rethrow_exception(walker.failure);
    return std::move(walker.index);
}
