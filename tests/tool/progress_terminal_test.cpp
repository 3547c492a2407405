// The progress line as a person watching a terminal sees it: drawn now and then, not for
// each path, counting the searched folders' files while they are listed, and gone when
// the run ends.
#include <fstream>
#include <string>

#include "tests/tool/support/tool_test.h"

namespace {

class ProgressTerminalTest : public ToolTest {
protected:
    // What the terminal of the tool's standard error shows while it runs `command`, the
    // tool's arguments in the shell's syntax. script(1) gives the tool a terminal for its
    // standard error and copies what the terminal shows to its own output.
    ProgramRun OnATerminal(const std::string &command)
    {
        return RunProgramAt("/usr/bin/script", {"-qefc", "exec \"" KORVANE_TOOL_PATH "\" " + command, "/dev/null"}, "");
    }
};

TEST_F(ProgressTerminalTest, ALongRunRedrawsItsLineAFewTimesAndEndsWithoutIt)
{
    constexpr int kPaths = 5000;
    std::string list;
    for (int i = 0; i < kPaths; ++i)
        list += Tree().Path("gone/Album " + std::to_string(i % 50) + "/Track " + std::to_string(i) + ".flac\n");
    const std::string listFile = Tree().Path("list.txt");
    std::ofstream(listFile, std::ios::binary) << list;

    const ProgramRun run = OnATerminal("locate --no-dialog <'" + listFile + "' >/dev/null");
    ASSERT_EQ(run.exitCode, 1) << run.output; // every path missing
    const std::string last =
        "korvane: 0 / " + std::to_string(kPaths) + " resolved, " + std::to_string(kPaths) + " missing";
    EXPECT_NE(run.output.find(last), std::string::npos) << run.output.substr(0, 400);
    EXPECT_LT(Occurrences(run.output, "korvane: "), 50u) << "the line was drawn for each path";
    // Erased before the summary: blanks over it, back to the line's start, the summary.
    EXPECT_NE(run.output.find(std::string(last.size(), ' ') + "\rkorvane locate: " + std::to_string(kPaths) +
                              " entries"),
              std::string::npos)
        << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0);
}

TEST_F(ProgressTerminalTest, TheWalkOfTheSearchedFoldersCountsWhatItListedAFewTimes)
{
    constexpr int kAlbums = 300;
    for (int i = 0; i < kAlbums; ++i)
        Tree().File("new/Album " + std::to_string(i) + "/Track.flac");
    Tree().File("new/Album 7/Live/Track.flac");
    const std::string playlist = Tree().Path("list.m3u");
    std::ofstream(playlist, std::ios::binary) << Tree().Path("gone/Album 7/Live/Track.flac") << "\n";

    const ProgramRun run =
        OnATerminal("relink --dry-run --no-dialog --search '" + Tree().Path("new") + "' '" + playlist + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t walked = run.output.find("korvane: listing the searched folders: 302 folders, 301 files");
    ASSERT_NE(walked, std::string::npos) << run.output;
    EXPECT_LT(Occurrences(run.output, "korvane: listing"), 50u) << "the line was drawn for each folder";
    EXPECT_NE(run.output.find("korvane: 1 / 1 resolved", walked), std::string::npos) << run.output;
}

} // namespace
