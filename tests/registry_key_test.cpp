// The key holder over the platform's registry, on both builds: a key it gives up is closed
// before anything takes its place, so that nothing stays open when the next call fails.

#include "platform/registry_key.h"

#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

using RegistryKeyTest = RegistrySandboxTest;

TEST_F(RegistryKeyTest, ReceivingClosesTheKeyHeldBeforeTheCallWrites)
{
    const ScopedKey parent = CreateKey(HKEY_CURRENT_USER, "Software\\RegistryKeyTest");
    const ScopedKey next = CreateKey(parent.Get(), "next");
    ASSERT_EQ(SetValue(next.Get(), "mark", REG_SZ, WithTerminator("next")), ERROR_SUCCESS);
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "an open that succeeds" : "an open that fails");
        ScopedKey held = CreateKey(parent.Get(), "held");
        const HKEY old = held.Get();
        ASSERT_NE(old, nullptr);
        // Nothing has been opened since, so the old handle cannot stand for a new key yet.
        HKEY *slot = held.Receive();
        EXPECT_EQ(*slot, nullptr);
        EXPECT_FALSE(held);
        EXPECT_EQ(RegCloseKey(old), ERROR_INVALID_HANDLE);
        const LONG opened = RegOpenKeyExA(parent.Get(), succeeds ? "next" : "missing", 0, KEY_READ, slot);
        EXPECT_EQ(opened, succeeds ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        if (succeeds)
            EXPECT_EQ(ValueBytes(held.Get(), "mark"), WithTerminator("next"));
        else
            EXPECT_FALSE(held);
    }
}

} // namespace
