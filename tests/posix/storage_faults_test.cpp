// A save when the storage under the registry fails: what the save answers, what a fresh
// connection finds stored, and what the next save does. Nothing is ever lost: a failed save
// writes none of its additions and keeps them, and the next save writes them once.
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <map>
#include <string>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "platform/registry_update_lock.h"
#include "store/location_persistence.h"
#include "tests/support/faulty_vfs.h"
#include "tests/support/locations_changed.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

constexpr char kVideo[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations\\Video";

std::map<std::string, std::string> StoredVideo()
{
    std::map<std::string, std::string> values;
    ScopedKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kVideo, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return values;
    for (const std::string &name : ValueNames(key.Get())) {
        const std::string bytes = ValueBytes(key.Get(), name.c_str());
        values[name] = bytes.substr(0, bytes.find('\0'));
    }
    return values;
}

using StorageFaultTest = RegistrySandboxTest;

TEST_F(StorageFaultTest, AFailedSaveWritesNoneOfItsAdditionsAndTheNextWritesThem)
{
    const std::map<std::string, std::string> before{{"0", "A\\"}};
    const std::map<std::string, std::string> after{{"0", "A\\"}, {"1", "B\\"}};
    const struct {
        const char *what;
        StorageFault fault;
        LONG answer;
    } cases[] = {
        {"a full disk", {FileMethod::Write, 0, SQLITE_FULL, true}, ERROR_DISK_FULL},
        {"a write error", {FileMethod::Write, 0, SQLITE_IOERR_WRITE, true}, ERROR_REGISTRY_IO_FAILED},
        {"a write error after the first page",
         {FileMethod::Write, 1, SQLITE_IOERR_WRITE, false},
         ERROR_REGISTRY_IO_FAILED},
        {"a failed sync at commit", {FileMethod::Sync, 0, SQLITE_IOERR_FSYNC, true}, ERROR_REGISTRY_IO_FAILED},
        {"a read error", {FileMethod::Read, 0, SQLITE_IOERR_READ, true}, ERROR_REGISTRY_IO_FAILED},
        {"a database that cannot be opened", {FileMethod::Open, 0, SQLITE_CANTOPEN, true}, ERROR_CANTOPEN},
        {"a lock that stays refused", {FileMethod::Lock, 0, SQLITE_BUSY, true}, ERROR_BUSY},
        {"a lock refused once", {FileMethod::Lock, 0, SQLITE_BUSY, false}, ERROR_SUCCESS},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, "Software"), S_OK);
        {
            ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
            ASSERT_EQ(SetValue(video.Get(), "0", REG_SZ, WithTerminator("A\\")), ERROR_SUCCESS);
        }
        ILocateMedia *locator = CreateLocator();
        ASSERT_EQ(locator->AddLocation(Wide("B\\").c_str(), Wide("Video").c_str()), S_OK);
        RegistryDatabaseTestHelper::CloseDatabase(); // the save reads and writes through a new connection
        LONG answer = ERROR_SUCCESS;
        {
            FaultyStorage storage;
            storage.Arm(row.fault);
            // A save that waits past its bound is seen within seconds: the fault is then
            // taken away, so that the save ends and the case with it.
            std::future<LONG> saved = std::async(std::launch::async, [] {
                SharedStateLock shared;
                return SaveLocations();
            });
            if (saved.wait_for(std::chrono::milliseconds(kRegistryUpdateWaitMilliseconds) + std::chrono::seconds(5)) !=
                std::future_status::ready) {
                ADD_FAILURE() << "the save waited past its bound";
                storage.Disarm();
            }
            answer = saved.get();
            EXPECT_TRUE(storage.Struck());
            RegistryDatabaseTestHelper::CloseDatabase();
        }
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(LocationsChanged(), answer != ERROR_SUCCESS);
        EXPECT_EQ(StoredVideo(), answer == ERROR_SUCCESS ? after : before);
        locator->Release(); // the next save
        EXPECT_FALSE(LocationsChanged());
        EXPECT_EQ(StoredVideo(), after);
    }
}

// SQLite rolls a whole transaction back after some failures (an I/O error as it writes pages
// out before the commit): an update whose earlier writes succeeded is then reported failed,
// and none of it is stored.
TEST_F(StorageFaultTest, AnUpdateThatSQLiteRolledBackIsNotReportedCommitted)
{
    RegistryDatabaseTestHelper::CloseDatabase(); // the update writes through a new connection
    {
        FaultyStorage storage;
        RegistryUpdateLock update;
        ASSERT_TRUE(update.IsHeld());
        ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
        ASSERT_EQ(SetValue(video.Get(), "0", REG_SZ, WithTerminator("A\\")), ERROR_SUCCESS);
        // More than the page cache holds: its pages go out to the log before the commit.
        storage.Arm({FileMethod::Write, 0, SQLITE_IOERR_WRITE, false});
        const std::string huge(20 << 20, 'x');
        EXPECT_NE(SetValue(video.Get(), "1", REG_BINARY, huge), ERROR_SUCCESS);
        EXPECT_TRUE(storage.Struck());
        EXPECT_NE(update.Commit(), ERROR_SUCCESS);
    }
    RegistryDatabaseTestHelper::CloseDatabase();
    EXPECT_EQ(StoredVideo(), (std::map<std::string, std::string>{}));
}

} // namespace
