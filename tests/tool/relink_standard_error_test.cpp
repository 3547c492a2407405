// What relink shows on standard error: of a library that came back but for one entry, that
// entry's line and the summary; every entry's line when asked, or in the report's file.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tool/support/tool_test.h"

namespace {

// The lines of a report, or of standard error, that are entries' lines: PLAYLIST:LINE first.
std::vector<std::string> EntryLines(const std::string &text, const std::string &playlist)
{
    std::vector<std::string> entries;
    for (const std::string &line : Lines(text))
        if (line.rfind(playlist + ":", 0) == 0)
            entries.push_back(line);
    return entries;
}

using RelinkStandardErrorTest = ToolTest;

TEST_F(RelinkStandardErrorTest, ShowsTheEntriesLeftForTheUserUnlessAskedForEvery)
{
    // An album of 40 tracks moved; one of them deleted on the way, another in a folder that
    // the user declares gone, and a stream.
    constexpr int kTracks = 40;
    const std::string playlist = Tree().Path("list.m3u"), report = Tree().Path("report.tsv");
    const std::string deleted = Tree().Path("old/Album/deleted.wav");
    std::string entries = Tree().Path("old/Gone/declined.wav") + "\n";
    for (int i = 0; i < kTracks; ++i) {
        Tree().File("new/Album/" + std::to_string(i) + ".wav");
        entries += Tree().Path("old/Album/" + std::to_string(i) + ".wav") + "\n";
    }
    entries += deleted + "\nhttp://radio.example/live\n";
    WriteBytes(playlist, entries);
    constexpr size_t kEntries = kTracks + 3;

    struct Case {
        std::vector<std::string> options;
        size_t shown, reported; // entries' lines on standard error and in the report's file
    };
    const Case cases[] = {
        // The one dialog declines declined.wav, which later runs remember; deleted.wav stays
        // missing, unasked.
        {{"--max-dialogs", "1"}, 1, 0},
        {{"--no-dialog", "-v"}, kEntries, 0},
        {{"--no-dialog", "--report", report}, 0, kEntries},
        {{"--no-dialog", "--verbose", "--report", report}, kEntries, kEntries},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"relink", "--search", Tree().Path("new"), "-o", Tree().Path("out.m3u")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(playlist);
        const std::string options = testing::PrintToString(c.options);
        std::filesystem::remove(report);
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 1) << options << run.errorOutput;
        const std::vector<std::string> shown = EntryLines(run.errorOutput, playlist);
        EXPECT_EQ(shown.size(), c.shown) << options << run.errorOutput;
        EXPECT_EQ(EntryLines(ReadBytes(report), playlist).size(), c.reported) << options;
        if (c.shown == 1) {
            EXPECT_EQ(shown.front(),
                      playlist + ":" + std::to_string(kEntries - 1) + "\tmissing\t" + deleted + "\t" + deleted);
        }
        // Nothing else but the summary, which counts every entry.
        const std::vector<std::string> lines = Lines(run.errorOutput);
        ASSERT_EQ(lines.size(), shown.size() + 1) << options << run.errorOutput;
        EXPECT_EQ(lines.back().rfind("korvane relink: " + std::to_string(kEntries) + " entries: ", 0), 0u)
            << lines.back();
        EXPECT_NE(lines.back().find(", 1 missing, 1 remote, 1 declared gone ("), std::string::npos) << lines.back();
    }
}

} // namespace
