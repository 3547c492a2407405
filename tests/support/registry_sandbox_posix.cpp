/*
 * Gives a test its own registry by pointing XDG_CONFIG_HOME at a fresh directory, and undoes that
 * at the end. The registry's connection is closed on both switches, because an open one would go
 * on using the earlier database. Keys that refuse deletion or new children are made through the
 * registry calls first, then protected by SQLite triggers that abort the statement.
 */
#include "tests/support/registry_sandbox.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "platform/registry_key.h"

RegistrySandbox::RegistrySandbox()
{
    // The next registry call opens the database afresh, in the sandbox.
    RegistryDatabaseTestHelper::CloseDatabase();
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-registry-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        m_problem = "no temporary directory";
        return;
    }
    m_directory = pattern;
    if (const char *configHome = getenv("XDG_CONFIG_HOME"))
        m_previousConfigHome = configHome;
    setenv("XDG_CONFIG_HOME", m_directory.c_str(), 1);
}

RegistrySandbox::~RegistrySandbox()
{
    // An empty directory means the constructor stopped before changing the environment, so there
    // is nothing to restore.
    if (m_directory.empty())
        return;
    RegistryDatabaseTestHelper::CloseDatabase();
    if (m_previousConfigHome)
        setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

namespace {

// Runs `statement` on the database of the sandbox in `directory` through a connection of the
// test's own: the registry's connection meets the change as any change of the database's schema.
void ChangeSchema(const std::string &directory, const std::string &statement)
{
    sqlite3 *database = nullptr;
    const std::string path = directory + "/korvane/registry.sqlite3";
    // Without SQLITE_OPEN_CREATE the database must already exist, which is why the callers create
    // their key first.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Waits up to 30 seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(database, 30000);
    EXPECT_EQ(sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_close(database);
}

} // namespace

std::string RegistrySandbox::AddUndeletableSubkey(HKEY parent)
{
    std::string name = "Undeletable";
    RegistryKey key;
    EXPECT_EQ(RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(),
                              nullptr),
              ERROR_SUCCESS);
    key.Close();
    // The trigger matches by name alone, so it protects a key called this under any parent.
    ChangeSchema(m_directory, "CREATE TRIGGER keep_undeletable BEFORE DELETE ON registry_key WHEN old.name = '" + name +
                                  "' BEGIN SELECT RAISE(ABORT, 'kept for the test'); END");
    return name;
}

void RegistrySandbox::AddKeyRefusingNewSubkeys(HKEY root, const std::string &path)
{
    RegistryKey key;
    EXPECT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    key.Close();
    // For "Software\A\B" this gives "B"; without a backslash, rfind gives npos, and adding 1 wraps
    // to 0, which keeps the whole path.
    const std::string name = path.substr(path.rfind('\\') + 1);
    // One trigger for each such key, named after it.
    ChangeSchema(m_directory, "CREATE TRIGGER \"refuse_new_subkeys_of_" + name +
                                  "\" BEFORE INSERT ON registry_key WHEN new.parent = "
                                  "(SELECT id FROM registry_key WHERE name = '" +
                                  name + "') BEGIN SELECT RAISE(ABORT, 'refused for the test'); END");
}
