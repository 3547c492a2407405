// Reading the tool's arguments: what each command accepts, and the one-line refusals.
#include <gtest/gtest.h>

#include "tools/cli/command_line.h"

namespace {

// The list starts at the command, without the program's own name before it. The fixed parameter
// type lets the tests pass braced lists.
ParsedArguments Parse(const std::vector<std::string> &arguments) { return ParseArguments(arguments); }

TEST(CommandLineTest, LocateTakesItsOptionsInBothFormsAndPathsAnywhere)
{
    // One operand stands before the options and one after them, and both must arrive in that
    // order. The value "Take 1" follows an equals sign and "Audio" is a separate argument. The
    // filter has to keep its bars, the two at its end included.
    const ParsedArguments parsed = Parse({"locate", "/a.wav", "--category", "Audio", "--description=Take 1", "--filter",
                                          "Wave|*.wav||", "--null", "--no-follow-moves", "/b.wav"});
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
    // An absent category is told apart from an empty one: without the option the field holds no
    // value at all, while an empty value is stored as "".
    EXPECT_FALSE(parsed.request.category.has_value());
    EXPECT_TRUE(parsed.request.followMoves);
    EXPECT_FALSE(parsed.request.nullSeparated);
    EXPECT_TRUE(parsed.request.operands.empty());
}

TEST(CommandLineTest, AnEmptyValueNamesTheDefaultCategory)
{
    // The empty argument after --category is a value like any other. Only a --category with
    // nothing after it is refused as needing a value.
    for (const auto &arguments : {std::vector<std::string>{"list", "--category="}, {"list", "--category", ""}}) {
        const ParsedArguments parsed = Parse(arguments);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.request.category, "");
    }
}

TEST(CommandLineTest, DoubleDashEndsTheOptions)
{
    // Without the double dash, --help would set the help flag and -x.wav would be read as an
    // option. The double dash itself does not become an operand.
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
        // Help asked of the tool alone leaves the command unset, so code that reads the command
        // has to look at the help flag first.
        EXPECT_FALSE(parsed.request.command.has_value());
    }
    // The same command without --help is refused for its missing directory. Here the error stays
    // empty and the command is kept, which tells whose help is wanted.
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
    // Errors are compared whole, so a changed wording has to be changed here too. Once the command
    // is recognised, its name stands in the prefix and in the help hint; before that, as with
    // 'relocate' or a leading --verbose, the tool's name stands alone. An option that one command
    // takes is unknown to another: --null belongs to locate but is refused by prune, and
    // --in-place belongs to relink but is refused by locate.
    const Case cases[] = {
        {{}, "korvane: missing command (see korvane --help)"},
        {{"relocate"}, "korvane: unknown command 'relocate' (see korvane --help)"},
        {{"relink"}, "korvane relink: missing a playlist (see korvane relink --help)"},
        {{"relink", "a.m3u", "b.m3u"},
         "korvane relink: several playlists are relinked --in-place only (see korvane relink --help)"},
        {{"relink", "--in-place", "-o", "c.m3u", "a.m3u"},
         "korvane relink: --in-place and --output exclude each other (see korvane relink --help)"},
        {{"relink", "--no-backup", "a.m3u"},
         "korvane relink: --no-backup goes with --in-place (see korvane relink --help)"},
        {{"relink", "--max-dialogs", "some", "a.m3u"},
         "korvane relink: option '--max-dialogs' takes a count, not 'some' (see korvane relink --help)"},
        {{"locate", "--in-place"}, "korvane locate: unknown option '--in-place' (see korvane locate --help)"},
        {{"forget"}, "korvane forget: missing an old prefix (see korvane forget --help)"},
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
    // The arguments are printed on a failure, since the rows have no names of their own.
    for (const Case &c : cases)
        EXPECT_EQ(Parse(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
}

TEST(CommandLineTest, TheOtherCommandsAndTheirOptions)
{
    // The --dry-run accepted here is refused by locate in the table above, so options are checked
    // against the command they follow.
    const ParsedArguments prune = Parse({"prune", "--dry-run", "--category", "Video"});
    ASSERT_EQ(prune.error, "");
    EXPECT_EQ(prune.request.command, ToolCommand::Prune);
    EXPECT_TRUE(prune.request.dryRun);
    EXPECT_EQ(prune.request.category, "Video");

    const ParsedArguments add = Parse({"add-location", "--category=Video", "/media/clips"});
    ASSERT_EQ(add.error, "");
    EXPECT_EQ(add.request.operands, std::vector<std::string>{"/media/clips"});

    // A repeated --search adds a directory instead of replacing the one before. The "3" is taken
    // as the count of --max-dialogs and must not turn up among the playlists. Two playlists are
    // accepted only because --in-place is given, and --no-backup needs it as well.
    const ParsedArguments relink =
        Parse({"relink", "--search", "/a", "--search=/b", "--in-place", "--no-backup", "--no-dialog", "--max-dialogs",
               "3", "--trust-names", "--report", "r.tsv", "x.m3u", "y.pls"});
    ASSERT_EQ(relink.error, "");
    EXPECT_EQ(relink.request.searchDirectories, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(relink.request.inPlace);
    // The --no- options clear flags that are stated positively, so false here means that the
    // option was seen.
    EXPECT_FALSE(relink.request.backup);
    EXPECT_FALSE(relink.request.dialogs);
    EXPECT_EQ(relink.request.maxDialogs, 3u);
    EXPECT_TRUE(relink.request.trustNames);
    EXPECT_EQ(relink.request.report, "r.tsv");
    EXPECT_EQ(relink.request.operands, (std::vector<std::string>{"x.m3u", "y.pls"}));
    // The short -o fills the same field as --output. It is parsed apart from the case above
    // because an output file and --in-place exclude each other.
    EXPECT_EQ(Parse({"relink", "-o", "out.m3u", "x.m3u"}).request.output, "out.m3u");
    EXPECT_TRUE(Parse({"--version"}).request.version);

    // Both commands stand alone, and register refuses an operand.
    EXPECT_EQ(Parse({"register"}).request.command, ToolCommand::Register);
    EXPECT_EQ(Parse({"unregister"}).request.command, ToolCommand::Unregister);
}

} // namespace
