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
    std::string Title(const char *folder, int number, const char *name) const
    {
        return "Locate was in " + Tree().Path(std::string("old/") + folder) + " (" + std::to_string(number) +
               " of 5) [" + name + "]";
    }
};

TEST_F(RelinkDialogsTest, ACancelSkipsTheRestOfItsOldFolderAndTheTitleSaysWhereTheFileWas)
{
    const ProgramRun run = Relink({});
    EXPECT_EQ(run.exitCode, 1);
    // Gone/ and Gone/Live/ after the first cancel; Other/ after the fourth entry's.
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{Title("Gone", 1, "a.wav"), Title("Other", 4, "d.wav")}));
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

} // namespace
