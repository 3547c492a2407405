// A host may load and unload the library many times over its life (a plug-in scanner, a
// host that frees idle components): each unload must take back what the library opened.
//
// This program is such a host: it links nothing of the system, so loading the library
// brings the registry library it stands on, and unloading it must take that away too, with
// its connection to the registry database.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/loaded_library.h"
#include "platform/text_conversion.h"

namespace {

size_t OpenDescriptorCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

bool RegistryLibraryLoaded()
{
    void *registry = dlopen(KORVANE_REGISTRY_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD);
    if (registry)
        dlclose(registry);
    return registry != nullptr;
}

// Loads the library, lets one object load and save the store (which opens the registry
// database), and unloads the library again.
void UseTheLibraryOnce()
{
    LoadedLibrary library(KORVANE_LIBRARY_PATH);
    ASSERT_TRUE(library.Loaded());
    ASSERT_TRUE(RegistryLibraryLoaded());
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

// Each test's registry database in a temporary directory of its own. The library opens it
// afresh at each load, so pointing XDG_CONFIG_HOME there is all it takes.
class LibraryUnloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-unload-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        if (const char *configHome = getenv("XDG_CONFIG_HOME"))
            m_previousConfigHome = configHome;
        setenv("XDG_CONFIG_HOME", m_directory.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_previousConfigHome)
            setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }

private:
    std::string m_directory;
    std::optional<std::string> m_previousConfigHome;
};

TEST_F(LibraryUnloadTest, UnloadingTakesTheRegistryAndItsDatabaseAlong)
{
    UseTheLibraryOnce(); // the first use may open what stays for the process (the loader's own files)
    const size_t descriptors = OpenDescriptorCount();
    for (int cycle = 0; cycle < 3; ++cycle)
        UseTheLibraryOnce();
    EXPECT_FALSE(RegistryLibraryLoaded()) << "the registry library stayed loaded without the library";
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "each unload left the database open";
}

} // namespace
