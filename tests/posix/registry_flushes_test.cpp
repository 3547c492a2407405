// How often a save makes the disk flush: a host's cycle and the tool's second update of a
// run cost the same few flushes whatever they write, and none of them at their commits
// once the log has begun; the log and the database are flushed together at the end.
#include <string>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "platform/registry_update_lock.h"
#include "store/move_layout.h"
#include "tests/support/faulty_vfs.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"

namespace {

using RegistryFlushesTest = RegistrySandboxTest;

// A run as the tool makes one: the component's cycle saving `count` new locations in two
// categories, then a move learned in an update of its own; then the connection ends. The
// flushes asked for from the first registry call to the end.
int FlushesOfARun(const std::string &run, int count)
{
    RegistryDatabaseTestHelper::CloseDatabase(); // the run's connection opens through the storage
    FaultyStorage storage;
    ILocateMedia *locator = CreateLocator();
    for (int i = 0; i < count; ++i) {
        const std::string category = i % 2 ? "Video" : "Audio";
        EXPECT_EQ(locator->AddLocation(Wide("D:\\" + run + "\\" + std::to_string(i) + "\\").c_str(),
                                       Wide(category).c_str()),
                  S_OK);
    }
    locator->Release();
    {
        RegistryUpdateLock update;
        EXPECT_TRUE(update.IsHeld());
        EXPECT_EQ(WriteStoredMoves("Video", {{"/old/" + run, "/new/"}}), ERROR_SUCCESS);
        EXPECT_EQ(update.Commit(), ERROR_SUCCESS);
    }
    RegistryDatabaseTestHelper::CloseDatabase();
    return storage.Syncs();
}

TEST_F(RegistryFlushesTest, ARunFlushesTheLogAndTheDatabaseOnceHoweverMuchItSaves)
{
    // The database exists, as after a first run; each run opens its own connection.
    EXPECT_GT(FlushesOfARun("first", 1), 0);
    const int small = FlushesOfARun("small", 1);
    const int large = FlushesOfARun("large", 2000);
    EXPECT_EQ(small, large);
    // The log begun (and its folder with it), then the log and the database as the log is
    // copied into it: a flush at each commit would add one per update.
    EXPECT_LE(large, 3);
    const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
    EXPECT_EQ(StoredLocations("Video").size(), 1000U);
}

} // namespace
