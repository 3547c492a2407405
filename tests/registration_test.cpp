// Self-registration as an installer or a registration tool runs it: the loaded library's
// DllRegisterServer and DllUnregisterServer, against a registry of the test's own.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/loaded_library.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

// This text is both a key name under HKEY_CLASSES_ROOT and the data expected in the class key's
// ProgID subkey.
constexpr char kProgId[] = "Brevant Korvane";
// The id after the backslash is spelled again as classId in the first test, so the two literals
// have to change together.
constexpr char kClassKey[] = "CLSID\\{D7E24B73-47BE-11D0-8D59-00A024715F2D}";
constexpr char kLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

// Every key below `path` with its values, as "key" -> {"value" -> data}.
using Tree = std::map<std::string, std::map<std::string, std::string>>;

// Walks depth first from `path` and adds one entry per key it can open. A key that is missing or
// refuses KEY_READ adds nothing, so the tree of an absent key is an empty map.
void Collect(HKEY parent, const std::string &path, Tree &tree)
{
    ScopedKey key;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return;
    // The lookup makes the entry even when the key has no values, so an empty key that appears or
    // vanishes still makes two trees differ.
    auto &values = tree[path];
    for (const std::string &name : ValueNames(key.Get())) {
        const std::string bytes = ValueBytes(key.Get(), name.c_str());
        // Data without a zero is kept whole, since find then gives npos. The value's type and the
        // bytes after the first zero are dropped, so comparing two trees does not notice a change
        // in those.
        values[name] = bytes.substr(0, bytes.find('\0'));
    }
    // The recursion keeps the same parent and lengthens the path, so map keys are full paths below
    // the root, not bare subkey names.
    for (const std::string &sub : SubkeyNames(key.Get()))
        Collect(parent, path + "\\" + sub, tree);
}

Tree TreeOf(HKEY root, const std::string &path)
{
    Tree tree;
    Collect(root, path, tree);
    return tree;
}

// The empty name stands for a key's default value. A key that cannot be opened gives "<no key>",
// which keeps it apart from a key whose value is empty.
std::string DefaultValue(HKEY root, const std::string &path, const char *name = "")
{
    ScopedKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return "<no key>";
    const std::string bytes = ValueBytes(key.Get(), name);
    return bytes.substr(0, bytes.find('\0'));
}

// Each test gets its own fixture object, and so its own LoadedLibrary. The tests call the
// library's exports through it and then look at the registry directly, with the helpers above,
// rather than asking the library what it wrote.
class RegistrationTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls an export
        // of a library that did not load.
        ASSERT_TRUE(library.Loaded());
    }
    // The first pair of parentheses fetches the exported function, the second calls it.
    HRESULT Register() { return library.DllRegisterServer()(); }
    HRESULT Unregister() { return library.DllUnregisterServer()(); }

    LoadedLibrary library{KORVANE_LIBRARY_PATH};
};

TEST_F(RegistrationTest, RegistersWhatACOMRuntimeNeedsToFindTheServer)
{
    ASSERT_EQ(Register(), S_OK);
    const std::string classId = "{D7E24B73-47BE-11D0-8D59-00A024715F2D}";
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID"), classId);
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\ProgID"), kProgId);
    // COM loads an in-process server from the path stored here, so it has to name the very module
    // that registered itself.
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32"), library.ModulePath());
    // "Both" lets COM create the object directly in a single-threaded or a multithreaded
    // apartment, without a proxy.
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"), "Both");
}

TEST_F(RegistrationTest, RegisteringTwiceLeavesWhatRegisteringOnceDoes)
{
    ASSERT_EQ(Register(), S_OK);
    // Registration writes under two separate keys, so a snapshot of each is needed to see a change
    // in either.
    const Tree once = TreeOf(HKEY_CLASSES_ROOT, kProgId), classOnce = TreeOf(HKEY_CLASSES_ROOT, kClassKey);
    ASSERT_EQ(Register(), S_OK);
    EXPECT_EQ(TreeOf(HKEY_CLASSES_ROOT, kProgId), once);
    EXPECT_EQ(TreeOf(HKEY_CLASSES_ROOT, kClassKey), classOnce);
}

TEST_F(RegistrationTest, RegisteringReportsAClassKeyThatCannotBeWritten)
{
    Sandbox().AddKeyRefusingNewSubkeys(HKEY_CLASSES_ROOT, kClassKey);
    EXPECT_EQ(Register(), SELFREG_E_CLASS);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\InprocServer32").c_str()));
}

TEST_F(RegistrationTest, UnregisteringRemovesBothTreesWhateverTheyHold)
{
    ASSERT_EQ(Register(), S_OK);
    // Registration does not write these nested keys. A removal that deleted only known names would
    // leave them, and the class key with them.
    CreateKey(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\Extra\\Deeper").c_str());
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kProgId));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_EQ(Unregister(), S_OK); // nothing left to remove is no failure
}

TEST_F(RegistrationTest, UnregisteringReportsATreeThatStays)
{
    ASSERT_EQ(Register(), S_OK);
    // The key exists already from the registration; this only gets a handle to plant the subkey
    // under.
    ScopedKey classKey = CreateKey(HKEY_CLASSES_ROOT, kClassKey);
    Sandbox().AddUndeletableSubkey(classKey.Get());
    EXPECT_TRUE(FAILED(Unregister()));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    // The ProgID tree is gone although the class tree stayed: a failure in one does not keep the
    // other from being removed.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kProgId));
}

TEST_F(RegistrationTest, PerUserLocationsAreNeverTouched)
{
    {
        ScopedKey video = CreateKey(HKEY_CURRENT_USER, (std::string(kLocations) + "\\Video").c_str());
        ASSERT_EQ(SetValue(video.Get(), "0", REG_SZ, WithTerminator("D:\\clips\\")), ERROR_SUCCESS);
    }
    // The value written above gives the comparisons something to lose; two empty trees would be
    // equal whatever happened.
    const Tree before = TreeOf(HKEY_CURRENT_USER, "Software");
    ASSERT_EQ(Register(), S_OK);
    EXPECT_EQ(TreeOf(HKEY_CURRENT_USER, "Software"), before);
    ASSERT_EQ(Unregister(), S_OK);
    EXPECT_EQ(TreeOf(HKEY_CURRENT_USER, "Software"), before);
}

// The locator is created before Register and saves after it, so a classes root left selected by
// the registration would send the saved location to the wrong place. The last two checks look in
// both places.
TEST_F(RegistrationTest, RegisteringWhileObjectsLiveLeavesTheirRootAsItWas)
{
    IClassFactory *factory = nullptr;
    ASSERT_EQ(library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
    ILocateMedia *locator = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, reinterpret_cast<void **>(&locator)), S_OK);
    factory->Release();

    ASSERT_EQ(Register(), S_OK);
    const WideString directory = {'D', ':', '\\', 'x', '\\'}, category = {'V', 'i', 'd', 'e', 'o'};
    ASSERT_EQ(locator->AddLocation(directory.c_str(), category.c_str()), S_OK);
    locator->Release(); // the save resolves its paths under HKEY_CURRENT_USER, not the classes root
    EXPECT_EQ(DefaultValue(HKEY_CURRENT_USER, std::string(kLocations) + "\\Video", "0"), "D:\\x\\");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLocations));
}

} // namespace
