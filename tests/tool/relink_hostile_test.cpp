// `korvane relink` against what another user can plant: names that would change a
// playlist's lines or drive the terminal, escapes and ".." that would name another file,
// and links, second runs and other programs' writes around the file it replaces.
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

// Whether `text` holds a control character but the line ends and tabs that separate a
// report's lines and fields.
bool HasRawControl(const std::string &text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == '\x7F')
            return true;
    return false;
}

class RelinkHostileTest : public ToolTest {
protected:
    // A file URI of `path`, as players write them.
    static std::string Uri(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return (path.front() == '/' ? "file://" : "file:///") + path;
    }

    std::string Report() const { return ReadBytes(Tree().Path("report")); }

    ProgramRun Relink(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"relink", "--no-dialog", "--report", Tree().Path("report")});
        return Run(arguments);
    }
};

enum class Format { M3u, Pls, Xspf };

std::string PlaylistOf(Format format, const std::string &location)
{
    switch (format) {
    case Format::M3u: return "#EXTM3U\n#EXTINF:1,Song\n" + location + "\n";
    case Format::Pls: return "[playlist]\nFile1=" + location + "\nTitle1=Song\nNumberOfEntries=1\n";
    case Format::Xspf:
        return "<?xml version=\"1.0\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
               "<track><location>" +
               location + "</location></track>\n</trackList></playlist>\n";
    }
    return {};
}

TEST_F(RelinkHostileTest, ANameThatWouldChangeTheListsLinesIsNotWrittenButEscapedWhereTheFormatCan)
{
    if (kWindows)
        GTEST_SKIP() << "a Windows name holds no control character";
    struct Name {
        std::string folder, quoted; // as the report quotes the new path's folder
    };
    const Name names[] = {
        {"Evil\n#EXTINF:1,injected\n/etc/passwd\nx", "Evil\\n#EXTINF:1,injected\\n/etc/passwd\\nx"},
        {"Carriage\rreturn", "Carriage\\rreturn"},
        {"Red \x1b[31mtext", "Red \\033[31mtext"},
        {"Tab\tbed", "Tab\\tbed"},
    };
    struct Written {
        Format format;
        const char *extension;
        bool carried; // the XSPF's URI escapes the name; M3U and PLS keep the entry
    };
    const Written formats[] = {{Format::M3u, "m3u", false}, {Format::Pls, "pls", false}, {Format::Xspf, "xspf", true}};
    for (const Name &name : names) {
        Tree().File("new/" + name.folder + "/x.wav");
        for (const Written &format : formats) {
            const std::string playlist = Tree().Path(std::string("lists/list.") + format.extension);
            const std::string out = Tree().Path(std::string("lists/out.") + format.extension);
            const std::string old = Tree().Path("old/x.wav");
            const std::string original = PlaylistOf(format.format, format.format == Format::Xspf ? Uri(old) : old);
            WriteBytes(playlist, original);
            const ProgramRun run = Relink({"--search", Tree().Path("new"), "-o", out, playlist});
            const std::string where = name.quoted + " in " + format.extension;
            EXPECT_FALSE(HasRawControl(run.errorOutput)) << where;
            EXPECT_FALSE(HasRawControl(Report())) << where;
            ASSERT_EQ(Lines(Report()).size(), 1u) << Report();
            if (format.carried) {
                EXPECT_EQ(run.exitCode, 0) << where << run.errorOutput;
                // Read back, the escaped entry names the file, and is the list's only one.
                const ProgramRun again = Relink({out});
                EXPECT_EQ(again.exitCode, 0) << where << again.errorOutput;
                EXPECT_NE(Report().find("\tvalid\t"), std::string::npos) << Report();
                EXPECT_EQ(Lines(Report()).size(), 1u) << Report();
            } else {
                EXPECT_EQ(run.exitCode, 1) << where;
                EXPECT_NE(Report().find(name.quoted), std::string::npos) << Report();
                EXPECT_NE(run.errorOutput.find("the entry is kept as it was"), std::string::npos) << run.errorOutput;
                EXPECT_NE(Report().find("\tmissing\t"), std::string::npos) << Report();
                EXPECT_EQ(ReadBytes(out), original) << where;
            }
        }
        fs::remove_all(Tree().Path("new"));
    }
}

TEST_F(RelinkHostileTest, EscapesAndClimbsNameOnlyTheFileTheirComponentsName)
{
    Tree().File("new/Album/x.wav");
    Tree().File("new/Other/z.wav");
    Tree().File("secret.txt");
    const std::string album = Tree().Path("old/Album");
    struct Case {
        const char *what;
        Format format;
        std::string entry;
        const char *outcome;
        std::string written; // empty: the entry stays as it was
        const char *message; // on standard error, or nothing
    };
    const Case cases[] = {
        {"a file URI's %00", Format::M3u, Uri(Tree().Path("new/Album/x.wav")) + "%00.txt", "missing", "",
         "stands for a NUL"},
        {"a relative reference's %00", Format::Xspf, "../new/Album/x.wav%00", "missing", "", "stands for a NUL"},
        {"an entry's escape sequence", Format::M3u, "../old/\x1b[2Jx.wav", "missing", "", ""},
        // The moved tree old/Album -> new/Album reaches no file outside it: the ".." are
        // taken first, and what they name is there (and then named without them) ...
        {"a climb out of a moved tree", Format::M3u, album + "/../../secret.txt", "valid", Tree().Path("secret.txt"),
         ""},
        // ... or is relinked as itself.
        {"a climb within it", Format::M3u, album + "/../Other/z.wav", "found", Tree().Path("new/Other/z.wav"), ""},
        {"a URI's climb", Format::Xspf, Uri(album) + "/../../secret.txt", "valid", Uri(Tree().Path("secret.txt")), ""},
    };
    for (const Case &c : cases) {
        const std::string playlist = Tree().Path(c.format == Format::Xspf ? "lists/list.xspf" : "lists/list.m3u");
        const std::string out = playlist + ".out";
        const std::string original = PlaylistOf(c.format, c.entry);
        WriteBytes(playlist, original);
        const ProgramRun run = Relink({"--search", Tree().Path("new"), "-o", out, playlist});
        EXPECT_FALSE(HasRawControl(run.errorOutput)) << c.what;
        EXPECT_FALSE(HasRawControl(Report())) << c.what;
        EXPECT_NE(Report().find(std::string("\t") + c.outcome + "\t"), std::string::npos) << c.what << Report();
        EXPECT_EQ(ReadBytes(out), c.written.empty() ? original : PlaylistOf(c.format, c.written)) << c.what;
        if (*c.message) {
            EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
        }
    }
}

class ReplacedFileTest : public RelinkHostileTest {
protected:
    void SetUp() override
    {
        RelinkHostileTest::SetUp();
        Tree().File("new/x.wav");
        WriteBytes(Playlist(), kOriginal);
    }
    std::string Playlist() const { return Tree().Path("lists/list.m3u"); }
    std::string Relinked() const
    {
        return "#EXTM3U\n" + Tree().Path("new/x.wav") + "\n" + Tree().Path("old/gone.wav") + "\n";
    }

    std::string kOriginal = "#EXTM3U\n" + Tree().Path("old/x.wav") + "\n" + Tree().Path("old/gone.wav") + "\n";
};

TEST_F(ReplacedFileTest, APlaylistNamedTwiceInPlaceIsRefusedBeforeAnythingIsWritten)
{
    std::vector<std::string> twice = {Tree().Path("lists/../lists/list.m3u")};
    if (!kWindows) {
        fs::create_symlink("list.m3u", Tree().Path("lists/link.m3u"));
        twice.push_back(Tree().Path("lists/link.m3u"));
    }
    for (const std::string &again : twice) {
        const ProgramRun run = Relink({"--search", Tree().Path("new"), "--in-place", Playlist(), again});
        EXPECT_EQ(run.exitCode, 2) << again;
        EXPECT_NE(run.errorOutput.find("are one playlist"), std::string::npos) << run.errorOutput;
        EXPECT_EQ(ReadBytes(Playlist()), kOriginal);
        EXPECT_FALSE(fs::exists(Playlist() + "~"));
    }
}

TEST_F(ReplacedFileTest, APlaylistWrittenWhileTheRunAsksIsNotReplacedAndTheBackupIsTheOriginal)
{
    if (kWindows)
        GTEST_SKIP() << "the dialog's stand-in runs a command on Linux only";
    const std::string tool = KORVANE_TOOL_PATH;
    const std::string saved = "#EXTM3U\n#EXTINF:1,Saved by a player\n" + Tree().Path("old/x.wav") + "\n";
    struct Case {
        const char *what;
        std::string meanwhile;        // a shell command, run while the dialog for gone.wav is open
        std::string playlist, backup; // afterwards; an empty backup: none
    };
    const Case cases[] = {
        {"a second run",
         "'" + tool + "' relink --no-dialog --search '" + Tree().Path("new") + "' --in-place '" + Playlist() + "'",
         Relinked(), kOriginal},
        {"a player's save in place", "printf '" + saved + "' >'" + Playlist() + "'", saved, ""},
        {"a player's save as a new file",
         "printf '" + saved + "' >'" + Playlist() + ".new' && mv '" + Playlist() + ".new' '" + Playlist() + "'", saved,
         ""},
    };
    for (const Case &c : cases) {
        WriteBytes(Playlist(), kOriginal);
        fs::remove(Playlist() + "~");
        // Each case's run asks for gone.wav again, which the case before declared gone.
        const ProgramRun run = RunProgramAt(
            "/bin/sh",
            {"-c", "KORVANE_TEST_WHILE_ASKED=\"$1\" exec \"$0\" relink --ask-again --search \"$2\" --in-place \"$3\"",
             tool, c.meanwhile, Tree().Path("new"), Playlist()},
            "");
        EXPECT_EQ(run.exitCode, 4) << c.what;
        EXPECT_NE(run.errorOutput.find("not written: it changed since it was read"), std::string::npos)
            << c.what << run.errorOutput;
        EXPECT_EQ(ReadBytes(Playlist()), c.playlist) << c.what;
        if (c.backup.empty()) {
            EXPECT_FALSE(fs::exists(Playlist() + "~")) << c.what;
        } else {
            EXPECT_EQ(ReadBytes(Playlist() + "~"), c.backup) << c.what;
        }
    }
}

// A user that owns nothing of the test's.
constexpr unsigned kNobody = 65534;

#ifndef _WIN32

TEST_F(ReplacedFileTest, InPlaceKeepsTheOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    ASSERT_EQ(chown(Playlist().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(Playlist().c_str(), 0640), 0);
    const ProgramRun run = Relink({"--search", Tree().Path("new"), "--in-place", Playlist()});
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput; // gone.wav is missing
    EXPECT_EQ(ReadBytes(Playlist()), Relinked());
    struct stat status;
    ASSERT_EQ(stat(Playlist().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(Playlist() + "~"), kOriginal);
}

#endif

// A killed run's new file beside the playlist, and one that a live run still writes: the
// next run removes the first and leaves the second. A run marks its new file as its own
// while it lives: on Linux with a lock that goes with the run, on Windows by its process's
// number in the name and the file kept open.
TEST_F(ReplacedFileTest, AKilledRunsNewFileIsRemovedByTheNextRunAndALiveRunsIsNot)
{
#ifdef _WIN32
    // No process has this number (every one is a multiple of four); this test's own runs.
    const std::string stale = Tree().Path("lists/list.m3u.korvane-4294967293");
    const std::string live = Tree().Path("lists/list.m3u.korvane-" + std::to_string(GetCurrentProcessId()));
    WriteBytes(stale, kOriginal);
    WriteBytes(live, kOriginal);
    const HANDLE held = CreateFileA(live.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
    const std::string stale = Tree().Path("lists/.list.m3u.korvane-AbC123");
    const std::string live = Tree().Path("lists/.list.m3u.korvane-XyZ789");
    WriteBytes(stale, kOriginal);
    WriteBytes(live, kOriginal);
    const int held = open(live.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
#endif
    const ProgramRun run = Relink({"--search", Tree().Path("new"), "--in-place", Playlist()});
#ifdef _WIN32
    CloseHandle(held);
#else
    close(held);
#endif
    EXPECT_EQ(ReadBytes(Playlist()), Relinked()) << run.errorOutput;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
}

// Whether `path` is a symbolic link (on Windows, any reparse point).
bool IsLink(const std::string &path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    return fs::is_symlink(path);
#endif
}

// The output and the report are the names given: a link planted there is replaced, the
// file it leads to left as it was; on Linux another user's link in a shared folder where
// only a name's owner may replace it is refused.
TEST_F(ReplacedFileTest, AnOutputOrReportLinkIsReplacedNotWrittenThroughAndAnotherUsersInASharedFolderIsRefused)
{
    const std::string shared = Tree().Path("shared"), notes = Tree().Path("victim/notes.txt");
    fs::create_directories(shared);
#ifndef _WIN32
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const uid_t self = geteuid();
#else
    const unsigned self = 0;
#endif
    struct Case {
        const char *what, *option;
        unsigned owner;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        // gone.wav is missing either way.
        {"one's own output link", "-o", self, 1, ""},
        {"one's own report link", "--report", self, 1, ""},
        {"another user's output link", "-o", kNobody, 4, "a symbolic link of another user's"},
        {"another user's report link", "--report", kNobody, 4, "a symbolic link of another user's"},
    };
    for (const Case &c : cases) {
        if (c.owner != self && (kWindows || self != 0))
            continue; // only root makes a link another user's; Windows has no folder that refuses one
        WriteBytes(notes, "private\n");
        const std::string link = shared + "/" + c.option + ".out";
        fs::remove(link);
#ifdef _WIN32
        // Wine answers that it made the link and makes none.
        if (!CreateSymbolicLinkA(link.c_str(), notes.c_str(), 0) || !IsLink(link))
            GTEST_SKIP() << "no symbolic link can be made here";
#else
        fs::create_symlink(notes, link);
        ASSERT_EQ(lchown(link.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
#endif
        const std::string elsewhere = Tree().Path(std::string("elsewhere") + c.option);
        const bool output = std::string_view(c.option) == "-o";
        const ProgramRun run = Run({"relink", "--no-dialog", "--search", Tree().Path("new"), "-o",
                                    output ? link : elsewhere, "--report", output ? elsewhere : link, Playlist()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << run.errorOutput;
        EXPECT_EQ(ReadBytes(notes), "private\n") << c.what;
        if (*c.message) {
            EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
            EXPECT_TRUE(IsLink(link)) << c.what;
        } else {
            EXPECT_FALSE(IsLink(link)) << c.what;
            EXPECT_NE(ReadBytes(link).find(Tree().Path(output ? "new/x.wav" : "old/x.wav")), std::string::npos)
                << c.what;
        }
    }
}

} // namespace
