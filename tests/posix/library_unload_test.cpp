// A host may load and unload the library many times over its life (a plug-in scanner, a
// host that frees idle components): each unload must take back what the library opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/loaded_library.h"
#include "support/registry_sandbox.h"

namespace {

size_t OpenDescriptorCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Loads the library, lets one object load and save the store (which opens the registry
// database), and unloads the library again.
void UseTheLibraryOnce()
{
    LoadedLibrary library(KORVANE_LIBRARY_PATH);
    ASSERT_TRUE(library.Loaded());
    IClassFactory *factory = nullptr;
    ASSERT_EQ(library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
    ILocateMedia *locator = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, reinterpret_cast<void **>(&locator)), S_OK);
    factory->Release();
    const WideString directory = u"D:\\clips\\", category = u"Video";
    EXPECT_EQ(locator->AddLocation(directory.c_str(), category.c_str()), S_OK);
    locator->Release();
    ASSERT_EQ(library.DllCanUnloadNow()(), S_OK);
}

class LibraryUnloadTest : public RegistrySandboxTest {};

TEST_F(LibraryUnloadTest, UnloadingClosesTheRegistryDatabase)
{
    UseTheLibraryOnce(); // the first use may open what stays for the process (the loader's own files)
    const size_t descriptors = OpenDescriptorCount();
    for (int cycle = 0; cycle < 3; ++cycle)
        UseTheLibraryOnce();
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "each unload left the database open";
}

} // namespace
