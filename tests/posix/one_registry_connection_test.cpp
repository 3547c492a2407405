// A host that makes registry calls of its own and loads the library (the korvane tool is
// one) has one registry in its process, as on Windows: the component's calls and the
// host's go through the same connection to the database, under the same update lock.
#include <gtest/gtest.h>

#include <string>

#include "platform/registry_update_lock.h"
#include "tests/support/loaded_library.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"
#include "platform/text_conversion.h"

namespace {

constexpr char kVideoLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations\\Video";

class OneRegistryConnectionTest : public RegistrySandboxTest {};

// With a connection of its own, the component's save would meet the host's update as
// another process's: it would wait for it and give up, and its addition would be lost
// with the unloaded library.
TEST_F(OneRegistryConnectionTest, TheComponentsSaveJoinsTheUpdateItsHostHolds)
{
    RegistryUpdateLock update;
    ASSERT_TRUE(update.IsHeld());
    {
        LoadedLibrary library(KORVANE_LIBRARY_PATH);
        ASSERT_TRUE(library.Loaded());
        IClassFactory *factory = nullptr;
        ASSERT_EQ(library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)),
                  S_OK);
        ILocateMedia *locator = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, reinterpret_cast<void **>(&locator)), S_OK);
        factory->Release();
        const WideString directory = u"D:\\clips\\", category = u"Video";
        EXPECT_EQ(locator->AddLocation(directory.c_str(), category.c_str()), S_OK);
        locator->Release(); // the last object's release saves
        ASSERT_EQ(library.DllCanUnloadNow()(), S_OK);
    }
    ASSERT_EQ(update.Commit(), ERROR_SUCCESS);

    ScopedKey video;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kVideoLocations, 0, KEY_READ, video.Receive()), ERROR_SUCCESS);
    const std::vector<std::string> names = ValueNames(video.Get());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ValueBytes(video.Get(), names[0].c_str()),
              std::string("D:\\clips\\") + '\0'); // with its terminating zero
}

} // namespace
