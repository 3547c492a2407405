/*
 * Checks how SplitMediaPath cuts a path behind its last separator, or behind a drive prefix when
 * there is none, so that directory and file name joined give the path again. The syntax argument
 * decides whether backslashes and drive letters count.
 */
#include <gtest/gtest.h>

#include "locator/media_path.h"

namespace {

struct SplitCase {
    const char *path;
    const char *directory;
    const char *fileName;
};

TEST(SplitMediaPath, WindowsPathsSplitAtEitherSeparatorAndKeepTheirDrive)
{
    const SplitCase cases[] = {
        {"C:\\clips\\intro.avi", "C:\\clips\\", "intro.avi"},
        {"/media/clips/intro.avi", "/media/clips/", "intro.avi"},
        {"D:\\mixed/sub\\intro.avi", "D:\\mixed/sub\\", "intro.avi"},
        {"C:intro.avi", "C:", "intro.avi"},
        {"intro.avi", "", "intro.avi"},
        {"C:\\clips\\", "C:\\clips\\", ""},
        {"", "", ""},
        {"C:", "C:", ""},
        {"\\\\server\\share\\a.b.c", "\\\\server\\share\\", "a.b.c"},
        {"1:odd", "", "1:odd"}, // only a letter makes a drive
    };
    for (const SplitCase &c : cases) {
        // Filled beforehand, so that the cases expecting an empty part prove that the output is
        // overwritten and not just left alone.
        std::string directory = "stale", fileName = "stale";
        SplitMediaPath(c.path, directory, fileName, kWindowsPathSyntax);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(fileName, c.fileName) << c.path;
    }
}

TEST(SplitMediaPath, ARunningSystemsPathSplitsAtItsOwnSeparatorsOnly)
{
    // On Linux a file name may hold a backslash; on Windows it is a separator.
    std::string directory, fileName;
    SplitMediaPath("/media/odd\\name.avi", directory, fileName, kPosixPathSyntax);
    EXPECT_EQ(directory, "/media/");
    EXPECT_EQ(fileName, "odd\\name.avi");
    // The directory still holds "/media/" from the call above, so this also shows that it is
    // cleared.
    SplitMediaPath("C:name.avi", directory, fileName, kPosixPathSyntax);
    EXPECT_EQ(directory, "");
    EXPECT_EQ(fileName, "C:name.avi");
}

} // namespace
