// Our registry database itself: where it lives, who may read it, and what several
// processes at once do to it. Linux only: in the Windows builds the registry is Windows'.

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/registry/registry_database_test_helper.h"
#include "platform/registry_update_lock.h"
#include "store/registry_access.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Puts each test on a registry database in the sandbox, reached both through the Windows-style
// calls and through plain SQLite connections or forked children. Most checks come down to who sees
// which state when, so the order of closing, forking, signalling and reading matters throughout.
// The fixture also points the path helpers that take no root, such as EnumRegistryValueNames, at
// HKEY_CURRENT_USER, the root WriteValue names outright. CloseDatabase is called wherever the next
// call must open the file afresh, and before each fork.
class RegistryDatabaseTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // Read after the base SetUp, which must have left the variable set: a null pointer cannot
        // be made into a path.
        m_configHome = std::getenv("XDG_CONFIG_HOME");
        m_previousRoot = SetRegistryRoot(HKEY_CURRENT_USER);
    }
    void TearDown() override
    {
        // The root goes back first, while the sandbox is still in place, in the reverse order of
        // SetUp.
        SetRegistryRoot(m_previousRoot);
        RegistrySandboxTest::TearDown();
    }

    // Built from the directory noted in SetUp, not from the environment as it is now, so a test
    // that points XDG_CONFIG_HOME elsewhere has to work out its own path.
    fs::path DatabasePath() const { return m_configHome / "korvane" / "registry.sqlite3"; }

    fs::path m_configHome;

private:
    HKEY m_previousRoot = nullptr;
};

// A child process running `body`, which reports through its exit status; children never
// return into the test program. The caller closes this process's connection first: a
// connection must not cross a fork.
class Child {
public:
    // fork returns in both processes and m_pid tells them apart: 0 in the child, the child's id in
    // the parent, -1 if there is no child. The last case is kept and turns up as a failure in
    // Succeeded.
    explicit Child(const std::function<bool()> &body) : m_pid(fork())
    {
        // _exit ends the child without running destructors or exit handlers, so the copies of the
        // fixture and the sandbox it inherited are not torn down a second time. The exit status is
        // all the parent learns, so the body must return its verdict.
        if (m_pid == 0)
            _exit(body() ? 0 : 1);
    }
    // True when the child ran and its body succeeded.
    bool Succeeded() const
    {
        int status = 0;
        // Blocks until the child ends. The check on m_pid comes first because waitpid(-1) would
        // wait for any child at all. A child killed by a signal fails WIFEXITED. The wait also
        // reaps the child, so a second call would find nothing and return false: ask once for each
        // child.
        return m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid;
};

// A one-way signal between processes: Wait returns once the other side has called Signal
// (or has ended).
class Signal {
public:
    // The pipe must exist before the fork, so that both processes inherit its two ends.
    Signal() { EXPECT_EQ(pipe(m_ends), 0); }
    ~Signal()
    {
        close(m_ends[0]);
        close(m_ends[1]);
    }
    // A copy would hold the same descriptors, and the two destructors would close them twice.
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;
    // One byte releases one Wait, so several waiting children need as many calls. The byte stays
    // in the pipe until it is read, so a Send that comes before the Wait is not lost.
    void Send()
    {
        const char byte = 1;
        EXPECT_EQ(write(m_ends[1], &byte, 1), 1);
    }
    void Wait()
    {
        char byte = 0;
        EXPECT_EQ(read(m_ends[0], &byte, 1), 1);
    }

private:
    int m_ends[2] = {-1, -1};
};

// Creates the key, parents included, or opens it if it is there. The text is stored without a
// terminator: "seen" becomes four bytes. The key is received on the left of the && and used on the
// right, so a failed open never reaches SetValue.
bool WriteValue(const char *subKey, const std::string &name, const std::string &text)
{
    ScopedKey key;
    return RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(),
                           nullptr) == ERROR_SUCCESS &&
           SetValue(key.Get(), name.c_str(), REG_SZ, text) == ERROR_SUCCESS;
}

// The whole file as bytes; a file that cannot be opened reads as empty.
std::string Contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The permission bits with setuid, setgid and sticky. A failed stat gives 0, which matches neither
// 0700 nor 0600, so a missing file fails the comparison as well.
mode_t ModeOf(const fs::path &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(RegistryDatabaseTest, LivesUnderTheUsersConfigurationDirectory)
{
    const char *previousHome = std::getenv("HOME");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> savedHome = previousHome ? std::optional<std::string>(previousHome) : std::nullopt;
    const fs::path home = m_configHome / "home", xdg = m_configHome / "xdg";
    struct Case {
        std::optional<std::string> configHome; // none: unset
        fs::path expected;
    };
    // An empty or relative XDG_CONFIG_HOME counts as unset, and all three of these cases fall back
    // to .config under HOME.
    const Case cases[] = {
        {xdg.string(), xdg / "korvane/registry.sqlite3"},
        {std::nullopt, home / ".config/korvane/registry.sqlite3"},
        {"", home / ".config/korvane/registry.sqlite3"},
        {"relative/config", home / ".config/korvane/registry.sqlite3"},
    };
    setenv("HOME", home.c_str(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configHome.value_or("unset"));
        // With the connection closed, the write below has to open the database again and so look
        // at the environment anew.
        RegistryDatabaseTestHelper::CloseDatabase();
        // Three cases expect the same file. Without the removal, the second and third of them
        // would pass on the file the first one left.
        fs::remove_all(home);
        fs::remove_all(xdg);
        if (c.configHome)
            setenv("XDG_CONFIG_HOME", c.configHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_TRUE(WriteValue("Software\\Where", "v", "here"));
        EXPECT_TRUE(fs::is_regular_file(c.expected));
    }
    // Closed before the variables go back, so that no connection to this test's last location
    // outlives it.
    RegistryDatabaseTestHelper::CloseDatabase();
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
    else
        unsetenv("HOME");
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
}

TEST_F(RegistryDatabaseTest, DirectoryAndFilesAreTheUsersAlone)
{
    // However permissive the umask, nobody else may read the user's registry; every
    // directory made for it is the user's alone, the missing parents of the configuration
    // directory as well.
    const fs::path configHome = m_configHome / "missing" / "config";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    RegistryDatabaseTestHelper::CloseDatabase();
    // With a mask of 0 the modes seen below are exactly those asked for at creation. A mask such
    // as 077 would turn 0666 into 0600 and hide a file made too open. The mask belongs to the
    // whole process, so it is put back before anything is checked.
    const mode_t previousMask = umask(0);
    const bool written = WriteValue("Software\\Private", "v", "secret");
    umask(previousMask);
    EXPECT_TRUE(written);
    for (const fs::path &directory : {m_configHome / "missing", configHome, configHome / "korvane"})
        EXPECT_EQ(ModeOf(directory), 0700u) << directory;
    // The connection is open still: the last to close takes the -wal and -shm files along.
    const fs::path database = configHome / "korvane" / "registry.sqlite3";
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const fs::path file = database.string() + suffix;
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(ModeOf(file), 0600u) << file;
    }
    RegistryDatabaseTestHelper::CloseDatabase();
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
}

// Where the processes that use the file may be on different machines, there is no memory
// that they all share, which WAL mode reads through: the database keeps a rollback journal.
TEST_F(RegistryDatabaseTest, OnANetworkFileSystemTheDatabaseKeepsARollbackJournal)
{
    // The CIFS number does not fit a signed 32-bit int: the cast makes it negative, and widening
    // it to a 64-bit long fills the upper half with ones. The SMB2 number is left positive, so
    // between them the rows cover both forms in which such a type can arrive.
    const struct {
        const char *what;
        long type; // statfs's f_type
        const char *mode;
    } cases[] = {
        {"ext4", 0xEF53, "wal"},
        {"tmpfs", 0x01021994, "wal"},
        {"NFS", 0x6969, "delete"},
        {"SMB", 0x517B, "delete"},
        {"CIFS, sign-extended", static_cast<long>(static_cast<int>(0xFF534D42)), "delete"},
        {"SMB2", 0xFE534D42, "delete"},
        {"FUSE (sshfs)", 0x65735546, "delete"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        RegistryDatabaseTestHelper::CloseDatabase();
        // Each row needs a new file, since WAL mode is recorded in the database and would carry
        // over from the row before.
        fs::remove_all(DatabasePath().parent_path());
        RegistryDatabaseTestHelper::PretendFileSystemType(row.type);
        const bool written = WriteValue("Software\\Journal", "v", "kept");
        // Taken back before the ASSERT, which leaves the test on failure and would otherwise leave
        // the pretended type in force for later tests.
        RegistryDatabaseTestHelper::PretendFileSystemType(std::nullopt);
        ASSERT_TRUE(written);
        // The mode is the file's own: another connection reads it from the file.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // Only WAL is marked in the file; a connection to a file without the mark reports its own
        // default, "delete". The text belongs to the statement and must be compared before
        // sqlite3_finalize.
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), row.mode);
        sqlite3_finalize(statement);
        sqlite3_close(other);
        // Our own connection is still open here, so closing the other one was not the last close
        // and a -wal file, if there is one, is still in place.
        EXPECT_EQ(fs::exists(DatabasePath().string() + "-wal"), std::string(row.mode) == "wal");
    }
    RegistryDatabaseTestHelper::CloseDatabase();
}

TEST_F(RegistryDatabaseTest, EachCallIsCommittedWhenItReturns)
{
    ASSERT_TRUE(WriteValue("Software\\Committed", "v", "seen"));
    sqlite3 *other = nullptr;
    // A separate connection sees only what is committed, so finding the row shows that the write
    // did not leave a transaction open.
    ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT data FROM registry_value WHERE name = 'v'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // A blob has no terminator, so its length comes from sqlite3_column_bytes, and the bytes are
    // copied before the statement is finalized.
    EXPECT_EQ(std::string(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                          static_cast<size_t>(sqlite3_column_bytes(statement, 0))),
              "seen");
    sqlite3_finalize(statement);
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(other);
}

TEST_F(RegistryDatabaseTest, RefusesAFileThatIsNotOurDatabase)
{
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    // The first file has bytes but no SQLite header; an empty file would not do, as SQLite takes
    // that for an empty database. The second is a sound SQLite file that differs only in its
    // user_version.
    const Case cases[] = {
        {"not a database", [this] { std::ofstream(DatabasePath()) << std::string(4096, 'x'); }},
        {"a later format",
         [this] {
             sqlite3 *database = nullptr;
             sqlite3_open(DatabasePath().c_str(), &database);
             sqlite3_exec(database, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
             sqlite3_close(database);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RegistryDatabaseTestHelper::CloseDatabase();
        fs::remove_all(DatabasePath().parent_path());
        // Neither ofstream nor sqlite3_open makes missing directories.
        fs::create_directories(DatabasePath().parent_path());
        c.make();
        // Compared again after the refusal: the failed open must not have added tables, changed
        // the version or replaced the file.
        const std::string before = Contents(DatabasePath());
        ScopedKey key;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                  key.Receive(), nullptr),
                  ERROR_BADDB);
        EXPECT_EQ(Contents(DatabasePath()), before);
    }
}

TEST_F(RegistryDatabaseTest, RootsCannotBeDeleted)
{
    // An empty sub-key names the root itself. The write afterwards shows that the refusals left
    // the database usable.
    for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        EXPECT_EQ(RegDeleteKeyA(root, ""), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(WriteValue("Software\\After", "v", "still works"));
}

TEST_F(RegistryDatabaseTest, ListsTenThousandValuesInOrder)
{
    Names written;
    {
        RegistryUpdateLock lock; // one transaction: one commit instead of ten thousand
        ASSERT_TRUE(lock.IsHeld());
        // Written from the highest down, so a listing in the order of insertion would come out
        // reversed and fail.
        for (int i = 9999; i >= 0; --i) {
            std::string name = std::to_string(i);
            // Pads to five digits: "42" has two, so three zeros make it "00042". At equal width
            // the order of the text is that of the numbers.
            name.insert(0, 5 - name.size(), '0');
            ASSERT_TRUE(WriteRegistryString("Software\\Many", name.c_str(), name));
            written.push_back(name);
        }
        ASSERT_EQ(lock.Commit(), ERROR_SUCCESS);
    }
    std::sort(written.begin(), written.end());
    Names listed;
    EnumRegistryValueNames("Software\\Many", listed);
    EXPECT_EQ(listed, written);
}

TEST_F(RegistryDatabaseTest, ProcessesWritingAtOnceLoseNothing)
{
    constexpr int kProcesses = 4, kValuesEach = 100;
    RegistryDatabaseTestHelper::CloseDatabase();
    // Growing the vector copies Child objects, which is harmless: a copy carries only the process
    // id, and no destructor waits for or ends the process.
    std::vector<Child> children;
    {
        Signal start; // lets the children begin together
        for (int p = 0; p < kProcesses; ++p) {
            children.emplace_back([&start, p] {
                start.Wait();
                for (int i = 0; i < kValuesEach; ++i) {
                    // The process number makes each name unique, as in "2-37", so no write may
                    // replace another and a missing name is a lost write.
                    const std::string name = std::to_string(p) + "-" + std::to_string(i);
                    if (!WriteValue("Software\\Shared", name, name))
                        return false;
                }
                return true;
            });
        }
        // One byte for each child, as each waits once. The signal may be destroyed right after
        // this: the children have their own descriptors, and unread bytes stay in the pipe.
        for (int p = 0; p < kProcesses; ++p)
            start.Send();
    }
    // Waits for every child before the parent counts; 4 processes with 100 values each must leave
    // 400 names.
    for (const Child &child : children)
        EXPECT_TRUE(child.Succeeded());
    Names names;
    EnumRegistryValueNames("Software\\Shared", names);
    EXPECT_EQ(names.size(), size_t{kProcesses * kValuesEach});
}

// Appends `text` under the next free index of the key, as a save does.
bool Append(const char *subKey, const std::string &text)
{
    // Taken before the listing, so that finding the index and writing under it are one step.
    // Otherwise two processes could both see 4 as the highest index and both write 5, and one text
    // would be lost.
    RegistryUpdateLock lock;
    if (!lock.IsHeld())
        return false;
    Names names;
    EnumRegistryValueNames(subKey, names);
    int next = 0;
    // One past the highest index: "0", "1" and "4" give 5, and an empty key gives 0. All names are
    // looked at because they are listed as text, with "10" before "2". Every name must be a
    // number, as std::stoi throws on others.
    for (const std::string &name : names)
        next = std::max(next, std::stoi(name) + 1);
    return WriteRegistryString(subKey, std::to_string(next).c_str(), text) && lock.Commit() == ERROR_SUCCESS;
}

TEST_F(RegistryDatabaseTest, ProcessesAppendingUnderTheUpdateLockLoseNothing)
{
    constexpr int kProcesses = 4, kAppendsEach = 25;
    RegistryDatabaseTestHelper::CloseDatabase();
    std::vector<Child> children;
    {
        Signal start;
        for (int p = 0; p < kProcesses; ++p) {
            children.emplace_back([&start, p] {
                SetRegistryRoot(HKEY_CURRENT_USER);
                start.Wait();
                for (int i = 0; i < kAppendsEach; ++i)
                    if (!Append("Software\\Appended", std::to_string(p) + "-" + std::to_string(i)))
                        return false;
                return true;
            });
        }
        for (int p = 0; p < kProcesses; ++p)
            start.Send();
    }
    for (const Child &child : children)
        EXPECT_TRUE(child.Succeeded());

    Names names, texts;
    EnumRegistryValueNames("Software\\Appended", names);
    // Two processes choosing the same index would leave fewer than 4 * 25 = 100 names.
    ASSERT_EQ(names.size(), size_t{kProcesses * kAppendsEach});
    for (const std::string &name : names) {
        std::string text;
        ReadRegistryString("Software\\Appended", name.c_str(), "", text);
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end());
    // std::unique finds only neighbouring duplicates, hence the sort. Each text was appended once,
    // so none may turn up under two indices.
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

// Calls remember what they read; what another connection commits afterwards must still be
// what the next call answers. Each case reads a key (its value, its value names, its
// sub-key names, its sub-key) so that all of it is remembered, lets another connection of
// this process change it, and reads it again.
TEST_F(RegistryDatabaseTest, ACallAfterAnotherConnectionCommittedSeesTheChange)
{
    struct Case {
        const char *change;
        const char *sql;
        std::function<void(HKEY key)> check;
    };
    // The statements find their rows by name alone, which works because each case starts with one
    // key "Watched" holding the value "v" and the sub-key "A".
    const Case cases[] = {
        {"value rewritten", "UPDATE registry_value SET data = CAST('new' AS BLOB) WHERE name = 'v'",
         [](HKEY key) { EXPECT_EQ(ValueBytes(key, "v"), "new"); }},
        {"value added",
         "INSERT INTO registry_value (key, name, type, data) SELECT id, 'w', 1, CAST('w' AS BLOB)"
         " FROM registry_key WHERE name = 'Watched'",
         [](HKEY key) {
             EXPECT_EQ(ValueNames(key), (Names{"v", "w"}));
         }},
        {"value deleted", "DELETE FROM registry_value WHERE name = 'v'",
         [](HKEY key) {
             DWORD size = 0;
             EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
             EXPECT_EQ(ValueNames(key), Names{});
         }},
        {"sub-key added",
         "INSERT INTO registry_key (parent, name) SELECT id, 'B' FROM registry_key WHERE name = 'Watched'",
         [](HKEY key) {
             EXPECT_EQ(SubkeyNames(key), (Names{"A", "B"}));
         }},
        {"sub-key deleted", "DELETE FROM registry_key WHERE name = 'A'",
         [](HKEY key) {
             EXPECT_EQ(SubkeyNames(key), Names{});
             EXPECT_FALSE(KeyExists(key, "A"));
             EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Watched\\A"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        {
            ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Watched");
            ASSERT_EQ(SetValue(key.Get(), "v", REG_SZ, "old"), ERROR_SUCCESS);
            CreateKey(key.Get(), "A");
        }
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Watched");
        // These four reads are part of the set-up as well: they make the calls remember the state
        // that the other connection is about to change.
        EXPECT_EQ(ValueBytes(key.Get(), "v"), "old");
        EXPECT_EQ(ValueNames(key.Get()), Names{"v"});
        EXPECT_EQ(SubkeyNames(key.Get()), Names{"A"});
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Watched\\A"));

        sqlite3 *other = nullptr;
        // Without SQLITE_OPEN_CREATE a wrong path is an error instead of a new, empty database.
        ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(other, 30000);
        // SQLite sets this for each connection and leaves it off by default, so the other
        // connection has to ask for its references to be enforced.
        EXPECT_EQ(sqlite3_exec(other, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
        // Uses the handle opened before the change, so an answer from memory would show the old
        // state.
        c.check(key.Get());
        // Clears away what the case added, such as "w" or "B", which the next case does not
        // expect.
        EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Watched"), S_OK);
    }
}

TEST_F(RegistryDatabaseTest, AHandleToAKeyAnotherProcessDeletedAnswersKeyDeleted)
{
    ASSERT_TRUE(WriteValue("Software\\Doomed", "v", "x"));
    RegistryDatabaseTestHelper::CloseDatabase();
    Signal read, deleted;
    // Forked while the parent has no connection; the parent opens its own only afterwards, with
    // CreateKey.
    Child child([&] {
        read.Wait();
        const bool gone = DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Doomed") == S_OK &&
                          !KeyExists(HKEY_CURRENT_USER, "Software\\Doomed");
        // Sent whether or not the deletion worked, so that the parent is not left waiting; the
        // result travels in the exit status.
        deleted.Send();
        return gone;
    });
    ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Doomed");
    EXPECT_EQ(ValueBytes(key.Get(), "v"), "x");
    read.Send();
    deleted.Wait();
    ASSERT_TRUE(child.Succeeded());
    DWORD size = 0;
    // The value was read through this handle a moment ago, so a remembered answer would succeed
    // here. The error also has to tell a deleted key from a missing value, which would be
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueExA(key.Get(), "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Doomed"));
}

TEST_F(RegistryDatabaseTest, AnUpdateIsSeenWholeWhenItEndsAndNotAtAllWhenItsProcessDies)
{
    ASSERT_TRUE(WriteValue("Software\\Update", "before", "x"));
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "update ends" : "process dies inside");
        RegistryDatabaseTestHelper::CloseDatabase();
        Signal written, finish;
        const Child child([&] {
            SetRegistryRoot(HKEY_CURRENT_USER);
            RegistryUpdateLock lock;
            for (const char *name : {"first", "second"})
                WriteRegistryString("Software\\Update", name, name);
            // At this point both values are written and neither is committed, and the child stays
            // there until the parent has looked.
            written.Send();
            finish.Wait();
            if (!finishes)
                _exit(0); // without ending the update
            return lock.IsHeld() && lock.Commit() == ERROR_SUCCESS;
        });
        written.Wait();
        // Reading does not wait for the update, and sees none of it yet.
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Update");
        EXPECT_EQ(ValueNames(key.Get()), Names{"before"});
        finish.Send();
        // Waits for the child to end, so the names read next are the final state. The child that
        // dies inside also exits with 0, since dying there is what the case wants.
        EXPECT_TRUE(child.Succeeded());
        EXPECT_EQ(ValueNames(key.Get()), finishes ? (Names{"before", "first", "second"}) : Names{"before"});
        // Brings the key back to "before" alone for the next round. After the round without a
        // commit there is nothing to delete, so the results are not checked.
        RegDeleteValueA(key.Get(), "first");
        RegDeleteValueA(key.Get(), "second");
    }
}

// A read scope sees one state throughout: another process's update committed in the middle of
// it is not seen in part, and is seen whole once the scope ends.
TEST_F(RegistryDatabaseTest, AReadScopeSeesAnotherProcessesUpdateAllOrNothing)
{
    ASSERT_TRUE(WriteValue("Software\\Snapshot", "a", "old"));
    ASSERT_TRUE(WriteValue("Software\\Snapshot", "b", "old"));
    RegistryDatabaseTestHelper::CloseDatabase();
    Signal go, done;
    const Child child([&] {
        go.Wait();
        SetRegistryRoot(HKEY_CURRENT_USER);
        RegistryUpdateLock lock;
        const bool written = WriteRegistryString("Software\\Snapshot", "a", "new") &&
                             WriteRegistryString("Software\\Snapshot", "b", "new");
        const bool committed = written && lock.Commit() == ERROR_SUCCESS;
        // Sent after the commit, and also when a write failed, so that the parent does not wait
        // for ever.
        done.Send();
        return committed;
    });
    ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Snapshot");
    // Cuts at the first zero byte, so values compare alike with or without a terminator; when
    // there is none, find gives npos and substr keeps everything.
    const auto text = [&key](const char *name) {
        const std::string bytes = ValueBytes(key.Get(), name);
        return bytes.substr(0, bytes.find('\0'));
    };
    {
        const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
        ASSERT_TRUE(snapshot.IsHeld());
        // Read before the child is let go, so that its commit falls between two reads of the same
        // scope.
        EXPECT_EQ(text("a"), "old");
        go.Send();
        done.Wait();
        // The commit is known to be done by now, so "old" comes from the scope and not from
        // timing. "new" here would pair the old "a" with the new "b", a state that never existed.
        EXPECT_EQ(text("b"), "old");
    }
    EXPECT_TRUE(child.Succeeded());
    EXPECT_EQ(text("a"), "new");
    EXPECT_EQ(text("b"), "new");
}

} // namespace
