// A file put in place of a playlist by FileReplacement itself, on real files: what it
// refuses to replace and why, runs that replace one file at once, and the new files that
// killed runs left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/support/temp_tree.h"
#include "tools/host/host_system.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRead[] = "#EXTM3U\n/old/a.flac\n/old/b.flac\n";
constexpr char kRelinked[] = "#EXTM3U\n/new/a.flac\n/new/b.flac\n";

std::string ReadBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string &path, const std::string &bytes, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream(path, std::ios::binary | std::ios::out | mode) << bytes;
}

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(tree.Path("lists"));
        WriteBytes(Playlist(), kRead);
    }

    std::string Playlist() const { return tree.Path("lists/list.m3u"); }
    std::string Backup() const { return Playlist() + "~"; }

    // The names in the playlist's folder but its own: a new file left there, a backup.
    std::vector<std::string> OthersInItsFolder() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(tree.Path("lists")))
            if (entry.path().filename() != "list.m3u")
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempTree tree;
};

// Rewrites `path` in place with `bytes`, of its size, until its time has moved on from
// `read`'s: a rewrite within one tick of the file system's clock keeps the time, and
// only the time tells a rewrite that keeps the size.
void RewriteUntilTheTimeMoves(const std::string &path, const std::string &bytes, const FileState &read)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    do {
        std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
        const std::optional<FileState> now = StateOfFile(path);
        ASSERT_TRUE(now);
        if (now->modified != read.modified)
            return;
    } while (std::chrono::steady_clock::now() < until);
    FAIL() << "the file's time never moved";
}

TEST_F(FileReplacementTest, APlaylistChangedSinceItWasReadIsNotReplacedAndTheCallerIsToldWhy)
{
    const std::string saved = "#EXTM3U\n/old/a.flac\n/old/c.flac\n"; // kRead's size
    struct Change {
        const char *what;
        std::function<void(const std::string &path, const FileState &read)> make;
        std::string left; // the playlist afterwards
    };
    const Change changes[] = {
        {"its size",
         [](const std::string &path, const FileState &) { WriteBytes(path, "/old/c.flac\n", std::ios::app); },
         std::string(kRead) + "/old/c.flac\n"},
        {"its time",
         [](const std::string &path, const FileState &) { fs::last_write_time(path, fs::last_write_time(path) - 1h); },
         kRead},
        {"its content, as long as it was",
         [&saved](const std::string &path, const FileState &read) { RewriteUntilTheTimeMoves(path, saved, read); },
         saved},
        {"a new file saved in its place",
         [&saved](const std::string &path, const FileState &) {
             WriteBytes(path + ".saving", saved);
             fs::rename(path + ".saving", path);
         },
         saved},
    };
    const std::string backup = Backup();
    for (const bool beforeOpen : {true, false}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(change.what) + (beforeOpen ? ", before Open" : ", between Open and Commit"));
            WriteBytes(Playlist(), kRead);
            const std::optional<FileState> read = StateOfFile(Playlist());
            ASSERT_TRUE(read);
            std::string problem;
            {
                FileReplacement replacement;
                if (beforeOpen) {
                    change.make(Playlist(), *read);
                    EXPECT_FALSE(replacement.Open(Playlist(), {&backup, &*read}, problem));
                } else {
                    ASSERT_TRUE(replacement.Open(Playlist(), {&backup, &*read}, problem)) << problem;
                    ASSERT_TRUE(replacement.Write(kRelinked, problem)) << problem;
                    change.make(Playlist(), *read);
                    EXPECT_FALSE(replacement.Commit(problem));
                }
            }
            EXPECT_NE(problem.find("it changed since it was read"), std::string::npos) << problem;
            EXPECT_EQ(ReadBytes(Playlist()), change.left);
            EXPECT_TRUE(OthersInItsFolder().empty()) << "no backup is made and the new file is removed";
        }
    }
}

// The second of two replacements of one file waits for the first's turn, and then sees
// that the file it read is no longer there: it replaces nothing, so the first's result
// stands.
TEST_F(FileReplacementTest, TwoReplacementsOfOneFileTakeTurnsAndTheSecondRefusesTheFirstsResult)
{
    const std::optional<FileState> read = StateOfFile(Playlist());
    ASSERT_TRUE(read);
    std::atomic<bool> secondOpened = false;
    bool secondOpen = true;
    std::string secondProblem;
    std::thread second;
    {
        FileReplacement first;
        std::string problem;
        ASSERT_TRUE(first.Open(Playlist(), {nullptr, &*read}, problem)) << problem;
        second = std::thread([&] {
            FileReplacement replacement;
            secondOpen = replacement.Open(Playlist(), {nullptr, &*read}, secondProblem) &&
                         replacement.Write("#EXTM3U\n/second/a.flac\n", secondProblem) &&
                         replacement.Commit(secondProblem);
            secondOpened = true;
        });
        // However long the first takes, the second waits for it.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(secondOpened) << "the second did not wait for the first's turn";
        ASSERT_TRUE(first.Write(kRelinked, problem)) << problem;
        ASSERT_TRUE(first.Commit(problem)) << problem;
    }
    second.join();
    EXPECT_FALSE(secondOpen);
    EXPECT_NE(secondProblem.find("it changed since it was read"), std::string::npos) << secondProblem;
    EXPECT_EQ(ReadBytes(Playlist()), kRelinked);
    EXPECT_TRUE(OthersInItsFolder().empty());
}

// A new file that a run leaves beside the playlist is marked as that run's while it
// lives: on Linux by a lock that goes with the run, on Windows by the number of its
// process in the name.
class LiveRun {
public:
#ifdef _WIN32
    // A process that lives (suspended) until the test ends it: this test's program.
    LiveRun()
    {
        char program[MAX_PATH];
        GetModuleFileNameA(nullptr, program, MAX_PATH);
        std::string commandLine = std::string("\"") + program + "\" --gtest_list_tests";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                           &startup, &m_process)) {
            CloseHandle(m_process.hThread);
        }
    }
    ~LiveRun()
    {
        if (m_process.hProcess) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, INFINITE);
            CloseHandle(m_process.hProcess);
        }
    }
    bool Started() const { return m_process.hProcess != nullptr; }
    // The name of its new file beside `name`.
    std::string NewFileBeside(const std::string &name) const
    {
        return name + ".korvane-" + std::to_string(m_process.dwProcessId);
    }
    void Hold(const std::string &) {}

private:
    PROCESS_INFORMATION m_process{};
#else
    LiveRun() = default;
    ~LiveRun()
    {
        if (m_held >= 0)
            close(m_held);
    }
    bool Started() const { return true; }
    static std::string NewFileBeside(const std::string &name) { return "." + name + ".korvane-XyZ789"; }
    void Hold(const std::string &path)
    {
        m_held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_held, 0);
        ASSERT_EQ(flock(m_held, LOCK_EX), 0);
    }

private:
    int m_held = -1;
#endif
    LiveRun(const LiveRun &) = delete;
    LiveRun &operator=(const LiveRun &) = delete;
};

TEST_F(FileReplacementTest, AKilledRunsNewFileIsRemovedByTheNextReplacementAndALiveRunsIsNot)
{
    LiveRun live;
    ASSERT_TRUE(live.Started());
#ifdef _WIN32
    // No process has this number (every one is a multiple of four).
    const std::string killed = "list.m3u.korvane-4294967293";
    // A name that only begins like a new file's is nobody's.
    const std::string unlike = "list.m3u.korvane-12ab";
#else
    const std::string killed = ".list.m3u.korvane-AbC123";
    const std::string unlike = ".list.m3u.korvane-AbC1234";
#endif
    const std::string living = live.NewFileBeside("list.m3u");
    for (const std::string &name : {killed, living, unlike})
        WriteBytes(tree.Path("lists/" + name), kRead);
    live.Hold(tree.Path("lists/" + living));

    std::string problem;
    ASSERT_TRUE(ReplaceFileContent(Playlist(), kRelinked, {}, problem)) << problem;
    EXPECT_EQ(ReadBytes(Playlist()), kRelinked);
    std::vector<std::string> left = OthersInItsFolder();
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {living, unlike};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

TEST_F(FileReplacementTest, AReadOnlyFileOrAFolderIsNotReplaced)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &path)> make;
        const char *problem;
    };
    // The read-only file last: nothing removes it before the test's end.
    const Case cases[] = {
        {"a folder", [](const std::string &path) { fs::create_directory(path); }, "it is a folder"},
        {"a read-only file",
         [](const std::string &path) {
             WriteBytes(path, kRead);
#ifdef _WIN32
             SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
             chmod(path.c_str(), 0444);
#endif
         },
         "it is read-only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Playlist());
        c.make(Playlist());
        const std::string before = fs::is_directory(Playlist()) ? "" : ReadBytes(Playlist());
        const std::optional<FileState> read = StateOfFile(Playlist());
        const std::string backup = Backup();
        for (const FileState *expected : {static_cast<const FileState *>(nullptr), read ? &*read : nullptr}) {
            std::string problem;
            EXPECT_FALSE(ReplaceFileContent(Playlist(), kRelinked, {&backup, expected}, problem));
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(Playlist()), before);
        }
        EXPECT_TRUE(OthersInItsFolder().empty());
    }
#ifdef _WIN32
    SetFileAttributesA(Playlist().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// The system's null device, a pipe (a shell's /dev/fd/N leads to one) and the file that
// standard output writes to take the output as it stands: a new file renamed over the
// name would put a file where the device, the pipe or the link was.
TEST_F(FileReplacementTest, ADeviceOrAPipeOrTheStandardOutputTakesTheOutputWhereItIs)
{
#ifdef _WIN32
    std::string problem;
    EXPECT_TRUE(ReplaceFileContent("NUL", kRelinked, {}, problem)) << problem;
    EXPECT_TRUE(ReplaceFileContent("nul", kRelinked, {}, problem)) << problem;
#else
    std::string problem;
    EXPECT_TRUE(ReplaceFileContent("/dev/null", kRelinked, {}, problem)) << problem;
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null was replaced by a file";

    // A pipe, named directly and through a link: its reader, there before the writer
    // (as a shell's is), gets every byte. Put aside for a file, it would read none.
    const std::string pipe = tree.Path("lists/pipe"), link = tree.Path("lists/link");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, link);
    for (const std::string &target : {pipe, link}) {
        SCOPED_TRACE(target);
        const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(ReplaceFileContent(target, kRelinked, {}, problem)) << problem;
        std::string received(sizeof kRelinked, '\0');
        const ssize_t got = read(reader, received.data(), received.size());
        close(reader);
        EXPECT_EQ(received.substr(0, got > 0 ? static_cast<size_t>(got) : 0), kRelinked);
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));

    // /dev/stdout of a run whose output goes to a file is written on where the run's
    // output stands, and the link stays.
    const std::string output = tree.Path("output"), stdoutLink = tree.Path("stdout");
    fs::create_symlink("/proc/self/fd/1", stdoutLink);
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const int saved = dup(STDOUT_FILENO);
    std::fflush(stdout);
    dup2(file, STDOUT_FILENO);
    ASSERT_EQ(write(STDOUT_FILENO, "before\n", 7), 7);
    const bool written = ReplaceFileContent(stdoutLink, kRelinked, {}, problem);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    EXPECT_TRUE(written) << problem;
    EXPECT_EQ(ReadBytes(output), std::string("before\n") + kRelinked);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(stdoutLink)));
#endif
}

} // namespace
