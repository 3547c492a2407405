// The tool's exit statuses as a script tells them apart, through the real tool on real
// files: 0 done, 1 something left for the user, 2 wrong usage, 4 something not written or
// stored, whatever was left for the user besides.
#include <string>
#include <vector>

#include "store/location_layout.h"
#include "store/move_layout.h"
#include "tests/tool/support/tool_test.h"

namespace {

class ExitStatusTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // The store keeps the default category's locations and moved trees, and refuses
        // every other category's key: a run in another category cannot keep what it learned.
        RefuseNewSubkeys(std::string(kMovesKey));
        RefuseNewSubkeys(std::string(kLocationsKey));
        Tree().File("new/Album/a.wav");
    }
};

TEST_F(ExitStatusTest, EachStatusSaysWhatTheRunLeft)
{
    const std::string found = Tree().Path("old/Album/a.wav"), lost = Tree().Path("old/Lost/x.wav");
    const std::string search = Tree().Path("new"), out = Tree().Path("out.m3u");
    const std::string nowhere = Tree().Path("nowhere/out"); // in a folder that does not exist
    const std::string resolved = Tree().Path("resolved.m3u"), leftOver = Tree().Path("left-over.m3u");
    // A playlist of its own: what the user declares gone is remembered for the playlist.
    const std::string declined = Tree().Path("declined.m3u");
    WriteBytes(resolved, found + "\nhttp://radio.example/live\n");
    WriteBytes(leftOver, found + "\n" + lost + "\n");
    WriteBytes(declined, found + "\n" + lost + "\n");
    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        int status;
        const char *message;     // a part of standard error
        bool toFullDisk = false; // standard output is a disk with no room left (Linux)
    };
    const Case cases[] = {
        {"every entry resolved or remote", {"relink", "--no-dialog", "--search", search, "-o", out, resolved}, 0, ""},
        {"an entry that the user declared gone",
         {"relink", "--search", search, "-o", out, declined},
         0,
         "declared gone"},
        {"an entry missing", {"relink", "--no-dialog", "--search", search, "-o", out, leftOver}, 1, "1 missing"},
        {"a path missing", {"locate", "--no-dialog", lost}, 1, "1 missing"},
        {"wrong usage", {"relink", "--in-place", "-o", out, leftOver}, 2, "exclude each other"},
        // Each of these leaves x.wav missing too.
        {"an output that cannot be written",
         {"relink", "--no-dialog", "--search", search, "-o", nowhere, leftOver},
         4,
         "not written"},
        {"a report that cannot be written",
         {"relink", "--no-dialog", "--search", search, "-o", out, "--report", nowhere, leftOver},
         4,
         "the report"},
        {"locate's report that cannot be written",
         {"locate", "--no-dialog", "--report", nowhere, lost},
         4,
         "the report"},
        {"moved trees that cannot be stored",
         {"relink", "--no-dialog", "--category", "Refused", "--search", search, "-o", out, leftOver},
         4,
         "could not all be remembered"},
        {"locate's moved trees that cannot be stored",
         {"locate", "--no-dialog", "--category", "Refused", "--search", search, found, lost},
         4,
         "could not all be remembered"},
        {"a location that cannot be stored", {"add-location", "--category", "Refused", search}, 4, "is not remembered"},
        {"relink's output on a full disk",
         {"relink", "--no-dialog", "--search", search, resolved},
         4,
         "standard output",
         true},
        {"locate's output on a full disk", {"locate", "--no-dialog", found}, 4, "standard output", true},
        {"add-location's output on a full disk", {"add-location", search}, 4, "standard output", true},
    };
    for (const Case &c : cases) {
        if (c.toFullDisk && kWindows)
            continue; // no device stands for a full disk there
        ProgramRun run;
        if (c.toFullDisk) {
            std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" >/dev/full", KORVANE_TOOL_PATH};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            run = RunProgramAt("/bin/sh", arguments, "");
        } else {
            run = Run(c.arguments);
        }
        EXPECT_EQ(run.exitCode, c.status) << c.what << "\n" << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << c.what << "\n" << run.errorOutput;
    }
}

} // namespace
