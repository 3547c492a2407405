// The tool over a registry database that cannot serve, or that another program keeps: each
// command says which file and why in one line and exits with status 4, and a file that is not
// ours is left as it was.
// Linux only: the database is ours to break.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "tests/support/foreign_update.h"
#include "tests/support/registry_keys.h"
#include "tests/tool/support/tool_test.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void MakeDatabase(const fs::path &path, const char *sql)
{
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

class BrokenStoreTest : public ToolTest {
public:
    fs::path Directory() const { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "korvane"; }
    fs::path Database() const { return Directory() / "registry.sqlite3"; }

    // The tool as a user without the administrator's way past file modes runs it.
    ProgramRun RunAsUser(const std::vector<std::string> &arguments)
    {
        if (geteuid() != 0)
            return Run(arguments);
        std::vector<std::string> wrapped{"--bounding-set", "-dac_override,-dac_read_search", "--", KORVANE_TOOL_PATH};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        return RunProgramAt("/usr/bin/setpriv", wrapped, "");
    }

    // The tool run where the database's folder is a read-only mount: a bind mount of it in a
    // mount namespace of the run's own, which only the administrator can make.
    ProgramRun RunOnReadOnlyMount(const std::vector<std::string> &arguments)
    {
        const std::string mountReadOnly =
            "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"";
        std::vector<std::string> wrapped{
            "-m", "--", "/bin/sh", "-c", mountReadOnly, Directory().string(), KORVANE_TOOL_PATH};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        return RunProgramAt("/usr/bin/unshare", wrapped, "");
    }

    std::string Remember(const std::string &relative)
    {
        fs::create_directories(Tree().Path(relative));
        const ProgramRun run = RunAsUser({"add-location", Tree().Path(relative)});
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        return Tree().Path(relative) + "/";
    }
};

TEST_F(BrokenStoreTest, EachCommandNamesTheDatabaseAndTheCause)
{
    const struct {
        const char *what;
        std::function<void(BrokenStoreTest &)> breakIt;
        const char *cause;
        bool untouched; // the file is not ours, and stays as it was
    } cases[] = {
        {"garbage", [](BrokenStoreTest &t) { std::ofstream(t.Database()) << std::string(4096, 'x'); },
         "not a registry database of this program", true},
        {"a truncated database",
         [](BrokenStoreTest &t) {
             t.Remember("stored");
             fs::resize_file(t.Database(), 100);
         },
         "not a registry database of this program", false},
        {"a directory", [](BrokenStoreTest &t) { fs::create_directories(t.Database()); },
         "not a registry database of this program", false},
        {"another version", [](BrokenStoreTest &t) { MakeDatabase(t.Database(), "PRAGMA user_version = 7"); },
         "not a registry database of this program", true},
        {"another program's",
         [](BrokenStoreTest &t) {
             MakeDatabase(t.Database(), "CREATE TABLE theirs (x); INSERT INTO theirs VALUES (1)");
         },
         "not a registry database of this program", true},
        {"a directory of another user",
         [](BrokenStoreTest &t) {
             fs::create_directories(t.Directory());
             ASSERT_EQ(chown(t.Directory().c_str(), 65534, 65534), 0);
             fs::permissions(t.Directory(), fs::perms::all);
         },
         "not safe", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        fs::remove_all(Directory());
        if (std::string(row.what) == "a directory of another user" && geteuid() != 0)
            continue; // only the administrator can give a directory to another user
        fs::create_directories(Directory());
        fs::permissions(Directory(), fs::perms::owner_all);
        row.breakIt(*this);
        const std::string before = fs::is_regular_file(Database()) ? Contents(Database()) : "";
        fs::create_directories(Tree().Path("media"));
        for (const std::vector<std::string> &command : {std::vector<std::string>{"list"},
                                                        {"prune"},
                                                        {"add-location", Tree().Path("media")},
                                                        {"forget", Tree().Path("old")},
                                                        {"locate", "--no-dialog", Tree().Path("old/clip.wav")}}) {
            SCOPED_TRACE(command.front());
            const ProgramRun run = Run(command);
            EXPECT_EQ(run.exitCode, 4);
            EXPECT_NE(run.errorOutput.find(Database().string() + ": "), std::string::npos) << run.errorOutput;
            EXPECT_NE(run.errorOutput.find(row.cause), std::string::npos) << run.errorOutput;
            EXPECT_EQ(run.errorOutput.find("busy"), std::string::npos) << run.errorOutput;
        }
        if (row.untouched) {
            EXPECT_EQ(Contents(Database()), before);
            EXPECT_FALSE(fs::exists(Database().string() + "-wal"));
        }
    }
}

TEST_F(BrokenStoreTest, AReadOnlyDatabaseIsReadAndRefusesChangesSayingSo)
{
    const struct {
        const char *what;
        std::function<void(BrokenStoreTest &)> makeReadOnly;
        bool mounted = false; // the folder is a read-only mount, for the runs alone
    } cases[] = {
        {"a read-only file", [](BrokenStoreTest &t) { fs::permissions(t.Database(), fs::perms::owner_read); }},
        {"an unwritable shared-memory file",
         [](BrokenStoreTest &t) {
             const fs::path sharedMemory = t.Database().string() + "-shm";
             std::ofstream{sharedMemory};
             fs::permissions(sharedMemory, fs::perms::owner_read);
         }},
        // Neither the shared memory file nor a journal can be made beside the database.
        {"a read-only folder",
         [](BrokenStoreTest &t) {
             fs::permissions(t.Database(), fs::perms::owner_read);
             fs::permissions(t.Directory(), fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"a read-only file system", [](BrokenStoreTest &) {}, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        if (row.mounted && (geteuid() != 0 || RunProgramAt("/usr/bin/unshare", {"-m", "true"}, "").exitCode != 0))
            continue; // no mount namespace to be had here
        const auto run = [&](const std::vector<std::string> &command) {
            return row.mounted ? RunOnReadOnlyMount(command) : RunAsUser(command);
        };
        fs::remove_all(Directory());
        const std::string stored = Remember("stored");
        // A tree remembered as moved to a place that is gone since, as a run leaves it.
        const std::string from = Tree().Path("old") + "/", to = Tree().Path("gone") + "/";
        {
            ScopedKey moves = CreateKey(HKEY_CURRENT_USER, "Software\\Brevant\\Shared Tools\\Korvane\\Moves");
            ASSERT_EQ(SetValue(moves.Get(), from.c_str(), REG_SZ, std::string_view(to.c_str(), to.size() + 1)),
                      ERROR_SUCCESS);
        }
        RegistryDatabaseTestHelper::CloseDatabase(); // the tool's runs alone have it open
        fs::create_directories(Tree().Path("new"));

        for (const std::vector<std::string> &command :
             {std::vector<std::string>{"add-location", Tree().Path("new")}, {"forget", from}, {"prune"}}) {
            SCOPED_TRACE(command.front());
            // Made so for each run: the last connection to close takes a shared-memory file with it.
            row.makeReadOnly(*this);
            const ProgramRun changed = run(command);
            EXPECT_EQ(changed.exitCode, 4);
            EXPECT_NE(changed.errorOutput.find(Database().string() + ": it may be read but not written"),
                      std::string::npos)
                << changed.errorOutput;
        }
        const ProgramRun list = run({"list"});
        EXPECT_EQ(list.exitCode, 0) << list.errorOutput;
        EXPECT_EQ(list.output, "(default)\n  " + stored + "\n(default): moved trees\n  " + from + " -> " + to +
                                   "\t(no longer exists)\n");
        // The component searches what it loaded (an answer by the name alone is uncertain).
        Tree().File("stored/clip.wav");
        const std::string gone = Tree().Path("elsewhere/clip.wav");
        const ProgramRun located = run({"locate", "--no-dialog", gone});
        EXPECT_EQ(located.output, gone + "\tuncertain\n") << located.errorOutput;
        EXPECT_NE(located.errorOutput.find(gone + "\tuncertain\t" + stored + "clip.wav\n"), std::string::npos)
            << located.errorOutput;
        fs::permissions(Directory(), fs::perms::owner_all);
    }
}

// The component tells its host nothing of its save: add-location finds out from the store.
TEST_F(BrokenStoreTest, AnAdditionThatAnotherProgramKeepsOutIsReportedAndNotStored)
{
    const std::string theirs = Tree().Path("theirs") + "/";
    fs::create_directories(theirs);
    ForeignUpdate other("", {theirs});
    ASSERT_TRUE(other.Holding());
    fs::create_directories(Tree().Path("media"));
    const ProgramRun added = Run({"add-location", Tree().Path("media")});
    EXPECT_EQ(added.exitCode, 4);
    EXPECT_EQ(added.output, "");
    EXPECT_NE(added.errorOutput.find("is not remembered: " + Database().string() + ": another program kept it busy"),
              std::string::npos)
        << added.errorOutput;
    ASSERT_TRUE(other.Finish());
    // The component kept its addition for the next host that loads the store, and the
    // listing says so.
    EXPECT_EQ(Run({"list"}).output, "(default)\n  " + theirs + "\nKept additions waiting to be merged: 1 file in " +
                                        KeptAdditionsFolder() + "\n");
}

TEST_F(BrokenStoreTest, ARunWhoseLearnedMovesCannotBeKeptWritesItsAnswersAndFails)
{
    Remember("stored");
    fs::permissions(Database(), fs::perms::owner_read);
    Tree().File("new/Music/Artist/Album/Track 01.flac");
    const std::string old = Tree().Path("old/Music/Artist/Album/Track 01.flac");
    const std::string found = Tree().Path("new/Music/Artist/Album/Track 01.flac");
    const std::string playlist = Tree().Path("list.m3u"), output = Tree().Path("out.m3u");
    std::ofstream(playlist) << old << "\n";
    const std::vector<std::string> search{"--no-dialog", "--search", Tree().Path("new")};

    std::vector<std::string> relink{"relink", "-o", output, playlist};
    relink.insert(relink.begin() + 1, search.begin(), search.end());
    const ProgramRun relinked = RunAsUser(relink);
    std::vector<std::string> locate{"locate", old};
    locate.insert(locate.begin() + 1, search.begin(), search.end());
    const ProgramRun located = RunAsUser(locate);

    for (const ProgramRun *run : {&relinked, &located}) {
        EXPECT_EQ(run->exitCode, 4);
        EXPECT_NE(run->errorOutput.find("the moved trees learned could not all be remembered"), std::string::npos)
            << run->errorOutput;
    }
    EXPECT_EQ(Contents(output), found + "\n");
    EXPECT_EQ(located.output, found + "\tfound\n");
}

TEST_F(BrokenStoreTest, TheUsersOwnLooseModesAreTightened)
{
    Remember("stored");
    fs::permissions(Directory(), fs::perms::all);
    fs::permissions(Database(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_all);
    EXPECT_EQ(Run({"list"}).exitCode, 0);
    EXPECT_EQ(fs::status(Directory()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(Database()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
