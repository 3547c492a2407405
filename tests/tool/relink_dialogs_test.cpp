// When relink asks the user, and what a pick or a cancel does for the rest of the run.
#include <filesystem>

#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

class RelinkDialogsTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Two folders of a library, moved where nothing is remembered.
        for (const char *file : {"Gone/a.wav", "Gone/b.wav", "Gone/Live/c.wav", "Other/d.wav", "Other/e.wav"})
            Tree().File(std::string("new/") + file);
        std::ofstream playlist(Tree().Path("list.m3u"));
        for (const char *file : {"Gone/a.wav", "Gone/b.wav", "Gone/Live/c.wav", "Other/d.wav", "Other/e.wav"})
            playlist << Tree().Path(std::string("old/") + file) << '\n';
    }

    ProgramRun Relink(std::vector<std::string> options)
    {
        options.insert(options.begin(), "relink");
        options.insert(options.end(), {"-o", Tree().Path("out.m3u"), Tree().Path("list.m3u")});
        return Run(options);
    }
    std::string Title(const char *folder, int number, const char *name, bool afterACancel = false) const
    {
        return "Locate was in " + Tree().Path(std::string("old/") + folder) + " (" + std::to_string(number) + " of 5" +
               (afterACancel ? "; cancel skips all the rest" : "") + ") [" + name + "]";
    }
};

TEST_F(RelinkDialogsTest, ACancelSkipsTheRestOfItsOldFolderAndTheTitleSaysWhereTheFileWas)
{
    const ProgramRun run = Relink({});
    // Every entry declined is declared gone: nothing is left for the user.
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    // Gone/ and Gone/Live/ after the first cancel; Other/ after the fourth entry's.
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{Title("Gone", 1, "a.wav"), Title("Other", 4, "d.wav", true)}));
}

TEST_F(RelinkDialogsTest, OnePickServesItsTreeAndTheUserSetsHowManyDialogsOpen)
{
    Pick("d.wav", Tree().Path("new/Other/d.wav"));
    struct Case {
        std::vector<std::string> options;
        size_t dialogs;
        int exitCode;
    };
    const Case cases[] = {
        {{"--no-dialog"}, 0, 1},
        {{"--max-dialogs", "0"}, 0, 1},
        // Gone/a.wav is cancelled; the cap is reached before Other/d.wav is asked for.
        {{"--max-dialogs", "1"}, 1, 1},
        // The pick of d.wav teaches the tree /old -> /new: e.wav, and on the pass after
        // the dialogs also Gone's skipped files, come back moved.
        {{"--max-dialogs", "2"}, 2, 0},
    };
    size_t shown = 0;
    for (const Case &c : cases) {
        fs::remove(Tree().Path("out.m3u"));
        // Each case in a category of its own, so that no case learns from another.
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--category", "case " + std::to_string(shown) + std::to_string(c.dialogs)});
        const ProgramRun run = Relink(options);
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(c.options) << run.errorOutput;
        EXPECT_EQ(Dialogs().size() - shown, c.dialogs) << testing::PrintToString(c.options);
        shown = Dialogs().size();
    }
    std::ifstream out(Tree().Path("out.m3u"));
    std::string relinked((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(relinked.find(Tree().Path("old")), std::string::npos) << relinked;
}

// A pick teaches where the tree went: the next dialogs open there. Two cancels in a row
// decline every entry left; the rerun asks for none of them, and --ask-again asks again.
TEST_F(RelinkDialogsTest, DialogsOpenInTheLearnedTreeAndWhatTheUserDeclinedIsNotAskedAgain)
{
    Pick("d.wav", Tree().Path("new/Other/d.wav"));
    {
        std::ofstream playlist(Tree().Path("gone.m3u"));
        for (const char *file : {"Other/d.wav", "Lost/x.wav", "Deleted/y.wav", "Removed/z.wav"})
            playlist << Tree().Path(std::string("old/") + file) << '\n';
    }
    const auto relink = [&](std::vector<std::string> options) {
        options.insert(options.begin(), "relink");
        options.insert(options.end(), {"-o", Tree().Path("out.m3u"), Tree().Path("gone.m3u")});
        return Run(options);
    };
    const auto summary = [](const ProgramRun &run) {
        const std::vector<std::string> lines = Lines(run.errorOutput);
        const std::string last = lines.empty() ? "" : lines.back();
        return last.substr(0, last.rfind(" ("));
    };
    const auto title = [&](const char *folder, int number, const char *name, bool afterACancel) {
        return "Locate was in " + Tree().Path(std::string("old/") + folder) + " (" + std::to_string(number) + " of 4" +
               (afterACancel ? "; cancel skips all the rest" : "") + ") [" + name + "]";
    };

    const ProgramRun first = relink({"--verbose"});
    EXPECT_EQ(first.exitCode, 0) << first.errorOutput;
    EXPECT_EQ(summary(first), "korvane relink: 4 entries: 1 picked, 3 declared gone");
    EXPECT_NE(first.errorOutput.find("\tgone\t" + Tree().Path("old/Removed/z.wav")), std::string::npos)
        << first.errorOutput;
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{title("Other", 1, "d.wav", false), title("Lost", 2, "x.wav", false),
                                                   title("Deleted", 3, "y.wav", true)}));
    // The first opens where the old folder's nearest ancestor is; the others in the new tree.
    const std::string tree = Tree().Path("new").substr(0, Tree().Path("new").size() - 4);
    EXPECT_EQ(DialogStarts(), (std::vector<std::string>{tree, Tree().Path("new"), Tree().Path("new")}));

    const ProgramRun rerun = relink({});
    EXPECT_EQ(rerun.exitCode, 0) << rerun.errorOutput;
    EXPECT_EQ(summary(rerun), "korvane relink: 4 entries: 1 moved, 3 declared gone");
    EXPECT_EQ(Dialogs().size(), 3u);

    // Asked again, the one cancel declines x.wav alone; y.wav and z.wav, not asked, are
    // missing again.
    const ProgramRun again = relink({"--ask-again", "--max-dialogs", "1"});
    EXPECT_EQ(again.exitCode, 1) << again.errorOutput;
    EXPECT_EQ(summary(again), "korvane relink: 4 entries: 1 moved, 2 missing, 1 declared gone");
    EXPECT_EQ(Dialogs().size(), 4u);
    EXPECT_EQ(summary(relink({"--no-dialog"})), "korvane relink: 4 entries: 1 moved, 2 missing, 1 declared gone");
}

} // namespace
