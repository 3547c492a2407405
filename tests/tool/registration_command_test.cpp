// `korvane register` and `unregister` run the library's own self-registration.
#include "platform/registry_key.h"
#include "tests/tool/support/tool_test.h"

namespace {

using RegistrationCommandTest = ToolTest;

constexpr char kClassKey[] = "CLSID\\{D7E24B73-47BE-11D0-8D59-00A024715F2D}";

bool ClassRegistered()
{
    RegistryKey key;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

TEST_F(RegistrationCommandTest, RegisterEntersTheClassAndUnregisterTakesItOut)
{
    ASSERT_EQ(Run({"unregister"}).exitCode, 0);
    ASSERT_FALSE(ClassRegistered());
    const ProgramRun registered = Run({"register"});
    EXPECT_EQ(registered.exitCode, 0) << registered.errorOutput;
    EXPECT_EQ(registered.output, "registered\n");
    EXPECT_TRUE(ClassRegistered());

    const ProgramRun unregistered = Run({"unregister"});
    EXPECT_EQ(unregistered.exitCode, 0) << unregistered.errorOutput;
    EXPECT_EQ(unregistered.output, "unregistered\n");
    EXPECT_FALSE(ClassRegistered());

    // Other tests of the run find the component through the class registry: leave it
    // registered, as it was found.
    EXPECT_EQ(Run({"register"}).exitCode, 0);
}

} // namespace
