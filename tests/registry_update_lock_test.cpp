// The update lock within one process, on both builds; registry_sqlite_test.cpp has it
// between processes, where it is ours.

#include "platform/registry_update_lock.h"

#include <string>
#include <thread>
#include <vector>

#include "store/registry_access.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

using RegistryUpdateLockTest = CurrentUserRegistryTest;

// Reads a counter and writes it back one higher: two of these at once lose a count
// unless something keeps them apart.
void Increment(const char *subKey)
{
    std::string count;
    ReadRegistryString(subKey, "count", "0", count);
    WriteRegistryString(subKey, "count", std::to_string(std::stoi(count) + 1));
}

TEST_F(RegistryUpdateLockTest, ThreadsUpdatingUnderTheLockLoseNoUpdate)
{
    constexpr int kThreads = 8, kIncrementsEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kIncrementsEach; ++i) {
                RegistryUpdateLock lock;
                EXPECT_TRUE(lock.IsHeld());
                Increment("Software\\Counter");
                EXPECT_EQ(lock.Commit(), ERROR_SUCCESS);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::string count;
    ReadRegistryString("Software\\Counter", "count", "", count);
    EXPECT_EQ(count, std::to_string(kThreads * kIncrementsEach));
}

TEST_F(RegistryUpdateLockTest, NestsOnItsThreadAndKeepsWhatWasWrittenInside)
{
    {
        RegistryUpdateLock outer;
        ASSERT_TRUE(outer.IsHeld());
        Increment("Software\\Counter");
        {
            RegistryUpdateLock inner;
            EXPECT_TRUE(inner.IsHeld());
            Increment("Software\\Counter");
            EXPECT_EQ(inner.Commit(), ERROR_SUCCESS);
        }
        Increment("Software\\Counter");
        EXPECT_EQ(outer.Commit(), ERROR_SUCCESS);
    }
    std::string count;
    ReadRegistryString("Software\\Counter", "count", "", count);
    EXPECT_EQ(count, "3");
}

} // namespace
