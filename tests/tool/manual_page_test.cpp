// korvane(1) says what `--help` says, as man sets it, and man sets it without a warning, as
// lintian asks of a package's pages. Help text that roff would take for its own requests or
// escapes is set as the text it is.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/tool/support/child_program.h"
#include "tools/cli/command_line.h"
#include "tools/cli/manual_page.h"

namespace {

// Text as the words it is made of, in lower case: what the help and the set page have in
// common, whose line breaks, fonts, quotes and headings differ.
std::string Words(std::string_view text)
{
    std::string words;
    bool inWord = false;
    for (const char c : text) {
        const bool wordCharacter = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (wordCharacter && !inWord && !words.empty())
            words += ' ';
        if (wordCharacter)
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        inWord = wordCharacter;
    }
    return words;
}

// The words of a help without "usage", which the page's headings stand for.
std::string HelpWords(std::string_view help)
{
    std::string words = Words(help);
    return words.starts_with("usage ") ? words.substr(6) : words;
}

// The sentences of a help, each of its paragraphs cut after every full stop.
std::vector<std::string_view> Sentences(std::string_view help)
{
    std::vector<std::string_view> sentences;
    size_t start = 0;
    for (size_t i = 0; i <= help.size(); ++i) {
        const bool end =
            i == help.size() || help.substr(i, 2) == "\n\n" ||
            (help[i] == '.' && i + 1 < help.size() && std::isspace(static_cast<unsigned char>(help[i + 1])));
        if (end) {
            sentences.push_back(help.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    return sentences;
}

class ManualPageTest : public testing::Test {
protected:
    // The page as man sets it for a terminal of 80 columns, lintian's way: the text, and
    // the formatter's warnings.
    ProgramRun Man(const std::string &page, bool warnings)
    {
        std::vector<std::string> arguments = {"-l", page};
        if (warnings)
            arguments = {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page};
        return RunProgram(KORVANE_MAN_PROGRAM, arguments, "",
                          {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}, {"MANROFFSEQ", ""}}, m_tree.Path());
    }

    ProgramRun Help(const std::vector<std::string> &arguments)
    {
        ProgramRun run = RunProgram(KORVANE_TOOL_PATH, arguments, "", {}, m_tree.Path());
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        return run;
    }

    // Every command's help whole and in order, and every sentence of the tool's help.
    void ExpectPageSays(const std::string &page, std::string_view toolHelp, const std::vector<CommandHelp> &commands)
    {
        const ProgramRun set = Man(page, false);
        ASSERT_EQ(set.exitCode, 0) << set.errorOutput;
        const std::string pageWords = Words(set.output);
        for (const CommandHelp &command : commands)
            EXPECT_NE(pageWords.find(HelpWords(command.help)), std::string::npos) << command.help << set.output;
        for (const std::string_view sentence : Sentences(toolHelp))
            EXPECT_NE(pageWords.find(HelpWords(sentence)), std::string::npos) << sentence << set.output;

        const ProgramRun checked = Man(page, true);
        EXPECT_EQ(checked.exitCode, 0);
        EXPECT_EQ(checked.errorOutput, "");
    }

    const TempTree &Tree() const { return m_tree; }

private:
    TempTree m_tree;
};

TEST_F(ManualPageTest, TheInstalledPageSaysWhatTheHelpSays)
{
    std::vector<std::string> helps;
    std::vector<CommandHelp> commands;
    for (const ToolCommand command : ToolCommands())
        helps.push_back(Help({CommandName(command), "--help"}).output);
    for (size_t i = 0; i < helps.size(); ++i)
        commands.push_back({CommandName(ToolCommands()[i]), helps[i]});
    ExpectPageSays(KORVANE_MANUAL_PAGE_PATH, Help({"--help"}).output, commands);
}

TEST_F(ManualPageTest, HelpThatRoffWouldReadAsItsOwnIsSetAsText)
{
    // Lines that start with a dot or a quote, backslashes, hyphens at a line's end, an
    // example kept as it is laid out, and two labelled sentences in one paragraph.
    const std::string_view toolHelp = R"help(usage: korvane COMMAND [--x-y]

Finds media-files again.

Names may wrap so that a line starts with a dot or a quote:
.m3u lists, 'quoted' and `ticked` names and C:\new\table are text, as are
\fB and \- and a hyphen at a line's end-
that stays whole.

  .hidden    a term that starts with a dot
  'quoted'   one that starts with a quote

    .so /etc/hostname is an example
      \\server\share is one too

Exit status: 0 done. Files: C:\temp\korvane.
)help";
    const std::vector<CommandHelp> commands = {
        {"example", "usage: korvane example [-q] 'NAME'\n\n.TH is text here\n  1. a first step\n     .br too\n"}};
    const std::string page = Tree().Path("korvane.1");
    const ManualPage made = MakeManualPage({"9", "2026-01-01", toolHelp, commands});
    ASSERT_EQ(made.problem, "");
    std::ofstream(page, std::ios::binary) << made.roff;
    ExpectPageSays(page, toolHelp, commands);
}

TEST_F(ManualPageTest, AHelpWithNothingToNameTheToolByMakesNoPage)
{
    const ManualPage made = MakeManualPage({"9", "2026-01-01", "usage: korvane COMMAND\n\n  relink  relinks\n", {}});
    EXPECT_EQ(made.roff, "");
    EXPECT_NE(made.problem, "");
}

} // namespace
