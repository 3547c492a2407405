// The one question for each old folder whose entries the evidence cannot settle, asked on
// the terminal that script(1) gives the tool, and answered by what script reads; without
// a terminal, in the list dialog that the stand-in answers.
#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/support/tagged_media.h"
#include "tests/tool/support/tool_test.h"

namespace {

class RelinkFolderQuestionTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Two copies of the library, where nothing tells which is the playlist's: each of
        // its two old folders is ambiguous between them.
        for (const char *copy : {"new/one/", "new/two/"})
            for (const char *file : {"Album 1/x.wav", "Album 1/y.wav", "Album 2/z.wav"})
                Tree().File(std::string(copy) + file);
        // What a copy's file says of itself shows beside its folder.
        WriteTaggedWav(Tree().Path("new/two/Album 1/x.wav"), {"Song X", "Artist A", "Album 1", 75.0});
        std::ofstream playlist(Tree().Path("list.m3u"));
        for (const char *file : {"Artist A/Album 1/x.wav", "Artist A/Album 1/y.wav", "Artist B/Album 2/z.wav"})
            playlist << Tree().Path(std::string("old/") + file) << '\n';
    }

    // relink on a terminal, the user typing `typed`.
    ProgramRun RelinkTyping(const std::string &typed, const std::string &options = "")
    {
        const std::string command = "exec \"" KORVANE_TOOL_PATH "\" relink " + options + " --search '" +
                                    Tree().Path("new") + "' -v -o '" + Tree().Path("out.m3u") + "' '" +
                                    Tree().Path("list.m3u") + "'";
        return RunProgramAt("/usr/bin/script", {"-qefc", command, "/dev/null"}, typed);
    }
    std::string Relinked() const
    {
        std::ifstream out(Tree().Path("out.m3u"));
        return {std::istreambuf_iterator<char>(out), {}};
    }
};

TEST_F(RelinkFolderQuestionTest, OneQuestionForEachOldFolderAndTheChosenFolderServesItsEntries)
{
    // The first folder's second candidate; none for the second folder.
    const ProgramRun run = RelinkTyping("2\nn\n");
    EXPECT_EQ(Occurrences(run.output, "Which folder?"), 2u) << run.output;
    EXPECT_NE(run.output.find("where " + Tree().Path("old/Artist A/Album 1") + " went (2 entries: x.wav, y.wav)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("2) " + Tree().Path("new/two/Album 1/") +
                              "\r\n     x.wav: \"Song X\", by Artist A, on "
                              "Album 1, 1:15"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\tpicked\t" + Tree().Path("old/Artist A/Album 1/y.wav") + "\t" +
                              Tree().Path("new/two/Album 1/y.wav")),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\tambiguous\t" + Tree().Path("old/Artist B/Album 2/z.wav")), std::string::npos)
        << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output; // z.wav is left for the user
    const std::string relinked = Relinked();
    EXPECT_NE(relinked.find(Tree().Path("new/two/Album 1/x.wav")), std::string::npos) << relinked;
    EXPECT_NE(relinked.find(Tree().Path("old/Artist B/Album 2/z.wav")), std::string::npos) << relinked;

    // The tree learned from the answer, /old/Artist A/ to /new/two/, is kept: the rerun
    // takes the first folder's entries moved, and asks only for the second.
    const ProgramRun rerun = RelinkTyping("q\n");
    EXPECT_EQ(Occurrences(rerun.output, "Which folder?"), 1u) << rerun.output;
    EXPECT_EQ(Occurrences(rerun.output, "\tmoved\t"), 2u) << rerun.output;
}

TEST_F(RelinkFolderQuestionTest, SkippingTheRestOrTheEndOfTheInputAsksNoMore)
{
    for (const char *typed : {"q\n", "", "three\n"}) {
        const ProgramRun run = RelinkTyping(typed);
        EXPECT_EQ(Occurrences(run.output, "Which folder?"), std::string(typed) == "three\n" ? 2u : 1u)
            << testing::PrintToString(typed) << run.output;
        EXPECT_EQ(Occurrences(run.output, "\tambiguous\t"), 3u) << testing::PrintToString(typed) << run.output;
        EXPECT_EQ(run.exitCode, 1) << run.output;
    }
}

TEST_F(RelinkFolderQuestionTest, NoDialogAsksNothingAndADryRunTakesTheAnswerButKeepsNothing)
{
    const ProgramRun quiet = RelinkTyping("1\n", "--no-dialog");
    EXPECT_EQ(Occurrences(quiet.output, "Which folder?"), 0u) << quiet.output;

    const ProgramRun dry = RelinkTyping("1\nn\n", "--dry-run");
    EXPECT_EQ(Occurrences(dry.output, "\tpicked\t"), 2u) << dry.output;
    const ProgramRun after = RelinkTyping("q\n");
    EXPECT_EQ(Occurrences(after.output, "\tmoved\t"), 0u) << after.output;
}

// Without a terminal, with a display, the questions are list dialogs; a third old folder
// shows where a second cancel in a row ends them.
class RelinkFolderDialogTest : public RelinkFolderQuestionTest {
protected:
    void SetUp() override
    {
        RelinkFolderQuestionTest::SetUp();
        for (const char *copy : {"new/one/", "new/two/"})
            Tree().File(std::string(copy) + "Album 3/w.wav");
        std::ofstream(Tree().Path("list.m3u"), std::ios::app) << Tree().Path("old/Artist C/Album 3/w.wav") << '\n';
    }

    ProgramRun Relink(const std::string &whileAsked = "")
    {
        const std::string relinkAsTheShell = "KORVANE_TOOL_PID=$$ KORVANE_TEST_WHILE_ASKED=\"$1\" exec \"$0\" relink "
                                             "--search \"$2\" -v -o \"$3\" \"$4\"";
        return RunProgramAt("/bin/sh",
                            {"-c", relinkAsTheShell, KORVANE_TOOL_PATH, whileAsked, Tree().Path("new"),
                             Tree().Path("out.m3u"), Tree().Path("list.m3u")},
                            "");
    }
    std::string Title(const char *folder, bool afterACancel = false) const
    {
        return "korvane relink: where did " + Tree().Path(std::string("old/") + folder) + " go?" +
               (afterACancel ? " (cancel skips all the rest)" : "");
    }
};

TEST_F(RelinkFolderDialogTest, AChoiceServesTheFolderNoneAsksOnAndTwoCancelsInARowSkipTheRest)
{
    const ProgramRun cancelled = Relink();
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{Title("Artist A/Album 1"), Title("Artist B/Album 2", true)}));
    EXPECT_EQ(Occurrences(cancelled.errorOutput, "\tambiguous\t"), 4u) << cancelled.errorOutput;
    EXPECT_EQ(cancelled.exitCode, 1) << cancelled.errorOutput;

    // "None of these" is an answer, not a cancel: every folder is asked for.
    Pick("any", "None of these");
    const ProgramRun none = Relink();
    EXPECT_EQ(Dialogs().size(), 5u) << testing::PrintToString(Dialogs());
    EXPECT_EQ(Dialogs().back(), Title("Artist C/Album 3"));
    EXPECT_EQ(Occurrences(none.errorOutput, "\tambiguous\t"), 4u) << none.errorOutput;

    Pick("any", Tree().Path("new/two/Album 1/"));
    const ProgramRun chosen = Relink();
    EXPECT_EQ(Dialogs().size(), 8u) << testing::PrintToString(Dialogs());
    EXPECT_NE(chosen.errorOutput.find("\tpicked\t" + Tree().Path("old/Artist A/Album 1/y.wav") + "\t" +
                                      Tree().Path("new/two/Album 1/y.wav")),
              std::string::npos)
        << chosen.errorOutput;
    EXPECT_EQ(Occurrences(chosen.errorOutput, "\tambiguous\t"), 2u) << chosen.errorOutput;
    EXPECT_NE(Relinked().find(Tree().Path("new/two/Album 1/x.wav")), std::string::npos) << Relinked();
}

TEST_F(RelinkFolderDialogTest, TheRunsInterruptionEndsTheDialogAndAsksNoMore)
{
    // The command, run by the dialog ($PPID), waits until the tool has ended the dialog,
    // for half a minute at most.
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Relink("kill -INT \"$KORVANE_TOOL_PID\"; i=0; while kill -0 $PPID 2>/dev/null && "
                                  "[ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the dialog was not ended";
    EXPECT_EQ(run.exitCode, 130) << run.errorOutput;
    EXPECT_EQ(Dialogs(), std::vector<std::string>{Title("Artist A/Album 1")});
    EXPECT_EQ(Occurrences(run.errorOutput, "\tpicked\t"), 0u) << run.errorOutput;
}

} // namespace
