// The progress line as a person watching a terminal sees it: drawn now and then, not for
// each path, and gone when the run ends.
#include <fstream>
#include <string>

#include "tests/tool/support/tool_test.h"

namespace {

class ProgressTerminalTest : public ToolTest {};

TEST_F(ProgressTerminalTest, ALongRunRedrawsItsLineAFewTimesAndEndsWithoutIt)
{
    constexpr int kPaths = 5000;
    std::string list;
    for (int i = 0; i < kPaths; ++i)
        list += Tree().Path("gone/Album " + std::to_string(i % 50) + "/Track " + std::to_string(i) + ".flac\n");
    const std::string listFile = Tree().Path("list.txt");
    std::ofstream(listFile, std::ios::binary) << list;

    // script(1) gives the tool a terminal for its standard error and copies what the
    // terminal shows to its own output.
    const ProgramRun run =
        RunProgramAt("/usr/bin/script",
                     {"-qefc", "exec \"" KORVANE_TOOL_PATH "\" locate --no-dialog <'" + listFile + "' >/dev/null",
                      "/dev/null"},
                     "");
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

} // namespace
