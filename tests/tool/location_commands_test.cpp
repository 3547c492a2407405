// add-location, list and prune over the registry data that the component keeps, with
// directories that exist and directories deleted from the disk.
#include <filesystem>

#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

class LocationCommandsTest : public ToolTest {
protected:
    // Remembers a directory of the tree through the tool; gives it as the component
    // stores it, with its separator.
    std::string Remember(const std::string &relative, const std::string &category = "")
    {
        fs::create_directories(Tree().Path(relative));
        std::vector<std::string> arguments{"add-location", Tree().Path(relative)};
        if (!category.empty())
            arguments.insert(arguments.begin() + 1, {"--category", category});
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        EXPECT_EQ(run.output, Tree().Path(relative) + kSeparator + "\n");
        return Tree().Path(relative) + kSeparator;
    }
};

TEST_F(LocationCommandsTest, ListShowsEachCategoryNewestFirstAndMarksWhatIsGone)
{
    const std::string first = Remember("first"), second = Remember("second");
    const std::string clips = Remember("clips", "Video"), nested = Remember("nested", "Video\\Clips");
    fs::remove(Tree().Path("first"));

    const ProgramRun run = Run({"list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "(default)\n"
                          "  " + second + "\n"
                          "  " + first + "\t(no longer exists)\n"
                          "Video\n"
                          "  " + clips + "\n"
                          "Video\\Clips\n"
                          "  " + nested + "\n");
    EXPECT_EQ(Run({"list", "--category", "Video\\Clips"}).output, "Video\\Clips\n  " + nested + "\n");
    EXPECT_EQ(Run({"list", "--category", "Audio"}).output, "");
}

TEST_F(LocationCommandsTest, AddingADirectoryTwiceKeepsOneEntry)
{
    const std::string media = Remember("media");
    Remember("media");
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + media + "\n");
}

TEST_F(LocationCommandsTest, PruneRemovesOnlyWhatNoLongerExistsAndSaysSo)
{
    const std::string kept = Remember("kept"), gone = Remember("gone");
    const std::string keptClips = Remember("kept-clips", "Video"), goneClips = Remember("gone-clips", "Video");
    fs::remove(Tree().Path("gone"));
    fs::remove(Tree().Path("gone-clips"));
    const std::string listed = Run({"list"}).output;

    const ProgramRun dryRun = Run({"prune", "--dry-run"});
    EXPECT_EQ(dryRun.exitCode, 0);
    EXPECT_EQ(dryRun.output, "would remove\t" + gone + "\t(default)\nwould remove\t" + goneClips + "\tVideo\n");
    EXPECT_EQ(Run({"list"}).output, listed);

    const ProgramRun video = Run({"prune", "--category", "Video"});
    EXPECT_EQ(video.exitCode, 0);
    EXPECT_EQ(video.output, "removed\t" + goneClips + "\tVideo\n");
    EXPECT_NE(video.errorOutput.find("writes them back when it next saves"), std::string::npos) << video.errorOutput;

    const ProgramRun all = Run({"prune"});
    EXPECT_EQ(all.output, "removed\t" + gone + "\t(default)\n");
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + kept + "\nVideo\n  " + keptClips + "\n");

    const ProgramRun nothing = Run({"prune"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(nothing.output, "");
    EXPECT_NE(nothing.errorOutput.find("nothing to remove"), std::string::npos);
}

TEST_F(LocationCommandsTest, TheComponentKeepsUsingWhatPruneLeftAndAppendsAfterIt)
{
    const std::string gone = Remember("gone"), kept = Remember("kept");
    fs::remove(Tree().Path("gone"));
    ASSERT_EQ(Run({"prune"}).exitCode, 0);

    // A new location goes after the ones that stayed, and searches see them all.
    const std::string later = Remember("later");
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + later + "\n  " + kept + "\n");
    const std::string clip = Tree().File("kept/clip.wav");
    EXPECT_EQ(Run({"locate", Tree().Path("old/kept/clip.wav")}).output, clip + "\tfound\n");
}

} // namespace
