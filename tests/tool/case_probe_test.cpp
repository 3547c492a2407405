// Telling by looking whether a file system ignores letter case: Linux's own disks tell
// cases apart, Windows' do not.
#include <gtest/gtest.h>

#include "tests/support/temp_tree.h"
#include "tools/host/case_probe.h"

namespace {

#ifdef _WIN32
constexpr bool kIgnoresCase = true;
#else
constexpr bool kIgnoresCase = false;
#endif

TEST(CaseProbeTest, AFileOrAFolderIsLookedUpInTheOtherCase)
{
    TempTree tree;
    EXPECT_EQ(IgnoresCaseAt(tree.File("Homogenic/Hunter.flac")), kIgnoresCase);
    EXPECT_EQ(IgnoresCaseAt(tree.Directory("Homogenic")), kIgnoresCase);
    // Two files that differ in case alone are two names, whatever else is at hand.
    if (!kIgnoresCase) {
        tree.File("Post/aRMY.FLAC");
        EXPECT_EQ(IgnoresCaseAt(tree.File("Post/Army.flac")), false);
    }
    // No letter to change, or nothing there: nothing tells.
    EXPECT_EQ(IgnoresCaseAt(tree.File("1997/01")), std::nullopt);
    EXPECT_EQ(IgnoresCaseAt(tree.Path("gone/Hunter.flac")), std::nullopt);
}

} // namespace
