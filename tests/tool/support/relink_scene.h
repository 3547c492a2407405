// One relink run's world for the engine's tests: real files in a tree of the test's own,
// a stand-in for the component that tells what the engine asked of it, and what the engine
// is given beside it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <korvane/korvane.h>
#include "platform/text_conversion.h"
#include "tests/support/allocated_bytes.h"
#include "tests/support/temp_tree.h"
#include "tools/host/host_system.h"
#include "tools/host/progress.h"
#include "tools/host/tree_walk.h"
#include "tools/relink/relinker.h"

inline std::string NarrowText(LPCWSTR text)
{
    std::string narrow;
    ConvertWideToNarrow(WideView(text), narrow);
    return narrow;
}

// The component as the engine meets it: a path that exists is valid; else the file of
// its name under the first remembered directory, newest first, that holds one is
// found; else the dialog opens, and the user picks what the test set for the path, or
// cancels. A pick's folder is remembered, as the component remembers it.
class StandInLocator final : public ILocateMedia {
public:
    struct Dialog {
        std::string path, description;
    };

    std::vector<std::string> remembered;      // newest first
    std::map<std::string, std::string> picks; // by the path asked for
    bool refusesLocations = false;            // AddLocation answers that it could not record one
    std::vector<std::string> added;           // what AddLocation was given, in order
    std::vector<Dialog> dialogs;              // in the order they opened
    std::function<void()> whileAsked;         // what happens while a dialog is open
    size_t asked = 0;                         // Locate calls: each tests the path again, and more

    void Remember(const std::string &directory)
    {
        std::erase(remembered, directory);
        remembered.insert(remembered.begin(), directory);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ILocateMedia) ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // It lives on the test's stack: references do not end it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Locate(LPCWSTR path, DWORD, LPCWSTR, LPCWSTR description, LPCWSTR,
                                     LPWSTR resultPath) override
    {
        ++asked;
        const std::string wanted = NarrowText(path);
        if (std::filesystem::exists(wanted))
            return Answer(wanted, LOCATE_S_PATH_VALID, resultPath);
        const std::string name = std::filesystem::path(wanted).filename().string();
        for (const std::string &directory : remembered)
            if (std::filesystem::exists(directory + name))
                return Answer(directory + name, LOCATE_S_FOUND, resultPath);
        dialogs.push_back({wanted, NarrowText(description)});
        if (whileAsked)
            whileAsked();
        const auto pick = picks.find(wanted);
        if (pick == picks.end())
            return LOCATE_E_NOT_FOUND;
        Remember(std::filesystem::path(pick->second).parent_path().string() +
                 static_cast<char>(std::filesystem::path::preferred_separator));
        return Answer(pick->second, LOCATE_S_USER_LOCATED, resultPath);
    }

    HRESULT STDMETHODCALLTYPE AddLocation(LPCWSTR directory, LPCWSTR) override
    {
        added.push_back(NarrowText(directory));
        if (refusesLocations)
            return S_FALSE;
        Remember(added.back());
        return S_OK;
    }

private:
    static HRESULT Answer(const std::string &path, HRESULT result, LPWSTR resultPath)
    {
        WideString wide;
        ConvertNarrowToWide(path, wide);
        wide.copy(resultPath, KORVANE_RESULT_CAPACITY - 1);
        resultPath[std::min<size_t>(wide.size(), KORVANE_RESULT_CAPACITY - 1)] = 0;
        return result;
    }
};

// One run's world: real files in a tree of its own, the component's stand-in, and what
// the engine is given beside it. The engine reads the component's locations from the
// registry when the scene is made, in a sandbox (RelinkerTest) that holds none: they are
// only those that the scene gives the stand-in.
class Scene {
public:
    Scene() : m_search(std::nullopt) {}

    // A path under the tree; a folder as a location, with its separator (made or not).
    std::string Path(const std::string &relative) const { return m_tree.Path(relative); }
    std::string Folder(const std::string &relative) const
    {
        return Path(relative) + static_cast<char>(std::filesystem::path::preferred_separator);
    }

    void Files(const std::vector<const char *> &relativePaths) const
    {
        for (const char *relative : relativePaths)
            m_tree.File(relative);
    }

    // The component remembers `relative` as its newest location, and the engine knows it,
    // as it knows the component's locations at the start of a run.
    void RememberLocation(const std::string &relative)
    {
        locator.Remember(Folder(relative));
        m_search.Added(Folder(relative));
    }

    // An earlier run learned that the tree at `from` went to `to`.
    void RememberMove(const std::string &from, const std::string &to) { roots.Remember({Folder(from), Folder(to)}); }

    // The files under `relative`, listed as a run's search folder is.
    void Search(const std::string &relative)
    {
        settings.searchDirectories = {m_tree.Directory(relative)};
        m_index = std::make_unique<TreeIndex>(kFileNaming);
        ListFilesUnder(m_tree.Directory(relative), [&](const std::string &path) { m_index->Add(path); });
    }

    std::vector<RelinkOutcome> Run(const std::vector<std::string> &relativePaths,
                                   const std::vector<bool> &declinedBefore = {})
    {
        std::vector<std::string> paths;
        for (const std::string &relative : relativePaths)
            paths.push_back(Path(relative));
        PathList views;
        for (const std::string &path : paths)
            views.Add(path);
        Progress progress(views.size());
        Relinker relinker(locator, settings, m_index.get(), roots, m_search);
        const size_t before = AllocatedBytes();
        PeakHeldBytesSinceLastCall();
        const size_t heldBefore = HeldBytes();
        std::function<EntryMetadata(size_t)> metadataOf;
        if (!metadata.empty())
            metadataOf = [this](size_t entry) { return metadata[entry]; };
        std::function<ContentIdentity(size_t)> identityOf;
        if (!metadata.empty())
            identityOf = [this](size_t entry) { return metadata[entry].identity; };
        const RelinkOutcomes kept = relinker.Run(views, progress, declinedBefore, metadataOf, identityOf);
        allocatedByTheRun = AllocatedBytes() - before;
        peakHeldByTheRun = PeakHeldBytesSinceLastCall() - heldBefore;
        interruptedAt = relinker.InterruptedAt();
        // What each entry's path is now, whether the run copied it or not.
        std::vector<RelinkOutcome> outcomes;
        for (size_t i = 0; i < kept.size(); ++i) {
            outcomes.push_back(kept[i]);
            outcomes.back().path = std::string(outcomes.back().PathOf(paths[i]));
        }
        return outcomes;
    }

    StandInLocator locator;
    RelinkSettings settings;
    std::vector<EntryMetadata> metadata; // what the playlist says of each entry; none: nothing
    MovedRoots roots{kFileNaming};
    std::optional<size_t> interruptedAt; // the last run's
    size_t allocatedByTheRun = 0;        // bytes, by the last Run
    size_t peakHeldByTheRun = 0;         // the most bytes that the last Run held at once, its outcomes included

private:
    TempTree m_tree;
    ComponentSearch m_search;
    std::unique_ptr<TreeIndex> m_index;
};
