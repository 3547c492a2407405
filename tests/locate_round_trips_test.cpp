// The existence tests that a Locate miss makes, each of which costs a round trip on a
// share: the path, one for each remembered location searched, and those that the dialog's
// start directory needs only when a dialog is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/file_existence_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

// One row of the table: a stale path to look for, whether a dialog may be shown, and the folders
// that finding its start directory has to test, in the order of the tests.
struct MissCase : NamedCase {
    bool dialogShown;
    const char *stale;                        // under the tree
    std::vector<const char *> startDirTested; // under the tree, after the search's tests
    const char *startDirectory;               // under the tree; null: none
};

class LocateRoundTripsTest : public RegistrySandboxTest, public testing::WithParamInterface<MissCase> {};
class LocateOnAShareTest : public RegistrySandboxTest {};

TEST_P(LocateRoundTripsTest, AMissTestsEachPlaceOnce)
{
    const MissCase &c = GetParam();
    TempTree tree;
    tree.Directory("media");
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    ASSERT_TRUE(locator);
    // Directory answers its path with the trailing separator, so a file name can be appended to it
    // directly further down.
    const std::vector<std::string> video = {tree.Directory("video/old"), tree.Directory("video/new")};
    const std::vector<std::string> shared = {tree.Directory("shared/old"), tree.Directory("shared/new")};
    for (const std::string &location : video)
        ASSERT_EQ(locator->AddLocation(Wide(location).c_str(), Wide("Video").c_str()), S_OK);
    // A null category files these under the default category, which the search reaches after
    // "Video".
    for (const std::string &location : shared)
        ASSERT_EQ(locator->AddLocation(Wide(location).c_str(), nullptr), S_OK);

    std::optional<FileDialogTestHook> dialog;
    // Stays nullopt unless a dialog is shown, which tells "no dialog" apart from a dialog with an
    // empty start directory.
    std::optional<std::string> shownIn;
    if (c.dialogShown)
        dialog.emplace([&](const FileDialogRequest &request, std::string &) {
            shownIn = request.startDirectory;
            return FileDialogOutcome::Cancelled;
        });
    else
        dialog.emplace(FileDialogTestHook::NoDialog{});
    std::vector<std::string> tested;
    // Installed only after the locations are added, so the list holds nothing but the tests that
    // Locate makes. The answers still come from the real file system.
    const FileExistenceTestHook counted([&](const char *path) {
        tested.emplace_back(path);
        return _access(path, 0) == 0;
    });

    const std::string stale = tree.Path(c.stale);
    WCHAR result[KORVANE_RESULT_CAPACITY];
    EXPECT_EQ(locator->Locate(Wide(stale).c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result),
              LOCATE_E_NOT_FOUND);

    // The whole sequence is compared, so a repeated, missing or reordered test fails. The stale
    // path comes first, then each category from its newest location to its oldest.
    std::vector<std::string> expected = {stale, video[1] + "intro.avi", video[0] + "intro.avi", shared[1] + "intro.avi",
                                         shared[0] + "intro.avi"};
    for (const char *directory : c.startDirTested)
        expected.push_back(tree.Path(directory));
    EXPECT_EQ(tested, expected);
    if (c.dialogShown)
        EXPECT_EQ(shownIn, tree.Path(c.startDirectory));
    else
        EXPECT_EQ(shownIn, std::nullopt);
}

// The first row expects 5 tests: the path and four candidates. The second adds "media" for 6. The
// third climbs from "media/gone/deeper" through "media/gone" to "media", the first that exists,
// for 8.
INSTANTIATE_TEST_SUITE_P(
    Misses, LocateRoundTripsTest,
    testing::Values(MissCase{{"NoDialogTestsOnlyThePathAndTheLocations"}, false, "media/gone/intro.avi", {}, nullptr},
                    MissCase{{"ADialogNearTheFileTestsItsFolder"}, true, "media/intro.avi", {"media"}, "media"},
                    MissCase{{"ADialogTestsTheFoldersUpToTheNearestThatExists"},
                             true,
                             "media/gone/deeper/intro.avi",
                             {"media/gone/deeper", "media/gone", "media"},
                             "media"}),
    CaseName());

// On a share, where each test is a round trip, the locations are tested by several
// threads at once: the answer is still the newest location that holds the file.
TEST_F(LocateOnAShareTest, AnswersTheNewestLocationThatHoldsTheFile)
{
    TempTree tree;
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    ASSERT_TRUE(locator);
    std::vector<std::string> locations;
    // Added in the order d0 to d19, so d19 is the newest and is the first in rank.
    for (int i = 0; i < 20; ++i) {
        locations.push_back(tree.Directory("d" + std::to_string(i)));
        ASSERT_EQ(locator->AddLocation(Wide(locations.back()).c_str(), Wide("Video").c_str()), S_OK);
    }
    tree.File("d3/intro.avi");
    tree.File("d8/intro.avi");
    const FileDialogTestHook noDialog(FileDialogTestHook::NoDialog{});
    // Atomic because the hook can run on several threads at once.
    std::atomic<int> tests{0};
    const FileExistenceTestHook share([&](const char *path) {
        ++tests;
        // The delay stands in for a round trip and lets tests overlap, so an older hit may come in
        // before a newer one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return _access(path, 0) == 0;
    });
    WCHAR result[KORVANE_RESULT_CAPACITY];
    EXPECT_EQ(locator->Locate(Wide(tree.Path("gone/intro.avi")).c_str(), 0, Wide("Video").c_str(), nullptr, nullptr,
                              result),
              LOCATE_S_FOUND);
    std::string found;
    ConvertWideToNarrow(WideView(result), found);
    // Both d3 and d8 hold the file. The newer one, d8, must win even if the test of d3 ends first.
    EXPECT_EQ(found, locations[8] + "intro.avi");
    // A lower bound: the path itself and the 12 locations d19 down to d8 must be tested, 13 in
    // all. Threads may have tested some older locations too before the answer was settled.
    EXPECT_GE(tests, 1 + 20 - 8);
}

} // namespace
