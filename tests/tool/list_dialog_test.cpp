// The tool's list dialog on Linux, with small shell scripts standing in for zenity and
// kdialog on PATH: what reaches the program, and what each way it ends answers.
#include "tools/host/list_dialog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using End = ListDialogAnswer::End;

std::string ZeroSeparated(const std::vector<std::string> &arguments)
{
    std::string joined;
    for (const std::string &argument : arguments)
        joined += argument + '\0';
    return joined;
}

// Rows 1 to 3 are the numbers a program may answer with. The second row alone has a text for the
// second column, so both forms of a row are covered.
ListDialogQuestion ThreeRows()
{
    return {"Where?", "Which folder?", "Folder", "Tags", {{"/new/one/", ""}, {"/new/two/", "x: \"X\""}, {"None", ""}}};
}

class ListDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Bin());
        setenv("PATH", Bin().c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        // With this one unset, DISPLAY alone says whether there is a display, and a test can take
        // it away with a single unsetenv.
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("KORVANE_DIALOG");
    }

    fs::path Bin() const { return m_tree.Path("bin"); }
    fs::path ReceivedFile() const { return m_tree.Path("received"); }
    std::string Received() const
    {
        std::ifstream in(ReceivedFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A stand-in `name` that keeps its arguments and then runs `body`.
    void WriteProgram(const std::string &name, const std::string &body) const
    {
        const fs::path program = Bin() / name;
        // The script sets its own PATH because it inherits the one from SetUp, where commands such
        // as yes are not found. It writes the arguments before the body runs, so they are kept
        // even if the body fails or is killed.
        std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\0' \"$@\" > '" << ReceivedFile().string()
                               << "'\n"
                               << body << '\n';
        fs::permissions(program, fs::perms::owner_all);
    }

private:
    TempTree m_tree;
    // As a member it is built before SetUp and destroyed after the test's body, so its lifetime
    // spans each change to these four variables.
    SavedEnvironment m_saved{"PATH", "DISPLAY", "WAYLAND_DISPLAY", "KORVANE_DIALOG"};
};

// The script prints row numbers that count from 1, while chosen counts from 0: a printed 2 is
// expected as 1.
struct EndCase : NamedCase {
    const char *script;
    End end;
    std::optional<size_t> chosen;
};

// A valid number is not enough: the program must also exit with 0 and print nothing more. "exec
// yes 2" never stops printing, so its case ends only if the reader gives up on the output by
// itself.
const EndCase kEndCases[] = {
    {"ARowsNumber", "printf '2\\n'", End::Confirmed, 1},
    {"ANumberWithoutLineEnd", "printf 1", End::Confirmed, 0},
    {"ConfirmedWithoutARow", "printf '\\n'", End::Confirmed, std::nullopt},
    {"Cancelled", "exit 1", End::Cancelled, std::nullopt},
    {"PastTheLastRow", "printf '4\\n'", End::Failed, std::nullopt},
    {"RowZero", "printf '0\\n'", End::Failed, std::nullopt},
    {"TwoRows", "printf '1\\n2\\n'", End::Failed, std::nullopt},
    {"TheFolderItself", "printf '/new/two/\\n'", End::Failed, std::nullopt},
    {"ANumberAndAnError", "printf '2\\n'; exit 5", End::Failed, std::nullopt},
    // As the run's interruption ends it.
    {"EndedByASignal", "printf '2\\n'; kill -TERM $$", End::Failed, std::nullopt},
    {"PrintingWithoutEnd", "exec yes 2", End::Failed, std::nullopt},
};

class ListDialogEndTest : public ListDialogTest, public testing::WithParamInterface<EndCase> {};

TEST_P(ListDialogEndTest, OnlyARowsNumberOrNothingConfirmed)
{
    // No kdialog is written, so the answer can come from this script alone.
    WriteProgram("zenity", GetParam().script);
    const ListDialogAnswer answer = ShowListDialog(ThreeRows());
    EXPECT_EQ(answer.end, GetParam().end);
    EXPECT_EQ(answer.chosen, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Ends, ListDialogEndTest, testing::ValuesIn(kEndCases), CaseName());

// For zenity a row is four arguments: the radio button's state, the number, the folder and the
// tags. Column 2, the number, is hidden yet printed, so the answer does not depend on a folder's
// text.
TEST_F(ListDialogTest, TextsReachTheProgramEscapedAndEachRowBehindItsNumber)
{
    WriteProgram("zenity", "printf '3\\n'");
    const std::string marker = (Bin() / "marker").string();
    // The texts hold what a shell, a markup reader or an option parser would act on: command
    // substitutions, tags and an ampersand, line breaks, and rows that start with dashes.
    ListDialogQuestion question = {"where did $(touch " + marker + ") go?",
                                   "Tom & Jerry <b>`touch " + marker + "`</b>\nline",
                                   "Folder",
                                   "Tags",
                                   {{"/new/a\nb/", "--title=x"}, {"-x", ""}}};
    const ListDialogAnswer answer = ShowListDialog(question);
    EXPECT_EQ(answer.end, End::Failed) << "3 is no row of two";
    EXPECT_FALSE(fs::exists(marker)) << "a text was run";
    // zenity reads the text as markup; "--" keeps the rows from being read as options.
    EXPECT_EQ(Received(), ZeroSeparated({"--list", "--radiolist", "--title=where did $(touch " + marker + ") go?",
                                         "--text=Tom &amp; Jerry &lt;b&gt;`touch " + marker + "`&lt;/b&gt;\\nline",
                                         "--column=", "--column=#", "--column=Folder", "--column=Tags",
                                         "--hide-column=2", "--print-column=2", "--", "FALSE", "1", "/new/a\\nb/",
                                         "--title=x", "FALSE", "2", "-x", ""}));

    // Zenity is tried first when nothing is chosen, so it has to go before kdialog gets its turn.
    fs::remove(Bin() / "zenity");
    WriteProgram("kdialog", "printf '2\\n'");
    // A kdialog row has one label, so the tags follow the folder in parentheses, and a row without
    // tags gets none.
    const ListDialogAnswer kdialog = ShowListDialog(ThreeRows());
    EXPECT_EQ(kdialog.end, End::Confirmed);
    EXPECT_EQ(kdialog.chosen, 1u);
    EXPECT_EQ(Received(), ZeroSeparated({"--title", "Where?", "--radiolist", "Which folder?", "1", "/new/one/", "off",
                                         "2", "/new/two/  (x: \"X\")", "off", "3", "None", "off"}));
}

TEST_F(ListDialogTest, TheDialogChosenIsTheOnlyOneTriedAndNoneOpensWithoutADisplay)
{
    // The two programs print different numbers, so the chosen row tells which one ran: 0 for
    // zenity, 1 for kdialog.
    WriteProgram("zenity", "printf '1\\n'");
    WriteProgram("kdialog", "printf '2\\n'");
    struct Case {
        const char *choice; // null: unset
        End end;
        std::optional<size_t> chosen;
    };
    const Case cases[] = {
        {nullptr, End::Confirmed, 0},
        {"kdialog", End::Confirmed, 1},
        {"zenity", End::Confirmed, 0},
        // The portal has no list: the programs stand in, zenity first.
        {"portal", End::Confirmed, 0},
        {"Zenity", End::Failed, std::nullopt},
    };
    for (const Case &c : cases) {
        // The loop never unsets the variable, so the null case has to come first, while it is
        // still unset from SetUp.
        if (c.choice)
            setenv("KORVANE_DIALOG", c.choice, 1);
        const ListDialogAnswer answer = ShowListDialog(ThreeRows());
        EXPECT_EQ(answer.end, c.end) << (c.choice ? c.choice : "unset");
        EXPECT_EQ(answer.chosen, c.chosen) << (c.choice ? c.choice : "unset");
    }

    setenv("KORVANE_DIALOG", "kdialog", 1);
    // Zenity is still there and would answer, so a failure here shows that a chosen program has no
    // substitute.
    fs::remove(Bin() / "kdialog");
    EXPECT_EQ(ShowListDialog(ThreeRows()).end, End::Failed) << "zenity stood in for kdialog";

    // Without a choice zenity would be found again, which leaves the lack of a display as the
    // reason for the failure.
    unsetenv("KORVANE_DIALOG");
    unsetenv("DISPLAY");
    // The earlier runs left this file behind; unless it is removed, the check below would find
    // theirs.
    fs::remove(ReceivedFile());
    EXPECT_EQ(ShowListDialog(ThreeRows()).end, End::Failed);
    EXPECT_FALSE(fs::exists(ReceivedFile())) << "a dialog was started without a display";
}

} // namespace
