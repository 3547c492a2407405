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
        EXPECT_FALSE(IgnoresCaseAt(tree.File("Post/Army.flac")));
    }
    // No letter to change: nothing tells, and the system's own rule stands.
    EXPECT_FALSE(IgnoresCaseAt(tree.Directory("1997")));
    EXPECT_FALSE(IgnoresCaseAt(tree.Path("gone/Hunter.flac")));
}

} // namespace
