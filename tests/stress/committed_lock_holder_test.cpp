// A process that ends its update and lives on: the update lock is another's at once, not
// after the wait's bound for a holder that makes no progress, nor only when the process
// ends (on Windows, a mutex released at the commit rather than when its owner dies).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/registry_update_lock.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;

class CommittedLockHolderTest : public RegistrySandboxTest {};

TEST_F(CommittedLockHolderTest, AnotherProcessGetsTheLockAtOnceWhileTheFirstLivesOn)
{
    TestPipe committed;
    TestChild holder = TestChild::Spawn({KORVANE_UPDATE_LOCK_HOLDER, std::to_string(committed.WriteEnd()), "--commit"},
                                        {{committed.WriteEnd(), committed.WriteEnd()}});
    ASSERT_TRUE(holder.Started());
    committed.CloseWrite();
    ASSERT_TRUE(committed.Receive(1, 60s)) << "the holder never committed its update";

    // A lock still held by the live process would be refused (ERROR_BUSY) after the bound.
    {
        const RegistryUpdateLock lock;
        EXPECT_TRUE(lock.IsHeld()) << "the lock was not handed on: " << lock.Status();
    }
    // Killed, not ended of itself: the lock was handed on while the holder lived.
    EXPECT_TRUE(EndedByKill(holder.Kill()));
}

} // namespace
