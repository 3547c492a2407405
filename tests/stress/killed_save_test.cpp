// A process killed with SIGKILL in the middle of saving the store: it holds the registry's
// update lock and has written part of its locations when it dies. The registry must open
// cleanly afterwards, hold everything that earlier, completed saves wrote, and hold none of
// the killed save (a save is all or nothing); and the next save must go through.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/registry_write_test_hook.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;
using Locations = std::vector<std::string>;

// Adds locations in one cycle of an object: created (the store loads), released (it saves).
void AddInOneCycle(const std::vector<std::pair<std::string, std::string>> &additions)
{
    ILocateMedia *locator = CreateLocator();
    ASSERT_NE(locator, nullptr);
    for (const auto &[category, directory] : additions)
        EXPECT_EQ(locator->AddLocation(Wide(directory).c_str(), Wide(category).c_str()), S_OK);
    locator->Release();
}

Locations Reloaded(const std::string &category)
{
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    return StoredLocations(category);
}

std::string IntegrityOf(const std::filesystem::path &database)
{
    sqlite3 *connection = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        if (sqlite3_prepare_v2(connection, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(connection);
    return verdict;
}

class KilledSaveTest : public RegistrySandboxTest {};

TEST_F(KilledSaveTest, TheRegistryKeepsEverySavedLocationAndNoneOfTheKilledSave)
{
    AddInOneCycle({{"Video", "D:\\clips\\"}, {"Video", "E:\\media\\"}, {"Audio", "F:\\wav\\"}});
    AddInOneCycle({{"Video", "G:\\second\\"}});
    const Locations video = Reloaded("Video"), audio = Reloaded("Audio");
    ASSERT_EQ(video, (Locations{"D:\\clips\\", "E:\\media\\", "G:\\second\\"}));

    // The connection must not cross the fork; the child opens its own.
    RegistryDatabaseTestHelper::CloseDatabase();
    TestPipe midSave;
    TestChild saver = TestChild::Fork([&midSave] {
        int written = 0;
        // On the third value of the save, the process tells the test and stops there for good.
        const RegistryWriteTestHook hook([&] {
            if (++written == 3) {
                midSave.Send();
                for (;;)
                    pause();
            }
        });
        ILocateMedia *locator = CreateLocator();
        for (int i = 0; i < 10; ++i) {
            locator->AddLocation(Wide("H:\\killed\\" + std::to_string(i) + "\\").c_str(), Wide("Video").c_str());
            locator->AddLocation(Wide("I:\\killed\\" + std::to_string(i) + "\\").c_str(), Wide("Audio").c_str());
        }
        locator->Release(); // saves, and never returns
        return 1;
    });
    ASSERT_TRUE(saver.Started());
    ASSERT_TRUE(midSave.Receive(1, 60s)) << "the save never reached its third value";
    EXPECT_TRUE(KilledBy(saver.Kill(), SIGKILL));

    const std::filesystem::path database =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "korvane" / "registry.sqlite3";
    EXPECT_EQ(IntegrityOf(database), "ok");
    EXPECT_EQ(Reloaded("Video"), video);
    EXPECT_EQ(Reloaded("Audio"), audio);

    // The dead process's lock went with it: the next save goes through at once.
    AddInOneCycle({{"Video", "J:\\after\\"}});
    Locations after = video;
    after.push_back("J:\\after\\");
    EXPECT_EQ(Reloaded("Video"), after);
}

} // namespace
