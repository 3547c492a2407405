// A relink run that is interrupted keeps what it settled, and a dry run keeps nothing.
#include <filesystem>
#include <set>

#ifndef _WIN32
#include <cstdlib>
#include <sqlite3.h>
#endif

#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

class RelinkInterruptedTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // a.wav is found in the searched folder, which teaches where old/ went; b.wav and
        // c.wav are elsewhere, where only the user could tell.
        Tree().File("new/One/a.wav");
        Tree().File("elsewhere/b.wav");
        WriteBytes(Playlist(), Original());
    }
    std::string Playlist() const { return Tree().Path("list.m3u"); }
    std::string Original() const
    {
        return Tree().Path("old/One/a.wav") + "\n" + Tree().Path("old/Two/b.wav") + "\n" +
               Tree().Path("old/Three/c.wav") + "\n";
    }
    // The remembered moves and locations, as the user reads them; on Linux every row of
    // the registry's database besides, the entries declared gone among them.
    std::string Remembered()
    {
        std::string remembered = Run({"list"}).output;
#ifndef _WIN32
        sqlite3 *database = nullptr;
        const std::string path = std::string(std::getenv("XDG_CONFIG_HOME")) + "/korvane/registry.sqlite3";
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto addRow = [](void *text, int columns, char **values, char **) {
            for (int i = 0; i < columns; ++i)
                static_cast<std::string *>(text)->append(values[i] ? values[i] : "NULL").append("|");
            static_cast<std::string *>(text)->append("\n");
            return 0;
        };
        std::string tables;
        sqlite3_exec(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", addRow, &tables,
                     nullptr);
        for (size_t start = 0, end; (end = tables.find("|\n", start)) != std::string::npos; start = end + 2) {
            const std::string select = "SELECT * FROM \"" + tables.substr(start, end - start) + "\"";
            EXPECT_EQ(sqlite3_exec(database, select.c_str(), addRow, &remembered, nullptr), SQLITE_OK) << select;
        }
        sqlite3_close(database);
#endif
        return remembered;
    }
    // What relink reported, but the time that its summary says it took.
    static std::set<std::string> Names(const std::string &folder)
    {
        std::set<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static std::string WithoutTime(const std::string &report)
    {
        const size_t time = report.rfind(" (");
        return report.substr(0, time);
    }
};

TEST_F(RelinkInterruptedTest, ASignalAtADialogKeepsWhatWasSettledAndDeclaresNothingGone)
{
    if (kWindows)
        GTEST_SKIP() << "the dialog's stand-in runs a command on Linux only";
    for (const char *signal : {"INT", "TERM", "HUP"}) {
        WriteBytes(Playlist(), Original());
        fs::remove(Playlist() + "~");
        std::ofstream(Tree().Path("dialogs")).close();
        // The tool is the shell that exec makes it, so the shell's $$ is its pid. The
        // command, run by the dialog ($PPID), waits until the tool has ended the dialog.
        const std::string whileAsked = std::string("kill -") + signal +
                                       " \"$KORVANE_TOOL_PID\"; i=0; while kill -0 $PPID 2>/dev/null && "
                                       "[ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done";
        const std::string relinkAsTheShell = "KORVANE_TOOL_PID=$$ KORVANE_TEST_WHILE_ASKED=\"$1\" exec \"$0\" relink "
                                             "--search \"$2\" --in-place --category \"$4\" \"$3\"";
        const ProgramRun run = RunProgramAt("/bin/sh",
                                            {"-c", relinkAsTheShell, KORVANE_TOOL_PATH, whileAsked, Tree().Path("new"),
                                             Playlist(), std::string("case ") + signal},
                                            "");
        EXPECT_EQ(run.exitCode, 130) << signal << run.errorOutput;
        EXPECT_EQ(ReadBytes(Playlist()), Tree().Path("new/One/a.wav") + "\n" + Tree().Path("old/Two/b.wav") + "\n" +
                                             Tree().Path("old/Three/c.wav") + "\n")
            << signal;
        EXPECT_EQ(ReadBytes(Playlist() + "~"), Original()) << signal;
        EXPECT_NE(run.errorOutput.find("interrupted at " + Playlist() + ":2 (entry 2 of 3)"), std::string::npos)
            << signal << run.errorOutput;
        EXPECT_EQ(Dialogs().size(), 1U) << signal << "no dialog after the interruption";
        EXPECT_NE(Remembered().find(Tree().Path("old") + kSeparator + " -> " + Tree().Path("new") + kSeparator),
                  std::string::npos)
            << signal << Remembered();
    }
    // The interrupted dialog declined nothing: the next run asks for b.wav again.
    Pick("b.wav", Tree().Path("elsewhere/b.wav"));
    const ProgramRun again =
        Run({"relink", "--max-dialogs", "1", "--category", "case INT", "-o", Tree().Path("out.m3u"), Playlist()});
    EXPECT_EQ(again.exitCode, 1) << again.errorOutput; // c.wav is still missing
    EXPECT_EQ(ReadBytes(Tree().Path("out.m3u")), Tree().Path("new/One/a.wav") + "\n" + Tree().Path("elsewhere/b.wav") +
                                                     "\n" + Tree().Path("old/Three/c.wav") + "\n");
}

TEST_F(RelinkInterruptedTest, ADryRunWritesAndTeachesNothingAndReportsWhatTheRunWould)
{
    // An earlier run declared a.wav and c.wav gone, which a run that asks again forgets.
    Pick("b.wav", Tree().Path("elsewhere/b.wav"));
    const ProgramRun declaring = Run({"relink", "--no-follow-moves", "-o", Tree().Path("declaring.m3u"), Playlist()});
    ASSERT_NE(declaring.errorOutput.find("2 declared gone"), std::string::npos) << declaring.errorOutput;
    fs::remove(Tree().Path("declaring.m3u"));

    const std::vector<std::string> relink = {"relink",     "--search",    Tree().Path("new"), "--no-dialog",
                                             "--in-place", "--ask-again", Playlist()};
    const std::string before = Remembered();
    const std::set<std::string> namesBefore = Names(Tree().Path(""));
    std::vector<std::string> dryRun = relink;
    dryRun.push_back("--dry-run");
    const ProgramRun dry = Run(dryRun);
    EXPECT_EQ(dry.exitCode, 1) << dry.errorOutput;
    EXPECT_NE(dry.errorOutput.find("; dry run: nothing written"), std::string::npos) << dry.errorOutput;
    EXPECT_EQ(ReadBytes(Playlist()), Original());
    EXPECT_EQ(Remembered(), before);
    // No backup, no new file beside the playlist: the folder holds what it held.
    EXPECT_EQ(Names(Tree().Path("")), namesBefore);

    const ProgramRun real = Run(relink);
    EXPECT_EQ(real.exitCode, 1) << real.errorOutput;
    EXPECT_EQ(WithoutTime(dry.errorOutput), WithoutTime(real.errorOutput));
    EXPECT_NE(ReadBytes(Playlist()), Original());
    EXPECT_NE(Remembered(), before);
}

} // namespace
