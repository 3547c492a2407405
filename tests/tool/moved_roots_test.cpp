// Learning where a tree moved from one pick, and where later paths of it are now.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "tools/relink/moved_roots.h"

namespace {

constexpr FileNaming kLinux{kPosixPathSyntax, false};
constexpr FileNaming kWindows{kWindowsPathSyntax, true};

TEST(MovedRootsTest, APickMapsTheWholeOldTree)
{
    MovedRoots roots(kLinux);
    EXPECT_TRUE(roots.Candidates("/old/A/c/y.wav").empty()); // nothing learned yet
    ASSERT_TRUE(roots.Learn("/old/A/b/x.wav", "/new/A/b/x.wav"));
    EXPECT_EQ(roots.Candidates("/old/A/c/y.wav"), std::vector<std::string>{"/new/A/c/y.wav"});
    EXPECT_EQ(roots.Candidates("/old/z.wav"), std::vector<std::string>{"/new/z.wav"});
    // Outside the old root, or the root itself, nothing maps; nor does a mere prefix of
    // a component.
    EXPECT_TRUE(roots.Candidates("/other/A/b/x.wav").empty());
    EXPECT_TRUE(roots.Candidates("/old").empty());
    EXPECT_TRUE(roots.Candidates("/older/A/b/x.wav").empty());
    EXPECT_TRUE(roots.Candidates("old/A/b/x.wav").empty()); // relative, not under /old
}

TEST(MovedRootsTest, OnlyTheCommonTailMoves)
{
    struct Case {
        const char *requested, *picked, *later, *expected;
    };
    const Case cases[] = {
        // The directory alone moved and was renamed.
        {"/media/session/x.wav", "/archive/2019/x.wav", "/media/session/y.wav", "/archive/2019/y.wav"},
        // Moved deeper, with the tree's own name kept.
        {"/old/A/b/x.wav", "/mnt/disk/new/A/b/x.wav", "/old/B/y.wav", "/mnt/disk/new/B/y.wav"},
        // Moved up to the top: the new root is "/".
        {"/old/A/x.wav", "/A/x.wav", "/old/B/y.wav", "/B/y.wav"},
        // Repeated separators split nothing.
        {"/old//A/x.wav", "/new/A//x.wav", "/old/A//c/y.wav", "/new/A//c/y.wav"},
    };
    for (const Case &c : cases) {
        MovedRoots roots(kLinux);
        ASSERT_TRUE(roots.Learn(c.requested, c.picked)) << c.picked;
        EXPECT_EQ(roots.Candidates(c.later), std::vector<std::string>{c.expected}) << c.picked;
    }
}

TEST(MovedRootsTest, NothingIsLearnedWithoutACommonTailOrAnOldRoot)
{
    MovedRoots roots(kLinux);
    EXPECT_FALSE(roots.Learn("/old/A/x.wav", "/new/A/other.wav")); // another file picked
    EXPECT_FALSE(roots.Learn("/old/A/x.wav", "/new/A/X.wav"));     // names differ in case here
    EXPECT_FALSE(roots.Learn("A/x.wav", "/new/A/x.wav"));          // the old root would be every relative path
    EXPECT_FALSE(roots.Learn("/A/x.wav", "/new/A/x.wav"));         // ... or every absolute one
    EXPECT_TRUE(roots.Candidates("/old/A/y.wav").empty());
    EXPECT_TRUE(roots.Candidates("/B/y.wav").empty());
}

TEST(MovedRootsTest, AWindowsListRelinkedOnLinuxKeepsTheNamesBackslashes)
{
    MovedRoots roots(kLinux);
    ASSERT_TRUE(roots.Learn("D:\\Media\\Show\\a\\x.wav", "/home/ed/Media/Show/a/x.wav"));
    // The rest of the path as it is first (a Linux name may hold a '\'), then with the
    // system's separators.
    EXPECT_EQ(roots.Candidates("D:\\Media\\Show\\b\\y.wav"),
              (std::vector<std::string>{"/home/ed/Media\\Show\\b\\y.wav", "/home/ed/Media/Show/b/y.wav"}));
    EXPECT_EQ(roots.Candidates("D:/Media/z.wav"), std::vector<std::string>{"/home/ed/Media/z.wav"});
    // Windows named the old folders whatever their case; a Linux path's names are as spelled.
    EXPECT_EQ(roots.Candidates("d:\\media\\z.wav"),
              (std::vector<std::string>{"/home/ed/media\\z.wav", "/home/ed/media/z.wav"}));
    ASSERT_TRUE(roots.Learn("/old/Media/a/x.wav", "/new/Media/a/x.wav"));
    EXPECT_TRUE(roots.Candidates("/OLD/Media/z.wav").empty());
}

TEST(MovedRootsTest, OnWindowsCaseAndSeparatorsMakeNoDifference)
{
    MovedRoots roots(kWindows);
    ASSERT_TRUE(roots.Learn("E:\\Old\\Clips\\INTRO.AVI", "D:\\new\\clips\\intro.avi"));
    EXPECT_EQ(roots.Candidates("e:/old/clips/outro.avi"),
              (std::vector<std::string>{"D:\\new\\clips/outro.avi", "D:\\new\\clips\\outro.avi"}));
    // A server's share is not a drive's directory.
    EXPECT_TRUE(roots.Candidates("\\\\E:\\Old\\Clips\\a.avi").empty());
}

TEST(MovedRootsTest, TheMostSpecificRootComesFirstThenTheLatest)
{
    MovedRoots roots(kLinux);
    ASSERT_TRUE(roots.Learn("/old/A/x.wav", "/new/A/x.wav"));       // /old -> /new
    ASSERT_TRUE(roots.Learn("/old/B/y.wav", "/other/B/y.wav"));     // /old -> /other, later
    ASSERT_TRUE(roots.Learn("/old/C/d/z.wav", "/elsewhere/z.wav")); // /old/C/d -> /elsewhere
    EXPECT_EQ(roots.Candidates("/old/C/d/w.wav"),
              (std::vector<std::string>{"/elsewhere/w.wav", "/other/C/d/w.wav", "/new/C/d/w.wav"}));
    EXPECT_EQ(roots.Candidates("/old/E/v.wav"), (std::vector<std::string>{"/other/E/v.wav", "/new/E/v.wav"}));
}

// A folder's paths are looked up many times in a run while roots are still learned:
// each answer takes in every root learned before it, and only those.
TEST(MovedRootsTest, AnswersFollowWhatWasLearnedSinceTheLastLookup)
{
    MovedRoots roots(kLinux);
    ASSERT_TRUE(roots.Learn("/old/A/x.wav", "/new/A/x.wav"));
    EXPECT_EQ(roots.Candidates("/old/C/d/w.wav"), std::vector<std::string>{"/new/C/d/w.wav"});
    EXPECT_EQ(roots.Candidates("/old/E/v.wav"), std::vector<std::string>{"/new/E/v.wav"});

    ASSERT_TRUE(roots.Learn("/old/C/d/z.wav", "/elsewhere/z.wav")); // deeper, inside /old/C/d
    EXPECT_EQ(roots.Candidates("/old/C/d/u.wav"), (std::vector<std::string>{"/elsewhere/u.wav", "/new/C/d/u.wav"}));
    EXPECT_EQ(roots.Candidates("/old/E/t.wav"), std::vector<std::string>{"/new/E/t.wav"});
    ASSERT_TRUE(roots.Learn("/x/y.wav", "/z/y.wav")); // elsewhere: changes neither
    EXPECT_EQ(roots.Candidates("/old/C/d/u.wav"), (std::vector<std::string>{"/elsewhere/u.wav", "/new/C/d/u.wav"}));
    EXPECT_EQ(roots.Candidates("/old/E/t.wav"), std::vector<std::string>{"/new/E/t.wav"});

    // The same root learned again is the latest of its depth once more.
    ASSERT_TRUE(roots.Learn("/old/B/y.wav", "/other/B/y.wav"));
    EXPECT_EQ(roots.Candidates("/old/E/s.wav"), (std::vector<std::string>{"/other/E/s.wav", "/new/E/s.wav"}));
    ASSERT_TRUE(roots.Learn("/old/A/x.wav", "/new/A/x.wav"));
    EXPECT_EQ(roots.Candidates("/old/E/r.wav"), (std::vector<std::string>{"/new/E/r.wav", "/other/E/r.wav"}));
    // A path that ends in its folder is looked up by the folder's parents alone.
    EXPECT_EQ(roots.Candidates("/old/E/"), (std::vector<std::string>{"/new/E/", "/other/E/"}));
}

} // namespace

// The places of a path under many roots, each test waiting as on a share, so that they are
// tested several at once: the answer is the one that the tests in turn give, the first
// place there that the evidence confirms where the move asks for it, and only the calling
// thread weighs the evidence.
TEST(MovedRootsTest, PlacesTestedAtOnceAnswerAsTestsInTurn)
{
    constexpr int kRoots = 24;
    MovedRoots roots(kLinux);
    // Learned from the oldest to the newest: /disk23/ is tried first, /disk0/ last.
    for (int disk = 0; disk < kRoots; ++disk)
        ASSERT_TRUE(roots.Learn("/old/A/x.wav", "/disk" + std::to_string(disk) + "/A/x.wav"));
    const auto onDisk = [](int disk) { return "/disk" + std::to_string(disk) + "/A/y.wav"; };
    // The places tried lie on the disks from the newest learned down.
    struct Case {
        std::vector<int> there;       // the disks that hold the file
        std::vector<int> unconfirmed; // of those, the ones whose evidence says no
        std::optional<int> answer;
    };
    const Case cases[] = {
        {{}, {}, std::nullopt},
        {{0}, {}, 0},                           // the last place tried
        {{20, 3, 0}, {}, 20},                   // the first of several
        {{20, 3, 0}, {20}, 3},                  // the first refused by its evidence
        {{20, 3, 0}, {20, 3, 0}, std::nullopt}, // every one refused
        {{23}, {}, 23},                         // the first place tried
    };
    const MovedRoots::MoveJudge confirmEach = [](const TreeMove &) {
        return MovedRoots::MoveTrust::FollowedWhereConfirmed;
    };
    for (const Case &c : cases) {
        std::atomic<int> tests{0};
        const auto there = [&](const std::string &place, std::optional<std::string_view> &) {
            ++tests;
            // A round trip to a share: longer than the local disk's tests ever take.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const bool found =
                std::any_of(c.there.begin(), c.there.end(), [&](int disk) { return place == onDisk(disk); });
            return found ? TestOutcome::Accepted : TestOutcome::Refused;
        };
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::string> weighed;
        const auto confirms = [&](const std::string &answer, bool confirm) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_TRUE(confirm) << "every move asks for its answers' confirmation";
            weighed.push_back(answer);
            return std::none_of(c.unconfirmed.begin(), c.unconfirmed.end(),
                                [&](int disk) { return answer == onDisk(disk); });
        };
        const std::optional<std::string> answer = roots.FirstCandidate("/old/A/y.wav", there, confirms, confirmEach);
        EXPECT_EQ(answer, c.answer ? std::optional<std::string>(onDisk(*c.answer)) : std::nullopt);
        EXPECT_LE(tests, kRoots);
        // Each place there and before the answer is weighed, in the order tried.
        std::vector<std::string> expectedWeighed;
        for (int disk = kRoots - 1; disk >= 0; --disk)
            if (std::count(c.there.begin(), c.there.end(), disk) > 0 && (!c.answer || disk >= *c.answer))
                expectedWeighed.push_back(onDisk(disk));
        EXPECT_EQ(weighed, expectedWeighed);
    }
}
