// A process killed while it holds the registry's update lock: its lock goes with it, so an
// update of another process that was waiting for it gets the lock (a live holder would keep
// it past the wait's bound), and what was saved before stays.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry_update_lock.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;
using Locations = std::vector<std::string>;

class KilledLockHolderTest : public RegistrySandboxTest {};

TEST_F(KilledLockHolderTest, AWaitingUpdateGetsTheLockAtOnceAndEarlierLocationsStay)
{
    {
        ILocateMedia *locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        EXPECT_EQ(locator->AddLocation(Wide("D:\\clips\\").c_str(), Wide("Video").c_str()), S_OK);
        locator->Release(); // saves
    }

    TestPipe held;
    TestChild holder = TestChild::Spawn({KORVANE_UPDATE_LOCK_HOLDER, std::to_string(held.WriteEnd())},
                                        {{held.WriteEnd(), held.WriteEnd()}});
    ASSERT_TRUE(holder.Started());
    held.CloseWrite();
    ASSERT_TRUE(held.Receive(1, 60s)) << "the holder never got the lock";

    // The waiter is waiting for the holder well before the holder dies: a lock left by a dead
    // holder (on Windows an abandoned mutex) is one that somebody is waiting for.
    bool waiterHeld = false;
    std::thread waiter([&] {
        const RegistryUpdateLock lock;
        waiterHeld = lock.IsHeld();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(kRegistryUpdateWaitMilliseconds / 4));
    EXPECT_TRUE(EndedByKill(holder.Kill()));
    waiter.join();
    EXPECT_TRUE(waiterHeld) << "the dead holder's lock was not handed on";

    ILocateMedia *locator = CreateLocator();
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->AddLocation(Wide("E:\\after\\").c_str(), Wide("Video").c_str()), S_OK);
    locator->Release();
    const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
    EXPECT_EQ(StoredLocations("Video"), (Locations{"D:\\clips\\", "E:\\after\\"}));
}

} // namespace
