// add-location, list and prune over the registry data that the component keeps, with
// directories that exist and directories deleted from the disk.
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

class LocationCommandsTest : public ToolTest {
protected:
#ifdef _WIN32
    // A drive letter that names no disk now.
    static std::string AbsentDrive()
    {
        const DWORD drives = GetLogicalDrives();
        for (char letter = 'Z'; letter > 'C'; --letter)
            if (!(drives & (1u << (letter - 'A'))))
                return std::string(1, letter);
        ADD_FAILURE() << "every drive letter names a disk";
        return "Q";
    }
#endif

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
    // The expected listing, laid out a line of it to a line.
    // clang-format off
    EXPECT_EQ(run.output, "(default)\n"
                          "  " + second + "\n"
                          "  " + first + "\t(no longer exists)\n"
                          "Video\n"
                          "  " + clips + "\n"
                          "Video\\Clips\n"
                          "  " + nested + "\n");
    // clang-format on
    EXPECT_EQ(Run({"list", "--category", "Video\\Clips"}).output, "Video\\Clips\n  " + nested + "\n");
    EXPECT_EQ(Run({"list", "--category", "Audio"}).output, "");
}

#ifndef _WIN32
// A name may hold a line end or an escape sequence: each line printed stays one location,
// and nothing reaches the terminal to drive it, whichever command shows it.
TEST_F(LocationCommandsTest, EveryCommandQuotesANameThatHoldsControlCharacters)
{
    const std::string hostile = Tree().Path("a\nb\033[31mc") + kSeparator;
    fs::create_directories(hostile);
    const std::string quoted = "\"" + Tree().Path("a\\nb\\033[31mc") + kSeparator + "\"";
    EXPECT_EQ(Run({"add-location", hostile}).output, quoted + "\n");
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + quoted + "\n");
    const ProgramRun unknown = Run({"forget", hostile});
    EXPECT_EQ(unknown.errorOutput, "korvane forget: no move from " + quoted + " is remembered (see korvane list)\n");
    fs::remove(hostile);
    EXPECT_EQ(Run({"prune"}).output, "removed\t" + quoted + "\t(default)\n");
}
#endif

// Files of additions that hosts could not save are counted after the locations, with
// their folder: those the next load merges, and those set aside that the user alone sees.
TEST_F(LocationCommandsTest, ListCountsTheKeptAndTheSetAsideFilesOfAdditions)
{
    const std::string media = Remember("media");
    const std::string folder = KeptAdditionsFolder();
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + media + "\n");
    for (const char *name :
         {"kept-additions-1-2", "kept-additions-3-4", "refused-additions-5-6", ".new-7-8.kept-additions-9"})
        WriteBytes(folder + name, "korvane kept additions 1\nend\n");
    const ProgramRun run = Run({"list"});
    EXPECT_EQ(run.exitCode, 0);
    // clang-format off
    EXPECT_EQ(run.output, "(default)\n"
                          "  " + media + "\n"
                          "Kept additions waiting to be merged: 2 files in " + folder + "\n"
                          "Refused additions set aside: 1 file in " + folder + "\n");
    // clang-format on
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

// A directory, and on Linux a moved tree's new place, on a disk that is not present: on
// Linux below the tree's media root with nothing mounted there, its mount point gone or
// left as an empty folder; on Windows on a drive that names no disk.
TEST_F(LocationCommandsTest, PruneKeepsWhatIsOnADiskNotPresentUnlessAskedAndListMarksIt)
{
    std::vector<std::string> absent;
#ifdef _WIN32
    absent.push_back(AbsentDrive() + ":\\Music\\");
    ASSERT_EQ(Run({"add-location", "--force", absent.back()}).exitCode, 0);
#else
    absent = {Remember("media/Unplugged/Music"), Remember("media/EmptyMountPoint/Music")};
    // The search teaches the move, and the component the folder of the file it found.
    Tree().File("media/Moved/Show/a/x.wav");
    ASSERT_EQ(Run({"locate", "--no-dialog", "--search", Tree().Path("media/Moved"), Tree().Path("old/Show/a/x.wav")})
                  .exitCode,
              0);
    absent.push_back(Tree().Path("media/Moved/Show/a/"));
    fs::remove_all(Tree().Path("media"));
    fs::create_directories(Tree().Path("media/EmptyMountPoint"));
#endif
    const std::string gone = Remember("gone");
    fs::remove(Tree().Path("gone"));

    const std::string listed = Run({"list"}).output;
    EXPECT_NE(listed.find(gone + "\t(no longer exists)\n"), std::string::npos) << listed;
    for (const std::string &location : absent)
        EXPECT_NE(listed.find(location + "\t(disk not present)\n"), std::string::npos) << listed;
    if (!kWindows) {
        const std::string move = Tree().Path("old/") + " -> " + Tree().Path("media/Moved/");
        EXPECT_NE(listed.find(move + "\t(disk not present)\n"), std::string::npos) << listed;
    }

    const ProgramRun pruned = Run({"prune"});
    EXPECT_EQ(pruned.exitCode, 0) << pruned.errorOutput;
    EXPECT_EQ(pruned.output, "removed\t" + gone + "\t(default)\n");
    for (const std::string &location : absent)
        EXPECT_NE(pruned.errorOutput.find("kept " + location + "\t(default): its disk is not present"),
                  std::string::npos)
            << pruned.errorOutput;
    EXPECT_EQ(Run({"prune"}).output, "");

    const ProgramRun included = Run({"prune", "--include-absent"});
    EXPECT_EQ(included.exitCode, 0) << included.errorOutput;
    EXPECT_EQ(Lines(included.output).size(), absent.size() + (kWindows ? 0 : 1)) << included.output;
    EXPECT_EQ(Run({"list"}).output, "");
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

namespace {

TEST_F(LocationCommandsTest, AMovedTreeIsRememberedListedUsedPrunedAndForgotten)
{
    for (const char *file : {"new/Show/a/x.wav", "new/Show/b/y.wav", "elsewhere/Take/t.wav"})
        Tree().File(file);
    // A search teaches where the tree went; the next run uses it without one.
    const ProgramRun learning = Run({"locate", "--no-dialog", "--category", "Audio", "--search", Tree().Path("new"),
                                     Tree().Path("old/Show/a/x.wav"), Tree().Path("elsewhere-old/Take/t.wav")});
    ASSERT_EQ(learning.exitCode, 1) << learning.errorOutput; // t.wav is not under the searched folder
    const std::string from = Tree().Path("old") + kSeparator, to = Tree().Path("new") + kSeparator;
    const std::string listed = Run({"list", "--category", "Audio"}).output;
    EXPECT_NE(listed.find("Audio: moved trees\n  " + from + " -> " + to + "\n"), std::string::npos) << listed;
    // The component kept the folder that the search taught it, beside the moved tree.
    EXPECT_NE(listed.find("  " + Tree().Path("new/Show/a") + kSeparator + "\n"), std::string::npos) << listed;
    EXPECT_EQ(Run({"locate", "--no-dialog", "--category", "Audio", Tree().Path("old/Show/b/y.wav")}).output,
              Tree().Path("new/Show/b/y.wav") + "\tmoved\n");

    // Another move, whose new place then goes away: prune forgets it, and only it.
    ASSERT_EQ(Run({"locate", "--no-dialog", "--category", "Audio", "--search", Tree().Path("elsewhere"),
                   Tree().Path("elsewhere-old/Take/t.wav")})
                  .exitCode,
              0);
    fs::remove_all(Tree().Path("elsewhere"));
    const ProgramRun pruned = Run({"prune", "--category", "Audio"});
    EXPECT_EQ(pruned.exitCode, 0);
    EXPECT_NE(pruned.output.find("removed\t" + Tree().Path("elsewhere-old") + kSeparator + " -> "), std::string::npos)
        << pruned.output;
    EXPECT_NE(Run({"list"}).output.find(from + " -> " + to), std::string::npos);

    // forget takes the prefix with or without its separator, and says so when there is none.
    const ProgramRun forgotten = Run({"forget", "--category", "Audio", Tree().Path("old")});
    EXPECT_EQ(forgotten.exitCode, 0) << forgotten.errorOutput;
    EXPECT_EQ(Run({"list", "--category", "Audio"}).output.find("moved trees"), std::string::npos);
    const ProgramRun unknown = Run({"forget", "--category", "Audio", Tree().Path("old")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.errorOutput.find("no move from"), std::string::npos);
    EXPECT_EQ(Run({"locate", "--no-dialog", "--category", "Audio", Tree().Path("old/Show/b/y.wav")}).exitCode, 1);
}

TEST_F(LocationCommandsTest, AddLocationTakesOnlyADirectory)
{
    const std::string file = Tree().File("clip.wav");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{""}, 2, "empty text"},
        {{file}, 2, "is a file, not a directory"},
        {{Tree().Path("unmounted")}, 2, "does not exist (--force"},
        {{"--force", Tree().Path("unmounted")}, 0, "does not exist now; remembered all the same"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"add-location"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(c.arguments);
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + Tree().Path("unmounted") + kSeparator + "\t(no longer exists)\n");
}

} // namespace
