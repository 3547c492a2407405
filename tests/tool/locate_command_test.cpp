// `korvane locate` over real files: how each path is resolved, what one pick teaches the
// rest of the run, and the forms its input comes in.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/tool/support/tool_test.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class LocateCommandTest : public ToolTest {
protected:
    // A media tree under old/, with sub-directories, then moved whole to new/.
    void MakeMovedTree()
    {
        for (const char *file : {"Show/a/x.wav", "Show/a/x2.wav", "Show/b/y.wav", "Show/b/c/z.wav", "intro.wav"})
            Tree().File("old/"s + file);
        fs::rename(Tree().Path("old"), Tree().Path("new"));
    }
    std::string Old(const std::string &relative) { return Tree().Path("old/" + relative); }
    std::string New(const std::string &relative) { return Tree().Path("new/" + relative); }
};

TEST_F(LocateCommandTest, AMixedListIsAnsweredPathByPathInItsOrder)
{
    const std::string valid = Tree().File("here/kept.wav");
    const std::string named = Tree().File("library/clip.wav"), shelved = Tree().File("shelf/library/clip2.wav");
    ASSERT_EQ(Run({"add-location", Tree().Path("library")}).exitCode, 0);
    ASSERT_EQ(Run({"add-location", Tree().Path("shelf/library")}).exitCode, 0);
    MakeMovedTree();
    Pick("x.wav", New("Show/a/x.wav"));

    const ProgramRun run = Run({"locate", valid, Tree().Path("gone/clip.wav"), Tree().Path("library/clip2.wav"),
                                Old("Show/a/x.wav"), Old("Show/b/y.wav"), Tree().Path("gone/nowhere.wav")});
    EXPECT_EQ(run.exitCode, 1); // one path stays missing, one uncertain
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{
                                     valid + "\tvalid",
                                     // Only the name is the same: not taken.
                                     Tree().Path("gone/clip.wav") + "\tuncertain",
                                     shelved + "\tfound",
                                     New("Show/a/x.wav") + "\tpicked",
                                     New("Show/b/y.wav") + "\tmoved",
                                     Tree().Path("gone/nowhere.wav") + "\tmissing",
                                 }));
    // Without a terminal the uncertain path's folder is asked in the tool's list dialog
    // before the file dialogs. On Linux the stand-in cancels it; the Windows runs have no
    // display, where the tool's own window cannot open (the common dialog is stood in for
    // inside the process), and the tool says so.
    std::vector<std::string> errorLines = {Tree().Path("gone/clip.wav") + "\tuncertain\t" + named};
    std::vector<std::string> dialogs = {"Locate was in " + Old("Show/a") + " (1 of 3) [x.wav]",
                                        "Locate was in " + Tree().Path("gone") + " (3 of 3) [nowhere.wav]"};
    if (kWindows)
        errorLines.insert(errorLines.begin(), "korvane locate: the folder question could not be shown; what the "
                                              "evidence left undecided stays so");
    else
        dialogs.insert(dialogs.begin(), "korvane locate: where did " + Tree().Path("gone") + " go?");
    // What was not taken is in the report, on standard error.
    errorLines.push_back("korvane locate: 6 entries: 1 valid, 1 found, 1 picked, 1 moved, 1 uncertain, 1 missing" +
                         run.errorOutput.substr(run.errorOutput.rfind(" ("), 9));
    EXPECT_EQ(Lines(run.errorOutput), errorLines);
    EXPECT_EQ(Dialogs(), dialogs);

    const ProgramRun resolved = Run({"locate", valid, Old("Show/a/x.wav")});
    EXPECT_EQ(resolved.exitCode, 0);
}

TEST_F(LocateCommandTest, AnAmbiguousEntryKeepsTwoColumnsAndItsCandidatesGoToTheReport)
{
    const std::string first = Tree().File("new/one/Album/x.wav"), second = Tree().File("new/two/Album/x.wav");
    const std::string valid = Tree().File("here/kept.wav");
    const std::string gone = Tree().Path("old/Album/x.wav");
    const std::string report = Tree().Path("report.txt");
    const ProgramRun run =
        Run({"locate", "--no-dialog", "--search", Tree().Path("new"), "--report", report}, gone + "\n" + valid + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, gone + "\tambiguous\n" + valid + "\tvalid\n");
    std::ifstream file(report, std::ios::binary);
    const std::vector<std::string> lines = Lines(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> columns = Lines(lines[0] + '\t', '\t');
    ASSERT_EQ(columns.size(), 4u) << lines[0];
    EXPECT_EQ(columns[0] + "\t" + columns[1], gone + "\tambiguous");
    // The walk lists the two folders in either order.
    EXPECT_EQ(std::set<std::string>(columns.begin() + 2, columns.end()), (std::set<std::string>{first, second}));
    EXPECT_EQ(Lines(run.errorOutput).size(), 1u) << run.errorOutput; // the summary alone
}

TEST_F(LocateCommandTest, OnAFileSystemThatIgnoresCaseAFolderIsTheSameInAnyCase)
{
    const std::string hunter = Tree().File("share/Homogenic/Hunter.flac");
    ASSERT_EQ(Run({"add-location", Tree().Path("share/Homogenic")}).exitCode, 0);
    const std::string gone = Tree().Path("old/homogenic/Hunter.flac");
    // Linux's own disks tell "homogenic" from "Homogenic": only the name is the same, in a
    // folder whose parent is not the old one's. A share that ignores case is said to be
    // one, as Windows' disks are found to be. Neither run learns a moved tree that the
    // other would follow.
    const ProgramRun own = Run({"locate", "--no-dialog", "--no-follow-moves", gone});
    EXPECT_EQ(own.output, kWindows ? hunter + "\tfound\n" : gone + "\tuncertain\n");
    const ProgramRun share = Run({"locate", "--no-dialog", "--no-follow-moves", "--ignore-case", gone});
    EXPECT_EQ(share.exitCode, 0) << share.errorOutput;
    EXPECT_EQ(share.output, hunter + "\tfound\n");
}

TEST_F(LocateCommandTest, OnePickRelinksAWholeMovedTreeForThatRunAndItsDirectoryIsRemembered)
{
    MakeMovedTree();
    Pick("x.wav", New("Show/a/x.wav"));
    const std::string list = Old("Show/a/x.wav") + "\n" + Old("Show/a/x2.wav") + "\n" + Old("Show/b/y.wav") + "\n" +
                             Old("Show/b/c/z.wav") + "\n" + Old("intro.wav") + "\n";
    const ProgramRun run = Run({"locate", "--category", "Audio"}, list);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{
                                     New("Show/a/x.wav") + "\tpicked",
                                     New("Show/a/x2.wav") + "\tmoved",
                                     New("Show/b/y.wav") + "\tmoved",
                                     New("Show/b/c/z.wav") + "\tmoved",
                                     New("intro.wav") + "\tmoved",
                                 }));
    EXPECT_EQ(Dialogs().size(), 1u);

    // The next run of the category starts from the moved tree that this one learned; in
    // another category nothing was learned, and the dialog asks.
    const ProgramRun next =
        Run({"locate", "--category", "Audio", Old("Show/b/y.wav"), Old("Show/a/x2.wav"), Old("Show/b/c/z.wav")});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(Lines(next.output),
              (std::vector<std::string>{New("Show/b/y.wav") + "\tmoved", New("Show/a/x2.wav") + "\tmoved",
                                        New("Show/b/c/z.wav") + "\tmoved"}));
    EXPECT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Run({"locate", "--category", "Video", Old("Show/b/y.wav")}).exitCode, 1);
    EXPECT_EQ(Dialogs().size(), 2u);
}

TEST_F(LocateCommandTest, ADirectoryGivenBeforehandRelinksTheTreeWithoutAnyDialog)
{
    MakeMovedTree();
    ASSERT_EQ(Run({"add-location", New("Show/b")}).exitCode, 0);
    const ProgramRun run = Run({"locate"}, Old("Show/b/y.wav") + "\n" + Old("Show/a/x.wav") + "\n" +
                                               Old("Show/b/c/z.wav") + "\n" + Old("intro.wav") + "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.output),
              (std::vector<std::string>{New("Show/b/y.wav") + "\tfound", New("Show/a/x.wav") + "\tmoved",
                                        New("Show/b/c/z.wav") + "\tmoved", New("intro.wav") + "\tmoved"}));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LocateCommandTest, APickThatSharesNoTailOrFollowingTurnedOffTeachesNothing)
{
    MakeMovedTree();
    Tree().File("elsewhere/take-1.wav");
    Pick("x.wav", Tree().Path("elsewhere/take-1.wav")); // another file of another name
    const ProgramRun other = Run({"locate", Old("Show/a/x.wav"), Old("Show/b/y.wav")});
    EXPECT_EQ(Lines(other.output), (std::vector<std::string>{Tree().Path("elsewhere/take-1.wav") + "\tpicked",
                                                             Old("Show/b/y.wav") + "\tmissing"}));
    EXPECT_EQ(Dialogs().size(), 2u);

    Pick("x2.wav", New("Show/a/x2.wav"));
    const ProgramRun unfollowed = Run({"locate", "--no-follow-moves", Old("Show/a/x2.wav"), Old("Show/b/c/z.wav")});
    EXPECT_EQ(Lines(unfollowed.output),
              (std::vector<std::string>{New("Show/a/x2.wav") + "\tpicked", Old("Show/b/c/z.wav") + "\tmissing"}));
    EXPECT_EQ(Dialogs().size(), 4u);
}

TEST_F(LocateCommandTest, APathThatStillExistsStaysEvenUnderAMovedRoot)
{
    MakeMovedTree();
    const std::string stayed = Tree().File("old/Show/b/y.wav"); // a copy left behind
    Pick("x.wav", New("Show/a/x.wav"));
    const ProgramRun run = Run({"locate", Old("Show/a/x.wav"), stayed});
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{New("Show/a/x.wav") + "\tpicked", stayed + "\tvalid"}));
}

TEST_F(LocateCommandTest, AListWrittenOnWindowsIsRelinkedOnThisSystem)
{
    MakeMovedTree();
    Pick("x.wav", New("Show/a/x.wav"));
    const ProgramRun run = Run({"locate"}, "D:\\Media\\Show\\a\\x.wav\r\nD:\\Media\\Show\\b\\c\\z.wav\r\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.output),
              (std::vector<std::string>{New("Show/a/x.wav") + "\tpicked", New("Show/b/c/z.wav") + "\tmoved"}));
}

TEST_F(LocateCommandTest, OnLinuxANameThatHoldsABackslashIsOneName)
{
    if (kWindows)
        GTEST_SKIP() << "a Windows name holds no '\\'";
    const std::string kept = Tree().File("music/AC\\DC/Back/x.flac");
    // Moved, beside the tree that the names split at the '\\' would lead to.
    const std::string moved = Tree().File("new/AC\\DC/Back/y.flac");
    Tree().File("new/AC/DC/Back/y.flac");
    const ProgramRun run =
        Run({"locate", "--no-dialog", "--search", Tree().Path("new"), kept, Tree().Path("old/AC\\DC/Back/y.flac")});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{kept + "\tvalid", moved + "\tfound"}));
}

TEST_F(LocateCommandTest, APlaylistKeepsItsCommentsAndLosesItsBlankLines)
{
    const std::string first = Tree().File("music/one.mp3"), second = Tree().File("music/two.mp3");
    const std::string playlist =
        "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:182,One\r\n" + first + "\r\n\r\n   \r\n#EXTINF:95,Two\r\n" + second;
    const ProgramRun run = Run({"locate"}, playlist);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "#EXTM3U\n#EXTINF:182,One\n" + first + "\tvalid\n#EXTINF:95,Two\n" + second + "\tvalid\n");
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LocateCommandTest, NulSeparatedPathsMayHoldLineBreaksAndStartWithHashes)
{
    // Windows allows no line break in a file name.
    const std::string broken = Tree().File(kWindows ? "odd/line break.wav" : "odd/line\nbreak.wav");
    const std::string hashed = Tree().File("odd/#1.wav");
    const ProgramRun run = Run({"locate", "--null"}, broken + '\0' + hashed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.output, '\0'), (std::vector<std::string>{broken + "\tvalid", hashed + "\tvalid"}));
}

TEST_F(LocateCommandTest, APathThatIsNoTextIsLeftMissingWithAMessage)
{
    if (kWindows)
        GTEST_SKIP() << "a Windows code page reads these bytes as text";
    // Its wide form would hold a replacement character, naming another file.
    const std::string broken = Tree().File("odd/caf\xE9.wav"); // Latin-1, not UTF-8
    const ProgramRun run = Run({"locate", broken});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, broken + "\tmissing\n");
    EXPECT_EQ(Lines(run.errorOutput).front(), "korvane locate: not a path in the system's text encoding: " + broken);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LocateCommandTest, GivenPathsLeaveStandardInputUnread)
{
    const std::string kept = Tree().File("kept.wav");
    const ProgramRun run = Run({"locate", kept}, Tree().Path("never/asked.wav") + "\n");
    EXPECT_EQ(run.output, kept + "\tvalid\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(LocateCommandTest, TheDialogNamesTheMediaAndOffersTheFilter)
{
    const ProgramRun run =
        Run({"locate", "--description", "Take 1", "--filter", "Wave|*.wav||", Tree().Path("gone/x.wav")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Dialogs(),
              std::vector<std::string>{"Locate Take 1, was in " + Tree().Path("gone") + " (1 of 1) [x.wav]"});
}

// COM finds the library through the class registry, wherever the tool is: only a Linux
// tool can be without it.
#ifndef _WIN32
TEST_F(LocateCommandTest, WithoutItsLibraryTheToolSaysSoAndTriesNothing)
{
    // The tool alone, in a directory without the library, on no library path of the
    // caller's.
    const std::string lonely = Tree().Path("bin/korvane");
    fs::create_directories(Tree().Path("bin"));
    fs::copy_file(KORVANE_TOOL_PATH, lonely);
    const std::string kept = Tree().File("kept.wav");
    const ProgramRun run =
        RunProgram(lonely, {"locate", kept}, "", {{"LD_LIBRARY_PATH", std::nullopt}}, Tree().Path("run"));
    // A copy that a package installed on this machine is in the dynamic linker's cache: where
    // programs find libraries, a tool without its own finds that one.
    const ProgramRun cache = RunProgram("/sbin/ldconfig", {"-p"}, "", {}, Tree().Path("run"));
    if (cache.output.find(std::string(" ") + KORVANE_LIBRARY_FILE_NAME + " ") != std::string::npos) {
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        EXPECT_EQ(run.output, kept + "\tvalid\n");
        return;
    }
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errorOutput.find(KORVANE_LIBRARY_FILE_NAME), std::string::npos) << run.errorOutput;
}
#endif

} // namespace
