// What the tool says when it is used wrongly or asked for help: one line and status 2 on
// standard error, the help on standard output.
#include "tests/tool/support/tool_test.h"

namespace {

using ToolUsageTest = ToolTest;

TEST_F(ToolUsageTest, AWrongUseIsOneLineOnStandardErrorAndStatusTwo)
{
    // The empty list runs the tool with no command at all; the other uses each begin with a known
    // command, so the refusal has to come from that command's own arguments.
    const std::vector<std::vector<std::string>> uses = {
        {},
        {"relink"},
        {"relink", "a.m3u", "b.m3u"},
        {"forget"},
        {"locate", "--recursive"},
        {"locate", "--category"},
        {"add-location"},
        {"list", "extra"},
        {"prune", "--dry-run=no"},
        {"unregister", "--category", "Video"},
    };
    for (const auto &arguments : uses) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_EQ(run.output, "");
        // Lines() also counts a rest without a line end, so exactly one element rules out both
        // silence and a help text of several lines.
        EXPECT_EQ(Lines(run.errorOutput).size(), 1u) << run.errorOutput;
    }
}

TEST_F(ToolUsageTest, EveryCommandHasItsHelp)
{
    const ProgramRun tool = Run({"--help"});
    EXPECT_EQ(tool.exitCode, 0);
    // rfind with start 0 can match at position 0 alone, which makes this a test of how the output
    // begins.
    EXPECT_EQ(tool.output.rfind("usage: korvane COMMAND", 0), 0u) << tool.output;
    for (const char *command :
         {"relink", "locate", "add-location", "list", "prune", "forget", "register", "unregister"}) {
        const ProgramRun run = Run({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_EQ(run.output.rfind(std::string("usage: korvane ") + command, 0), 0u) << run.output;
        // The two blanks before the name and the one after it keep "register" from being found
        // inside "unregister".
        EXPECT_NE(tool.output.find(std::string("  ") + command + " "), std::string::npos) << command;
        EXPECT_EQ(run.errorOutput, "");
    }
}

TEST_F(ToolUsageTest, TheVersionIsTheProjects)
{
    const ProgramRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The version macro is joined to its neighbours as adjacent string literals, so it has to
    // expand to a quoted literal.
    EXPECT_EQ(run.output, "korvane " KORVANE_VERSION "\n");
}

TEST_F(ToolUsageTest, LocateGivenAPlaylistPointsToRelink)
{
    const std::string playlist = Tree().File("lists/list.m3u");
    const ProgramRun run = Run({"locate", playlist});
    EXPECT_EQ(run.output, playlist + "\tvalid\n");
    // The output above is compared whole, so the advice has to go to standard error and leave the
    // tab-separated result unmixed.
    EXPECT_NE(run.errorOutput.find("korvane relink " + playlist), std::string::npos) << run.errorOutput;
}

} // namespace
