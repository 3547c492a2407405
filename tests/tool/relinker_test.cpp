// The relink engine's order, on real files, with a stand-in for the component that
// tells what the engine asked of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/registry_sandbox.h"
#include "tests/tool/support/relink_scene.h"

namespace {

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

// Each question to the component tests the path again, whole from the root, and its
// locations: on a share, a round trip for every folder. Only what the component alone
// can answer is asked of it.
TEST_F(RelinkerTest, TheComponentIsAskedOnlyWhatItAloneCanAnswer)
{
    struct Case {
        const char *name;
        const char *entry;
        Resolution resolution;
        size_t asked;
    };
    const Case cases[] = {
        {"a path that opens as given", "here/A/1.flac", Resolution::Valid, 0},
        {"a path under a moved tree remembered", "old/B/2.flac", Resolution::Moved, 0},
        {"the search's choice, taught to the component", "gone/C/3.flac", Resolution::Found, 0},
        {"a name under a remembered location alone", "gone/D/4.flac", Resolution::Found, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Files({"here/A/1.flac", "moved/B/2.flac", "searched/C/3.flac", "remembered/D/4.flac"});
        scene.RememberMove("old", "moved");
        scene.Search("searched");
        scene.RememberLocation("remembered/D");
        scene.settings.dialogs = false;

        const std::vector<RelinkOutcome> outcomes = scene.Run({c.entry});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].resolution, c.resolution);
        EXPECT_EQ(scene.locator.asked, c.asked);
    }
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

namespace {

// A run of millions holds every entry's outcome until the last is settled: an entry whose
// file is there costs the run a few bytes, and nothing that grows with its path, which the
// caller holds already. Measured between two sizes, so that what a run holds whatever its
// size (the component's answer, the folders' tests) does not count.
TEST_F(RelinkerTest, AnEntryWhoseFileIsThereCostsTheRunAFewBytes)
{
    constexpr size_t kPerFolder = 10;
    std::vector<size_t> peaks;
    const std::vector<size_t> sizes = {1000, 3000};
    for (const size_t entries : sizes) {
        Scene scene;
        std::vector<std::string> names;
        for (size_t i = 0; i < entries; ++i)
            names.push_back("Library/Artist " + std::to_string(i / kPerFolder) + "/Album/Track " +
                            std::to_string(i % kPerFolder) + " of a name long enough to be no short string.flac");
        std::vector<const char *> files;
        for (const std::string &name : names)
            files.push_back(name.c_str());
        scene.Files(files);
        scene.settings.dialogs = false;
        const std::vector<RelinkOutcome> outcomes = scene.Run(names);
        ASSERT_EQ(outcomes.size(), entries);
        EXPECT_TRUE(std::all_of(outcomes.begin(), outcomes.end(),
                                [](const RelinkOutcome &outcome) { return outcome.resolution == Resolution::Valid; }));
        peaks.push_back(scene.peakHeldByTheRun);
    }
    const double perEntry = static_cast<double>(peaks[1] - peaks[0]) / static_cast<double>(sizes[1] - sizes[0]);
    // Its resolution's byte, and its share of what is known of its folder (about 300 bytes
    // for a folder of ten entries: whether it exists, by its path, and its parents' names).
    EXPECT_LE(perEntry, 40.0) << peaks[0] << " and " << peaks[1] << " bytes held at the peak";
}

} // namespace
