// Reading the tool's arguments: what each command accepts, and the one-line refusals.
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

ParsedArguments Parse(const std::vector<std::string> &arguments) { return ParseArguments(arguments); }

TEST(CommandLineTest, LocateTakesItsOptionsInBothFormsAndPathsAnywhere)
{
    const ParsedArguments parsed = Parse({"locate", "/a.wav", "--category", "Audio", "--description=Take 1",
                                          "--filter", "Wave|*.wav||", "--null", "--no-follow-moves", "/b.wav"});
    ASSERT_EQ(parsed.error, "");
    const ToolRequest &request = parsed.request;
    EXPECT_EQ(request.command, ToolCommand::Locate);
    EXPECT_EQ(request.category, "Audio");
    EXPECT_EQ(request.description, "Take 1");
    EXPECT_EQ(request.filter, "Wave|*.wav||");
    EXPECT_TRUE(request.nullSeparated);
    EXPECT_FALSE(request.followMoves);
    EXPECT_EQ(request.operands, (std::vector<std::string>{"/a.wav", "/b.wav"}));
}

TEST(CommandLineTest, DefaultsLeaveTheCategoryOutAndFollowMoves)
{
    const ParsedArguments parsed = Parse({"locate"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.request.category.has_value());
    EXPECT_TRUE(parsed.request.followMoves);
    EXPECT_FALSE(parsed.request.nullSeparated);
    EXPECT_TRUE(parsed.request.operands.empty());
}

TEST(CommandLineTest, AnEmptyValueNamesTheDefaultCategory)
{
    for (const auto &arguments : {std::vector<std::string>{"list", "--category="}, {"list", "--category", ""}}) {
        const ParsedArguments parsed = Parse(arguments);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.request.category, "");
    }
}

TEST(CommandLineTest, DoubleDashEndsTheOptions)
{
    const ParsedArguments parsed = Parse({"locate", "--", "--help", "-x.wav"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.request.help);
    EXPECT_EQ(parsed.request.operands, (std::vector<std::string>{"--help", "-x.wav"}));
    // A lone dash is an operand as well.
    EXPECT_EQ(Parse({"locate", "-"}).request.operands, std::vector<std::string>{"-"});
}

TEST(CommandLineTest, HelpIsForTheToolOrTheCommandAndOutranksMissingOperands)
{
    for (const auto &arguments : {std::vector<std::string>{"--help"}, {"-h"}}) {
        const ParsedArguments parsed = Parse(arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_TRUE(parsed.request.help);
        EXPECT_FALSE(parsed.request.command.has_value());
    }
    const ParsedArguments parsed = Parse({"add-location", "--help"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.request.help);
    EXPECT_EQ(parsed.request.command, ToolCommand::AddLocation);
}

TEST(CommandLineTest, EachCommandTakesOnlyItsOwnArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{}, "korvane: missing command (see korvane --help)"},
        {{"relink"}, "korvane: unknown command 'relink' (see korvane --help)"},
        {{"--verbose"}, "korvane: unknown option '--verbose' (see korvane --help)"},
        {{"locate", "--dry-run"}, "korvane locate: unknown option '--dry-run' (see korvane locate --help)"},
        {{"locate", "-q"}, "korvane locate: unknown option '-q' (see korvane locate --help)"},
        {{"locate", "--category"}, "korvane locate: option '--category' needs a value (see korvane locate --help)"},
        {{"locate", "--null=yes"}, "korvane locate: option '--null' takes no value (see korvane locate --help)"},
        {{"add-location"}, "korvane add-location: missing a directory (see korvane add-location --help)"},
        {{"add-location", "/a", "/b"},
         "korvane add-location: unexpected argument '/b' (see korvane add-location --help)"},
        {{"add-location", "--filter", "x", "/a"},
         "korvane add-location: unknown option '--filter' (see korvane add-location --help)"},
        {{"list", "Video"}, "korvane list: unexpected argument 'Video' (see korvane list --help)"},
        {{"prune", "--null"}, "korvane prune: unknown option '--null' (see korvane prune --help)"},
        {{"register", "now"}, "korvane register: unexpected argument 'now' (see korvane register --help)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Parse(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
}

TEST(CommandLineTest, TheOtherCommandsAndTheirOptions)
{
    const ParsedArguments prune = Parse({"prune", "--dry-run", "--category", "Video"});
    ASSERT_EQ(prune.error, "");
    EXPECT_EQ(prune.request.command, ToolCommand::Prune);
    EXPECT_TRUE(prune.request.dryRun);
    EXPECT_EQ(prune.request.category, "Video");

    const ParsedArguments add = Parse({"add-location", "--category=Video", "/media/clips"});
    ASSERT_EQ(add.error, "");
    EXPECT_EQ(add.request.operands, std::vector<std::string>{"/media/clips"});

    EXPECT_EQ(Parse({"register"}).request.command, ToolCommand::Register);
    EXPECT_EQ(Parse({"unregister"}).request.command, ToolCommand::Unregister);
}

} // namespace
