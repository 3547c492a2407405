// The Linux file dialog with small shell scripts standing in for zenity and kdialog: real
// programs on PATH, real processes, real pipes, and a real (private) session bus.
#include "platform/classlib/file_dialog.h"
#include "platform/file_dialog_request.h"
#include "platform/posix/dialog/dialog_program_arguments.h"

#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/saved_environment.h"
#include "tests/support/test_child.h"
#include "tests/posix/dialog_session_bus.h"

namespace {

namespace fs = std::filesystem;

size_t OpenDescriptorCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

bool AnyChildLeft() { return waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD; }

// The arguments as `printf '%s\\0' "$@"` writes them.
std::string ZeroSeparated(const std::vector<std::string> &arguments)
{
    std::string joined;
    for (const std::string &argument : arguments) {
        joined += argument;
        joined += '\0';
    }
    return joined;
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory with a bin/ that is all of PATH, and the working directory inside it,
// for one test.
class DialogProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "korvane-dialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directory(Bin());
        fs::create_directory(Work());
        m_savedWorkingDirectory = fs::current_path();
        fs::current_path(Work());
        setenv("PATH", Bin().c_str(), 1);
        // The stand-ins draw nothing, but the dialog is only started where a display is named.
        setenv("DISPLAY", ":99", 1);
        unsetenv("WAYLAND_DISPLAY");
        // No session bus unless a test starts one, so that no portal of the machine's answers.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (m_root / "no-bus").string()).c_str(), 1);
        unsetenv("KORVANE_DIALOG");
    }

    void TearDown() override
    {
        fs::current_path(m_savedWorkingDirectory);
        fs::remove_all(m_root);
    }

    const fs::path &Root() const { return m_root; }
    fs::path Bin() const { return m_root / "bin"; }
    fs::path Work() const { return m_root / "work"; }

    // Writes an executable shell script `name` into `directory`. The script finds the
    // system's tools on a PATH of its own: the test's PATH holds only the stand-ins.
    static void WriteProgram(const fs::path &directory, const std::string &name, const std::string &body)
    {
        const fs::path program = directory / name;
        std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << '\n';
        fs::permissions(program, fs::perms::owner_all);
    }

    // Shows a dialog through the platform back end, checking that it leaves no descriptor
    // open and no child behind.
    FileDialogOutcome Show(const FileDialogRequest &request, std::string &picked)
    {
        const size_t descriptorsBefore = OpenDescriptorCount();
        const FileDialogOutcome outcome = ShowPlatformFileDialog(request, picked);
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor leaked";
        EXPECT_FALSE(AnyChildLeft()) << "a child was not waited for";
        return outcome;
    }

private:
    fs::path m_root;
    fs::path m_savedWorkingDirectory;
    SavedEnvironment m_savedEnvironment{"PATH", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                        "KORVANE_DIALOG"};
};

struct EndCase : NamedCase {
    const char *script;
    FileDialogOutcome outcome;
    const char *picked;
};

const EndCase kEndCases[] = {
    {"ConfirmedPrintsPathAndLineEnd", "printf '/media/new/intro.avi\\n'", FileDialogOutcome::Picked,
     "/media/new/intro.avi"},
    // What follows the first line cannot be told apart from the path.
    {"AnEmptySecondLine", "printf '/media/odd\\n\\n'", FileDialogOutcome::Failed, "unchanged"},
    {"TwoPaths", "printf '/media/a.avi\\n/media/b.avi\\n'", FileDialogOutcome::Failed, "unchanged"},
    {"PathWithoutLineEnd", "printf /media/intro.avi", FileDialogOutcome::Picked, "/media/intro.avi"},
    {"Cancelled", "exit 1", FileDialogOutcome::Cancelled, "unchanged"},
    {"ConfirmedWithoutPath", "exit 0", FileDialogOutcome::Failed, "unchanged"},
    {"TimedOut", "printf '/media/intro.avi\\n'; exit 5", FileDialogOutcome::Failed, "unchanged"},
    {"NoDisplay", "echo 'cannot open display' >&2; exit 255", FileDialogOutcome::Failed, "unchanged"},
    {"Crashed", "printf '/media/intro.avi\\n'; ulimit -c 0; kill -SEGV $$", FileDialogOutcome::Failed, "unchanged"},
};

class DialogProgramEndTest : public DialogProgramTest, public testing::WithParamInterface<EndCase> {};

TEST_P(DialogProgramEndTest, OnlyExitZeroWithAPathIsPicked)
{
    WriteProgram(Bin(), "zenity", GetParam().script);
    std::string picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, picked), GetParam().outcome);
    EXPECT_EQ(picked, GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Ends, DialogProgramEndTest, testing::ValuesIn(kEndCases), CaseName());

TEST_F(DialogProgramTest, OutputIsBoundedByTheLongestPath)
{
    // The longest path the system takes is picked whole; a program that prints without end
    // is stopped at the bound instead of filling the host's memory.
    const std::string longestPath = "/" + std::string(PATH_MAX - 2, 'p');
    std::ofstream(Root() / "long-path") << longestPath << '\n';
    WriteProgram(Bin(), "zenity", "exec cat \"" + (Root() / "long-path").string() + "\"");
    std::string picked;
    ASSERT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, longestPath);

    WriteProgram(Bin(), "zenity", "exec yes /media/intro.avi");
    picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Failed);
    EXPECT_EQ(picked, "unchanged");

    // A program that has printed past the bound and then stays, writing nothing more, is
    // not waited for: it is killed at once.
    const fs::path programPid = Root() / "program-pid";
    WriteProgram(Bin(), "zenity",
                 "echo $$ > \"" + programPid.string() + "\"; head -c " + std::to_string(8 * PATH_MAX) +
                     " /dev/zero; exec sleep 60");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
        << "the dialog waited for the program that printed too much";
    const pid_t program = static_cast<pid_t>(std::stol(ReadFile(programPid)));
    EXPECT_NE(kill(program, 0), 0) << "the program that printed too much was left running";
}

TEST_F(DialogProgramTest, EndsWhenTheProgramEndsThoughItsPipeStaysOpen)
{
    // A helper that the program leaves running (a desktop's daemons) may hold its standard
    // output open long after the dialog has closed; here for a minute.
    const fs::path helperPid = Root() / "helper-pid";
    WriteProgram(Bin(), "zenity",
                 "sleep 60 & echo $! > \"" + helperPid.string() + "\"; printf '/media/intro.avi\\n'; exit 0");

    std::string picked;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ShowPlatformFileDialog(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
        << "the dialog waited for the helper instead of the program";
    EXPECT_EQ(picked, "/media/intro.avi");

    kill(static_cast<pid_t>(std::stol(ReadFile(helperPid))), SIGTERM);
}

TEST_F(DialogProgramTest, NoDialogProgramFails)
{
    std::string picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Failed);
    EXPECT_EQ(picked, "unchanged");
}

TEST_F(DialogProgramTest, NoDisplayFailsWithoutStartingTheProgram)
{
    // zenity itself would answer a missing display with the exit code of a cancel.
    const fs::path started = Root() / "started";
    WriteProgram(Bin(), "zenity", "touch \"" + started.string() + "\"; exit 1");
    unsetenv("DISPLAY");

    std::string picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Failed);
    EXPECT_FALSE(fs::exists(started));

    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Cancelled);
    EXPECT_TRUE(fs::exists(started));
}

TEST_F(DialogProgramTest, HostTextsReachTheProgramAsTheyAreAndRunNothing)
{
    const fs::path received = Root() / "received";
    WriteProgram(Bin(), "zenity", "printf '%s\\0' \"$@\" > \"" + received.string() + "\"; printf '/media/x.avi\\n'");
    const fs::path marker = Root() / "marker";
    const std::string description =
        "\"; touch " + marker.string() + "; \" $(touch " + marker.string() + ") `touch " + marker.string() + "`";
    const std::string fileName = "'; touch " + marker.string() + "; '.avi";
    const std::string filter = "Video $(touch " + marker.string() + ")|*.avi;`touch " + marker.string() + "`||";

    CFileDialog dialog(TRUE, nullptr, fileName.c_str(), OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter.c_str(), nullptr);
    const std::string title = "Locate " + description + " [" + fileName + "]";
    dialog.m_ofn.lpstrTitle = title.c_str();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/media/x.avi");

    EXPECT_FALSE(fs::exists(marker)) << "a host text was run";
    EXPECT_EQ(ReadFile(received), ZeroSeparated({"--file-selection", "--title=" + title, "--filename=" + fileName,
                                                 "--file-filter=Video $(touch " + marker.string() +
                                                     ") | *.avi `touch?" + marker.string() + "`"}));
}

TEST_F(DialogProgramTest, ProgramGetsNoDescriptorOfTheCaller)
{
    // Told by the file it names, not by its number: the shell that runs the stand-in holds
    // descriptors of its own (dash its script at 10), which the test's may share a number
    // with, depending on how many its own caller left open.
    const fs::path heldOpen = Root() / "held-open";
    std::ofstream(heldOpen).put('\n');
    const int inherited = open(heldOpen.c_str(), O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(inherited, 0);
    WriteProgram(Bin(), "zenity",
                 "for fd in /proc/$$/fd/*; do [ \"$(readlink \"$fd\")\" = '" + heldOpen.string() +
                     "' ] && exit 7; done; read line && exit 8; "
                     "[ \"$(readlink /proc/$$/fd/2)\" = /dev/null ] || exit 9; printf '/media/x.avi\\n'");

    std::string picked;
    EXPECT_EQ(ShowPlatformFileDialog(FileDialogRequest{}, picked), FileDialogOutcome::Picked)
        << "exit 7: the descriptor was inherited; exit 8: standard input was not empty; exit 9: its warnings "
           "would reach the host's terminal";
    close(inherited);
}

TEST_F(DialogProgramTest, KdialogStandsInWhenZenityIsMissing)
{
    const fs::path received = Root() / "received";
    WriteProgram(Bin(), "kdialog", "printf '%s\\0' \"$@\" > \"" + received.string() + "\"; printf '/media/k.avi\\n'");
    FileDialogRequest request;
    request.title = "Locate Intro [intro.avi]";
    request.initialFileName = "intro.avi";

    std::string picked;
    ASSERT_EQ(Show(request, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/k.avi");
    EXPECT_EQ(ReadFile(received),
              ZeroSeparated({"--title", "Locate Intro [intro.avi]", "--getopenfilename", "--", "./intro.avi"}));

    WriteProgram(Bin(), "zenity", "printf '/media/z.avi\\n'");
    ASSERT_EQ(Show(request, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/z.avi") << "zenity goes first when both are there";
}

TEST_F(DialogProgramTest, ProgramsInTheWorkingDirectoryAreNotUsed)
{
    WriteProgram(Work(), "zenity", "printf '/from/working/directory\\n'");
    WriteProgram(Bin(), "kdialog", "printf '/from/path\\n'");
    setenv("PATH", (":.:" + Bin().string()).c_str(), 1);

    std::string picked;
    ASSERT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/from/path");
}

TEST_F(DialogProgramTest, ThePortalGoesFirstAndTheProgramsStandInWhenItIsMissing)
{
    WriteProgram(Bin(), "zenity", "printf '/media/z.avi\\n'");
    WriteProgram(Bin(), "kdialog", "printf '/media/k.avi\\n'");
    std::string picked;

    // No session bus at all (the fixture's address leads nowhere).
    ASSERT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/z.avi");

    // A session bus on which no portal answers.
    PrivateSessionBus bus(Root());
    ASSERT_TRUE(bus.Listening());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    picked.clear();
    EXPECT_EQ(ShowPlatformFileDialog(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/z.avi");

    fs::remove(Bin() / "zenity");
    EXPECT_EQ(ShowPlatformFileDialog(FileDialogRequest{}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/k.avi");
}

TEST_F(DialogProgramTest, TheChosenDialogIsTheOnlyOneTried)
{
    const fs::path started = Root() / "started";
    WriteProgram(Bin(), "zenity", "echo zenity >> \"" + started.string() + "\"; printf '/media/z.avi\\n'");
    WriteProgram(Bin(), "kdialog", "echo kdialog >> \"" + started.string() + "\"; printf '/media/k.avi\\n'");
    struct Case {
        const char *choice;
        FileDialogOutcome outcome;
        const char *picked;
    };
    const Case cases[] = {
        {"kdialog", FileDialogOutcome::Picked, "/media/k.avi"},
        {"zenity", FileDialogOutcome::Picked, "/media/z.avi"},
        // Without a bus the portal cannot be asked, and nothing else is.
        {"portal", FileDialogOutcome::Failed, "unchanged"},
        {"Zenity", FileDialogOutcome::Failed, "unchanged"},
    };
    for (const Case &c : cases) {
        setenv("KORVANE_DIALOG", c.choice, 1);
        fs::remove(started);
        std::string picked = "unchanged";
        EXPECT_EQ(Show(FileDialogRequest{}, picked), c.outcome) << c.choice;
        EXPECT_EQ(picked, c.picked) << c.choice;
        EXPECT_EQ(ReadFile(started), c.outcome == FileDialogOutcome::Picked ? std::string(c.choice) + "\n" : "")
            << c.choice;
    }

    setenv("KORVANE_DIALOG", "kdialog", 1);
    fs::remove(Bin() / "kdialog");
    std::string picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, picked), FileDialogOutcome::Failed) << "zenity stood in for kdialog";
}

bool ProcessGone(pid_t pid)
{
    // Once its parent is gone the program is reaped by another; a zombie counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return !(stat >> pidField >> name >> state) || state == "Z";
}

TEST_F(DialogProgramTest, TheDialogEndsWithItsHost)
{
    const fs::path programPid = Root() / "program-pid";
    WriteProgram(Bin(), "zenity",
                 "echo $$ > \"" + programPid.string() + ".new\"; mv \"" + programPid.string() + ".new\" \"" +
                     programPid.string() + "\"; exec sleep 60");
    TestChild host = TestChild::Fork([] {
        std::string picked;
        ShowPlatformFileDialog(FileDialogRequest{}, picked);
        return 0;
    });
    ASSERT_TRUE(host.Started());
    for (int tries = 0; tries < 200 && !fs::exists(programPid); ++tries) {
        usleep(50000);
    }
    ASSERT_TRUE(fs::exists(programPid)) << "the dialog program never started";
    const pid_t program = static_cast<pid_t>(std::stol(ReadFile(programPid)));

    EXPECT_TRUE(KilledBy(host.Kill(), SIGKILL));
    bool gone = false;
    for (int tries = 0; tries < 200 && !(gone = ProcessGone(program)); ++tries) {
        usleep(50000);
    }
    EXPECT_TRUE(gone) << "the dialog program outlived its host";
    if (!gone) {
        kill(program, SIGKILL);
    }
}

} // namespace
