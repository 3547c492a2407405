// The relink engine's order, on real files, with a stand-in for the component that
// tells what the engine asked of it.
#include <gtest/gtest.h>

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
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tools/host/host_system.h"
#include "tools/host/progress.h"
#include "tools/relink/relinker.h"

namespace {

std::string Narrow(LPCWSTR text)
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
        const std::string wanted = Narrow(path);
        if (std::filesystem::exists(wanted))
            return Answer(wanted, LOCATE_S_PATH_VALID, resultPath);
        const std::string name = std::filesystem::path(wanted).filename().string();
        for (const std::string &directory : remembered)
            if (std::filesystem::exists(directory + name))
                return Answer(directory + name, LOCATE_S_FOUND, resultPath);
        dialogs.push_back({wanted, Narrow(description)});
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
        added.push_back(Narrow(directory));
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
        m_index = std::make_unique<TreeIndex>(kFileNaming);
        ListFilesUnder(m_tree.Directory(relative), [&](const std::string &path) { m_index->Add(path); });
    }

    std::vector<RelinkOutcome> Run(const std::vector<std::string> &relativePaths,
                                   const std::vector<bool> &declinedBefore = {})
    {
        std::vector<std::string> paths;
        for (const std::string &relative : relativePaths)
            paths.push_back(Path(relative));
        const std::vector<std::string_view> views(paths.begin(), paths.end());
        Progress progress(views.size());
        Relinker relinker(locator, settings, m_index.get(), roots, m_search);
        const size_t before = AllocatedBytes();
        std::vector<RelinkOutcome> outcomes = relinker.Run(views, progress, declinedBefore);
        allocatedByTheRun = AllocatedBytes() - before;
        interruptedAt = relinker.InterruptedAt();
        return outcomes;
    }

    StandInLocator locator;
    RelinkSettings settings;
    MovedRoots roots{kFileNaming};
    std::optional<size_t> interruptedAt; // the last run's
    size_t allocatedByTheRun = 0;        // bytes, by the last Run

private:
    TempTree m_tree;
    ComponentSearch m_search;
    std::unique_ptr<TreeIndex> m_index;
};

using RelinkerTest = RegistrySandboxTest;

TEST_F(RelinkerTest, EachStepAnswersOnlyWhatTheStepsBeforeItCouldNot)
{
    struct Case {
        const char *name;
        std::vector<const char *> files;
        bool movedTreeRemembered; // old/ went to moved/ in an earlier run
        const char *searched;     // the run's search folder
        const char *remembered;   // the component's location
        bool trustNames;
        Resolution resolution;
        const char *path;
        std::vector<const char *> candidates;
        std::vector<const char *> taught; // the folders given to AddLocation
        bool learnsTree;
    };
    const Case cases[] = {
        {"the path itself, whatever moved around it",
         {"old/Lib/A/1.flac", "moved/Lib/A/1.flac", "searched/Lib/A/1.flac", "remembered/A/1.flac"},
         true,
         "searched",
         "remembered/A",
         false,
         Resolution::Valid,
         "old/Lib/A/1.flac",
         {},
         {},
         false},
        {"a moved tree before the search",
         {"moved/Lib/A/1.flac", "searched/Lib/A/1.flac", "remembered/A/1.flac"},
         true,
         "searched",
         "remembered/A",
         false,
         Resolution::Moved,
         "moved/Lib/A/1.flac",
         {},
         {},
         false},
        {"the search's choice, taught to the component before its remembered locations",
         {"searched/Lib/A/1.flac", "remembered/A/1.flac"},
         false,
         "searched",
         "remembered/A",
         false,
         Resolution::Found,
         "searched/Lib/A/1.flac",
         {},
         {"searched/Lib/A"},
         true},
        {"a tie in the search, which the component's name alone does not break",
         {"searched/X/A/1.flac", "searched/Y/A/1.flac", "remembered/A/1.flac"},
         false,
         "searched",
         "remembered/A",
         false,
         Resolution::Ambiguous,
         "old/Lib/A/1.flac",
         {"searched/X/A/1.flac", "searched/Y/A/1.flac"},
         {},
         false},
        {"the component's answer in a folder of the entry's folder's name",
         {"remembered/A/1.flac"},
         false,
         nullptr,
         "remembered/A",
         false,
         Resolution::Found,
         "remembered/A/1.flac",
         {},
         {},
         true},
        {"the component's answer in a folder of another name",
         {"remembered/Other/1.flac"},
         false,
         nullptr,
         "remembered/Other",
         false,
         Resolution::Uncertain,
         "old/Lib/A/1.flac",
         {"remembered/Other/1.flac"},
         {},
         false},
        {"the same answer with names trusted",
         {"remembered/Other/1.flac"},
         false,
         nullptr,
         "remembered/Other",
         true,
         Resolution::Uncertain,
         "remembered/Other/1.flac",
         {},
         {},
         false},
        {"nothing", {}, true, nullptr, "remembered/A", false, Resolution::Missing, "old/Lib/A/1.flac", {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Files(c.files);
        if (c.movedTreeRemembered)
            scene.RememberMove("old", "moved");
        if (c.searched)
            scene.Search(c.searched);
        scene.RememberLocation(c.remembered);
        scene.settings.trustNames = c.trustNames;
        scene.settings.dialogs = false;

        const std::vector<RelinkOutcome> outcomes = scene.Run({"old/Lib/A/1.flac"});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].resolution, c.resolution);
        EXPECT_EQ(outcomes[0].path, scene.Path(c.path));
        std::vector<std::string> candidates, taught;
        for (const char *candidate : c.candidates)
            candidates.push_back(scene.Path(candidate));
        for (const char *folder : c.taught)
            taught.push_back(scene.Folder(folder));
        std::vector<std::string> given = outcomes[0].candidates;
        std::sort(given.begin(), given.end()); // in the order the folders were listed
        EXPECT_EQ(given, candidates);
        EXPECT_EQ(scene.locator.added, taught);
        EXPECT_EQ(scene.roots.Learned().size(), c.learnsTree ? 1u : 0u);
        // Without the dialog step the component is asked only for what it answers.
        EXPECT_TRUE(scene.locator.dialogs.empty());
    }
}

TEST_F(RelinkerTest, ATreeLearnedLateServesTheEntriesBeforeIt)
{
    Scene scene;
    scene.Files({"new/Lib/A/1.flac", "new/Lib/B/2.flac", "new/Lib/C/3.flac", "elsewhere/1.flac"});
    scene.RememberLocation("elsewhere");
    scene.RememberLocation("new/Lib/B");
    scene.settings.dialogs = false;

    // The last entry's answer shows that old/ went to new/; the first one's name alone
    // was found elsewhere, and the second one's not at all.
    const std::vector<RelinkOutcome> outcomes = scene.Run({"old/Lib/A/1.flac", "old/Lib/C/3.flac", "old/Lib/B/2.flac"});
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].resolution, Resolution::Moved);
    EXPECT_EQ(outcomes[0].path, scene.Path("new/Lib/A/1.flac"));
    EXPECT_TRUE(outcomes[0].candidates.empty());
    EXPECT_EQ(outcomes[1].resolution, Resolution::Moved);
    EXPECT_EQ(outcomes[1].path, scene.Path("new/Lib/C/3.flac"));
    EXPECT_EQ(outcomes[2].resolution, Resolution::Found);
    EXPECT_EQ(outcomes[2].path, scene.Path("new/Lib/B/2.flac"));
}

TEST_F(RelinkerTest, ASearchChoiceThatTheComponentCannotRememberStandsWithoutAskingIt)
{
    // Asked for an entry whose folder it refused, the component would find nothing and
    // open its dialog, dialogs off or not.
    Scene scene;
    scene.Files({"searched/A/1.flac"});
    scene.Search("searched");
    scene.locator.refusesLocations = true;
    scene.settings.dialogs = false;

    const std::vector<RelinkOutcome> outcomes = scene.Run({"old/A/1.flac"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].resolution, Resolution::Found);
    EXPECT_EQ(outcomes[0].path, scene.Path("searched/A/1.flac"));
    EXPECT_TRUE(scene.locator.dialogs.empty());
}

TEST_F(RelinkerTest, ADryRunTakesTheSearchsChoiceWithoutTeachingItAndOtherwiseRunsAlike)
{
    const std::vector<std::string> entries = {"old/A/1.flac", "old/A/2.flac", "old/B/3.flac", "here/4.flac"};
    std::vector<std::vector<std::pair<Resolution, std::string>>> runs;
    for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        Scene scene;
        scene.Files({"searched/A/1.flac", "searched/B/3.flac", "here/4.flac"});
        scene.Search("searched");
        scene.settings.dialogs = false;
        scene.settings.dryRun = dryRun;
        std::vector<std::pair<Resolution, std::string>> outcomes;
        for (const RelinkOutcome &outcome : scene.Run(entries))
            outcomes.emplace_back(outcome.resolution, outcome.path.substr(scene.Path("").size()));
        runs.push_back(std::move(outcomes));
        EXPECT_EQ(scene.locator.added.empty(), dryRun);
        EXPECT_TRUE(scene.locator.dialogs.empty());
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// An interruption stops the run where it is: what was settled stands, nothing after it is
// asked for, and the dialog that it ended declines nothing.
TEST_F(RelinkerTest, AnInterruptedRunAsksNoMoreAndDeclaresNothingGone)
{
    const std::vector<std::string> entries = {"here/1.flac", "old/A/2.flac", "old/B/3.flac"};
    constexpr Resolution kMissing = Resolution::Missing, kValid = Resolution::Valid;
    struct Case {
        const char *name;
        bool fromTheStart; // else while the first dialog is open
        size_t dialogs, interruptedAt;
        std::vector<Resolution> resolutions;
    };
    const Case cases[] = {
        {"at a dialog", false, 1, 1, {kValid, kMissing, kMissing}},
        {"before the first entry", true, 0, 0, {kMissing, kMissing, kMissing}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Files({"here/1.flac"});
        bool interrupted = c.fromTheStart;
        scene.settings.interrupted = [&] { return interrupted; };
        scene.settings.declineDeclaresGone = true;
        scene.locator.whileAsked = [&] { interrupted = true; };

        const std::vector<RelinkOutcome> outcomes = scene.Run(entries);
        ASSERT_EQ(outcomes.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(outcomes[i].resolution, c.resolutions[i]) << entries[i];
            EXPECT_EQ(outcomes[i].path, scene.Path(entries[i]));
        }
        EXPECT_EQ(scene.locator.dialogs.size(), c.dialogs);
        EXPECT_EQ(scene.interruptedAt, c.interruptedAt);
    }
}

TEST_F(RelinkerTest, TheDialogAsksOnlyForWhatIsStillMissingAsFarAsTheUserAllows)
{
    const std::vector<std::string> entries = {"old/A/1.flac", "old/A/2.flac", "old/B/3.flac", "here/4.flac"};
    constexpr Resolution kMissing = Resolution::Missing, kMoved = Resolution::Moved, kPicked = Resolution::Picked,
                         kValid = Resolution::Valid;
    struct Case {
        const char *name;
        bool dialogs;
        std::optional<size_t> maxDialogs;
        std::optional<size_t> picked; // the entry for which the user picks its file
        std::vector<size_t> asked;    // the entries a dialog asks for, in order
        std::vector<Resolution> resolutions;
    };
    const Case cases[] = {
        {"dialogs off", false, std::nullopt, 0, {}, {kMissing, kMissing, kMissing, kValid}},
        {"a cancel skips the rest of its folder",
         true,
         std::nullopt,
         std::nullopt,
         {0, 2},
         {kMissing, kMissing, kMissing, kValid}},
        {"as many as allowed", true, 1, std::nullopt, {0}, {kMissing, kMissing, kMissing, kValid}},
        {"none allowed", true, 0, 0, {}, {kMissing, kMissing, kMissing, kValid}},
        {"a pick teaches its tree to the entries after it",
         true,
         std::nullopt,
         0,
         {0},
         {kPicked, kMoved, kMoved, kValid}},
        {"and to those before it", true, std::nullopt, 2, {0, 2}, {kMoved, kMoved, kPicked, kValid}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Files({"new/A/1.flac", "new/A/2.flac", "new/B/3.flac", "here/4.flac"});
        scene.settings.dialogs = c.dialogs;
        scene.settings.maxDialogs = c.maxDialogs;
        scene.settings.description = "Songs";
        if (c.picked)
            scene.locator.picks[scene.Path(entries[*c.picked])] = scene.Path("new" + entries[*c.picked].substr(3));

        const std::vector<RelinkOutcome> outcomes = scene.Run(entries);
        ASSERT_EQ(outcomes.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(outcomes[i].resolution, c.resolutions[i]) << entries[i];
        // Each dialog's title says where its file was and how far the dialogs are, of the
        // three entries that were missing before any was asked for.
        std::vector<std::string> asked, descriptions;
        for (const StandInLocator::Dialog &dialog : scene.locator.dialogs) {
            asked.push_back(dialog.path);
            descriptions.push_back(dialog.description);
        }
        // After a cancel, the next dialog offers to skip all the rest.
        std::vector<std::string> expectedAsked, expectedDescriptions;
        for (size_t k = 0; k < c.asked.size(); ++k) {
            const size_t i = c.asked[k];
            expectedAsked.push_back(scene.Path(entries[i]));
            const std::string folder = scene.Path(entries[i].substr(0, 5));
            const bool afterACancel = k > 0 && c.asked[k - 1] != c.picked;
            expectedDescriptions.push_back("Songs, was in " + folder + " (" + std::to_string(i + 1) + " of 3" +
                                           (afterACancel ? "; cancel skips all the rest)" : ")"));
        }
        EXPECT_EQ(asked, expectedAsked);
        EXPECT_EQ(descriptions, expectedDescriptions);
    }
}

// After a pick taught where the tree went, a dialog opens in the tree's new place; a
// cancel right after a cancel declines every entry left; what the user declined, now or in
// an earlier run, is gone when declining declares it so, and no dialog asks for it again.
TEST_F(RelinkerTest, TheDialogStartsInTheLearnedTreeAndTheUserDeclinesOneFolderOrAllTheRest)
{
    const std::vector<std::string> entries = {"old/A/1.flac", "old/B/2.flac", "old/C/3.flac", "old/D/4.flac"};
    constexpr Resolution kPicked = Resolution::Picked, kGone = Resolution::Gone, kMissing = Resolution::Missing;
    struct Case {
        const char *name;
        bool declineDeclaresGone;
        std::vector<bool> declinedBefore;
        std::vector<size_t> asked; // the entries a dialog asks for, in order
        std::vector<Resolution> resolutions;
    };
    const Case cases[] = {
        {"two cancels decline the rest", true, {}, {0, 1, 2}, {kPicked, kGone, kGone, kGone}},
        {"declined ones are left missing", false, {}, {0, 1, 2}, {kPicked, kMissing, kMissing, kMissing}},
        {"one declined before is not asked for",
         true,
         {false, true, false, false},
         {0, 2, 3},
         {kPicked, kGone, kGone, kGone}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Files({"new/A/1.flac"});
        scene.settings.declineDeclaresGone = c.declineDeclaresGone;
        scene.locator.picks[scene.Path("old/A/1.flac")] = scene.Path("new/A/1.flac");

        const std::vector<RelinkOutcome> outcomes = scene.Run(entries, c.declinedBefore);
        ASSERT_EQ(outcomes.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(outcomes[i].resolution, c.resolutions[i]) << entries[i];
            if (i > 0) {
                EXPECT_EQ(outcomes[i].path, scene.Path(entries[i]));
            }
        }
        // The first dialog, before anything was learned, is asked with the old path; the
        // others with where the learned tree puts theirs.
        std::vector<std::string> asked, expected;
        for (const StandInLocator::Dialog &dialog : scene.locator.dialogs)
            asked.push_back(dialog.path);
        for (const size_t i : c.asked)
            expected.push_back(scene.Path((i == 0 ? "" : "new") + entries[i].substr(i == 0 ? 0 : 3)));
        EXPECT_EQ(asked, expected);
        ASSERT_EQ(scene.locator.dialogs.size(), c.asked.size());
        EXPECT_NE(scene.locator.dialogs.back().description.find("cancel skips all the rest"), std::string::npos);
    }
}

} // namespace

namespace {

// A path of many folders costs memory in proportion to its length, whether the system
// takes a path that long (it is looked for, and found missing) or not (it is not looked
// for at all).
TEST_F(RelinkerTest, ADeepPathCostsMemoryInProportionToItsLength)
{
    for (const size_t components : {size_t{1000}, size_t{1000000}}) {
        Scene scene;
        std::string path = "gone";
        for (size_t i = 0; i < components; ++i)
            path += static_cast<char>(std::filesystem::path::preferred_separator) + std::string("d");
        path += static_cast<char>(std::filesystem::path::preferred_separator) + std::string("Track.flac");
        scene.settings.dialogs = false;
        const std::vector<RelinkOutcome> outcomes = scene.Run({path});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].resolution, Resolution::Missing) << components;
        // The outcome's own copy of the path, and little more.
        EXPECT_LT(scene.allocatedByTheRun, 4 * path.size() + 65536) << components << " components";
    }
}

} // namespace
