// The registry access layer over the platform's registry, on both builds.

#include "store/registry_access.h"

#include <string>
#include <vector>

#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

using Names = std::vector<std::string>;

// The root as the module has it before anything selects one; taken while the test
// program starts, before any test changes it.
const HKEY g_rootAtStart = SetRegistryRoot(HKEY_LOCAL_MACHINE);

// The tests expect HKEY_CURRENT_USER to be the selected root when their bodies start. They set up
// or check keys with the direct registry helpers and use the access layer for the other half, so
// that a mistake in the layer cannot cancel itself out.
class RegistryAccessTest : public CurrentUserRegistryTest {
protected:
    // The text is filled beforehand, so a read that leaves its output untouched returns "left
    // over" and fails the comparison instead of passing as empty or default.
    static std::string Read(const char *subKey, const char *valueName, const char *defaultText = "default")
    {
        std::string text = "left over";
        ReadRegistryString(subKey, valueName, defaultText, text);
        return text;
    }
};

TEST_F(RegistryAccessTest, RootStartsAsLocalMachineAndSetReturnsThePrevious)
{
    // The value has to come from the start of the program, because by now the fixture has selected
    // another root.
    EXPECT_EQ(g_rootAtStart, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(SetRegistryRoot(HKEY_CLASSES_ROOT), HKEY_CURRENT_USER);
    // Besides checking the returned root, this call puts back the one the test began with.
    EXPECT_EQ(SetRegistryRoot(HKEY_CURRENT_USER), HKEY_CLASSES_ROOT);
}

TEST_F(RegistryAccessTest, PathsResolveUnderTheCurrentRoot)
{
    SetRegistryRoot(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(WriteRegistryString("CLSID\\x", "v", "classes"));
    SetRegistryRoot(HKEY_CURRENT_USER);
    EXPECT_EQ(Read("CLSID\\x", "v"), "default");
    // The read above creates a missing key under the current user, so only a look under the
    // classes root itself shows where the write went.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\x"));
}

TEST_F(RegistryAccessTest, OpenRegistryKeyCreatesTheKeyAndItsParents)
{
    // A null path gives no key, rather than a handle to the root.
    EXPECT_FALSE(OpenRegistryKey(nullptr));
    ScopedKey key(OpenRegistryKey("Software\\a\\b"));
    ASSERT_TRUE(key);
    EXPECT_EQ(SetValue(key.Get(), "v", REG_SZ, WithTerminator("x")), ERROR_SUCCESS);
    // The value was set through the returned handle and is read back by path, which shows that
    // both mean the same key.
    EXPECT_EQ(Read("Software\\a\\b", "v"), "x");
}

TEST_F(RegistryAccessTest, ReadingFromAMissingKeyCreatesItAndGivesTheDefault)
{
    EXPECT_EQ(Read("Software\\Missing", "value"), "default");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Missing"));
    // The key exists by now and only the value is missing; a null default then counts as empty
    // text.
    EXPECT_EQ(Read("Software\\Missing", "value", nullptr), "");
}

// The type plays no part in the result: the bytes are taken as they are and cut at the first zero.
// A value with no data exists all the same, so it reads as empty text and not as the default.
TEST_F(RegistryAccessTest, ReadsDataOfAnyTypeAsTextUpToItsFirstZero)
{
    using namespace std::string_literals;
    struct Case {
        const char *name;
        DWORD type;
        std::string bytes;
        std::string text;
    };
    // The s suffix keeps bytes after an embedded zero, where a plain literal would end:
    // "ab\0cd\0"s is six bytes and reads as "ab". The 100000-character case shows that long data
    // is not cut short.
    const Case cases[] = {
        {"string", REG_SZ, "D:\\clips\\\0"s, "D:\\clips\\"},
        {"number", REG_DWORD, "\x43\x42\x41\x00"s, "CBA"}, // 0x00414243 as bytes, not "4276803"
        {"zero first", REG_DWORD, "\x00\x01\x02\x03"s, ""},
        {"no zero at all", REG_BINARY, "abc", "abc"},
        {"zero inside", REG_SZ, "ab\0cd\0"s, "ab"},
        {"empty", REG_SZ, "\0"s, ""},
        {"no data", REG_BINARY, "", ""},
        {"long", REG_SZ, std::string(100000, 'x') + '\0', std::string(100000, 'x')},
    };
    ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Values");
    for (const Case &c : cases)
        ASSERT_EQ(SetValue(key.Get(), c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
    for (const Case &c : cases)
        EXPECT_EQ(Read("Software\\Values", c.name), c.text) << c.name;
    // Here the key exists with other values in it, so the default answers for the missing value
    // alone.
    EXPECT_EQ(Read("Software\\Values", "absent"), "default");
}

TEST_F(RegistryAccessTest, WritesTextAsAStringWithItsTerminator)
{
    for (const std::string text : {"D:\\clips\\", ""}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteRegistryString("Software\\Written", "v", text));
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Written");
        DWORD type = 0;
        // The stored bytes are compared whole, so the empty text has to be stored as a single zero
        // byte, not as no data.
        EXPECT_EQ(ValueBytes(key.Get(), "v", &type), text + '\0');
        EXPECT_EQ(type, REG_SZ);
        // The empty text comes back as itself, not as the default.
        EXPECT_EQ(Read("Software\\Written", "v"), text);
    }
    EXPECT_FALSE(WriteRegistryString(nullptr, "v", "x"));
}

TEST_F(RegistryAccessTest, ListingAMissingKeyCreatesItEmpty)
{
    // Both listings start from a filled vector, which shows that they replace its content instead
    // of adding to it.
    Names names = {"left over"};
    EnumRegistryValueNames("Software\\Unlisted", names);
    EXPECT_TRUE(names.empty());
    names = {"left over"};
    EnumRegistrySubkeyNames("Software\\Unlisted", names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Unlisted"));
}

TEST_F(RegistryAccessTest, ListsLongNamesWholeAndTheNamesAfterThem)
{
    // The lengths are 1 + 1499 = 1500 and 1 + 16382 = 16383 characters, the second being the
    // longest value name Windows allows. The leading digits put the short "2" last, so a listing
    // that stopped at a long name would miss it.
    const std::string longName = "0" + std::string(1499, 'l'), longestName = "1" + std::string(16382, 'm');
    ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Listed");
    for (const std::string &name : {longName, longestName, std::string("2")})
        ASSERT_EQ(SetValue(key.Get(), name.c_str(), REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    for (const char *name : {"a", "b"})
        CreateKey(key.Get(), name);

    Names names;
    EnumRegistryValueNames("Software\\Listed", names);
    EXPECT_EQ(names, (Names{longName, longestName, "2"}));
    EnumRegistrySubkeyNames("Software\\Listed", names);
    EXPECT_EQ(names, (Names{"a", "b"}));
}

TEST_F(RegistryAccessTest, DeletesAWholeTreeAndNothingElse)
{
    // Each write creates the parent keys on its path. The data is the path itself, so the
    // surviving key can be checked by its content too.
    for (const char *path : {"Software\\Tree\\a\\b\\c", "Software\\Tree\\a\\d", "Software\\Tree\\e", "Software\\Kept"})
        ASSERT_TRUE(WriteRegistryString(path, "v", path));
    ScopedKey software = CreateKey(HKEY_CURRENT_USER, "Software");
    EXPECT_EQ(DeleteRegistryTree(software.Get(), "Tree"), S_OK);
    EXPECT_EQ(SubkeyNames(software.Get()), Names{"Kept"});
    EXPECT_EQ(Read("Software\\Kept", "v"), "Software\\Kept");
}

// An empty or null path would mean the given key itself. It has to be refused, and "Present" has
// to survive, or a blank name would wipe everything under Software.
TEST_F(RegistryAccessTest, DeletingAMissingTreeSucceedsAndAnEmptyPathFails)
{
    ASSERT_TRUE(WriteRegistryString("Software\\Present", "v", "x"));
    ScopedKey software = CreateKey(HKEY_CURRENT_USER, "Software");
    EXPECT_EQ(DeleteRegistryTree(software.Get(), "Absent"), S_OK);
    EXPECT_EQ(DeleteRegistryTree(software.Get(), ""), E_FAIL);
    EXPECT_EQ(DeleteRegistryTree(software.Get(), nullptr), E_FAIL);
    EXPECT_EQ(SubkeyNames(software.Get()), Names{"Present"});
}

// The deletion answers S_OK even though the tree remains, so a caller that must know whether it is
// gone has to look for the key afterwards.
TEST_F(RegistryAccessTest, DeletingATreeEndsAtASubkeyThatCannotBeDeleted)
{
    ScopedKey tree = CreateKey(HKEY_CURRENT_USER, "Software\\Tree");
    const std::string stuck = Sandbox().AddUndeletableSubkey(tree.Get());
    for (const char *name : {"a", "z"})
        CreateKey(tree.Get(), name);
    // The test's own handle is closed first, so that the planted subkey is the only thing in the
    // way.
    tree.Close();

    EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Tree"), S_OK);
    // The tree is still there, which only opening it tells; everything deletable is gone.
    ScopedKey left;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tree", 0, KEY_READ, left.Receive()), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(left.Get()), Names{stuck});
}

// The limit counts for each part between backslashes, not for the path: two parts of 255 bytes
// make a storable path of 511, while one part of 256 is refused. An empty part is refused at the
// start, in the middle and at the end; only the wholly empty path is allowed.
TEST(KeyPathRule, StorableWhenEveryPartHoldsOneTo255Bytes)
{
    const std::string longest(255, 'p');
    struct Case {
        std::string path;
        bool storable;
    };
    const Case cases[] = {
        {"", true}, // the key itself
        {"Video", true},
        {"Video\\Clips", true},
        {longest, true},
        {longest + "\\" + longest, true},
        {longest + "p", false},
        {"Video\\" + longest + "p", false},
        {"\\Video", false},
        {"Video\\", false},
        {"Video\\\\Clips", false},
        {"\\", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsStorableKeyPath(c.path), c.storable) << c.path;
}

} // namespace
