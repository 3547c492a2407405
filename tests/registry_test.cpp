// The registry as the system relies on it. The same cases run against our registry on
// Linux and against Windows' (Wine's) in the Windows builds, and must pass on both.

#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

using Names = std::vector<std::string>;

// Gives each test an empty working key and then checks the calls by what they return and by what
// other calls see afterwards. Tests mostly write through one handle or spelling and read through
// another, so that identity, order and sharing show and not just success. Expected errors are
// exact where both registries agree on them.
class RegistryTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can count on
        // m_key being open.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\RegistryTest", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                  nullptr, m_key.Receive(), nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // The handle into the sandbox is given up before the base class takes the sandbox down.
        m_key.Close();
        RegistrySandboxTest::TearDown();
    }

    // The key each test works in.
    ScopedKey m_key;
};

TEST_F(RegistryTest, ResolvesSubkeyPathsAsWindowsDoes)
{
    struct Case {
        const char *created;
        const char *opened;
        LONG expected;
    };
    // All cases run in the same working key and their keys stay, so "trailing" is made twice, once
    // with and once without the backslash, and must still be one key.
    const Case cases[] = {
        {"a\\b\\c", "a", ERROR_SUCCESS}, // parents are created with the key
        {"a\\b\\c", "a\\b\\c", ERROR_SUCCESS},
        {"trailing\\", "trailing", ERROR_SUCCESS}, // a trailing backslash names the key itself
        {"trailing", "trailing\\", ERROR_SUCCESS},
        {"doubled\\\\part", "doubled\\part", ERROR_SUCCESS}, // an empty part names nothing
        {"Mixed\\Case", "MIXED\\cASE", ERROR_SUCCESS},
        {"present", "absent", ERROR_FILE_NOT_FOUND},
        {"present", "present\\absent", ERROR_FILE_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.created) + " -> " + c.opened);
        CreateKey(m_key.Get(), c.created);
        ScopedKey opened;
        EXPECT_EQ(RegOpenKeyExA(m_key.Get(), c.opened, 0, KEY_READ, opened.Receive()), c.expected);
        // A failed open must leave the holder empty, not holding some leftover handle.
        EXPECT_EQ(static_cast<bool>(opened), c.expected == ERROR_SUCCESS);
    }
    ScopedKey leading;
    EXPECT_EQ(RegCreateKeyExA(m_key.Get(), "\\leading", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, leading.Receive(),
                              nullptr),
              ERROR_BAD_PATHNAME);
    // "present" does exist by now, so it is the leading backslash that is refused and not a
    // missing key.
    EXPECT_EQ(RegOpenKeyExA(m_key.Get(), "\\present", 0, KEY_READ, leading.Receive()), ERROR_BAD_PATHNAME);
    // Five names for eight cases: neither the trailing nor the doubled backslash left a key with
    // an empty name, and no second spelling made a second key.
    EXPECT_EQ(SubkeyNames(m_key.Get()), (Names{"a", "doubled", "Mixed", "present", "trailing"}));
}

TEST_F(RegistryTest, CreateTellsANewKeyFromAnExistingOne)
{
    DWORD disposition = 0;
    // The order counts: the first pass creates the key and the second finds it. The handle is
    // closed in between, so the key has to outlive it.
    for (const DWORD expected : {REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY}) {
        ScopedKey key;
        ASSERT_EQ(RegCreateKeyExA(m_key.Get(), "new", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(),
                                  &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, expected);
    }
}

TEST_F(RegistryTest, EmptyOrNullSubkeyOpensTheKeyItself)
{
    // The cast is needed because the braces must deduce a single type, and a bare nullptr would
    // bring in another one.
    for (const char *itself : {"", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(itself ? "empty" : "null");
        ScopedKey opened, created;
        ASSERT_EQ(RegOpenKeyExA(m_key.Get(), itself, 0, KEY_READ | KEY_WRITE, opened.Receive()), ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExA(m_key.Get(), itself, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, created.Receive(),
                                  nullptr),
                  ERROR_SUCCESS);
        // Writing through each handle and listing through m_key shows that all three mean one key.
        // The second pass writes the same two values again, so the list stays the same.
        EXPECT_EQ(SetValue(opened.Get(), "opened", REG_SZ, WithTerminator("1")), ERROR_SUCCESS);
        EXPECT_EQ(SetValue(created.Get(), "created", REG_SZ, WithTerminator("2")), ERROR_SUCCESS);
        EXPECT_EQ(ValueNames(m_key.Get()), (Names{"created", "opened"}));
        // An empty name must not have made a sub-key called "".
        EXPECT_TRUE(SubkeyNames(m_key.Get()).empty());
    }
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    CreateKey(m_key.Get(), "KeyCase");
    // Finds the existing "KeyCase" and adds only "Sub" below it; the other spelling neither makes
    // a key nor renames one.
    CreateKey(m_key.Get(), "KEYCASE\\Sub");
    EXPECT_TRUE(KeyExists(m_key.Get(), "keycase\\SUB"));
    EXPECT_EQ(SubkeyNames(m_key.Get()), Names{"KeyCase"});

    ASSERT_EQ(SetValue(m_key.Get(), "ValueCase", REG_SZ, WithTerminator("first")), ERROR_SUCCESS);
    // Replaces the data and the type under the existing name, while the spelling from the first
    // write stays.
    ASSERT_EQ(SetValue(m_key.Get(), "VALUECASE", REG_BINARY, "second"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(m_key.Get()), Names{"ValueCase"});
    DWORD type = 0;
    EXPECT_EQ(ValueBytes(m_key.Get(), "valuecase", &type), "second");
    EXPECT_EQ(type, REG_BINARY);
}

TEST_F(RegistryTest, EnumeratesValuesAndSubkeysSortedByNameWithoutCase)
{
    // Letters sort as lower case: the punctuation between 'Z' and 'a' comes before both.
    const Names written = {"b", "_u", "A", "a2", "Z", "[", "10", "2", "~", "^", "`", "@"};
    for (const std::string &name : written) {
        // Keys and values get the same names, so one expected order serves both.
        CreateKey(m_key.Get(), name.c_str());
        ASSERT_EQ(SetValue(m_key.Get(), name.c_str(), REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    }
    ASSERT_EQ(SetValue(m_key.Get(), nullptr, REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    // "_u" stands before "A" because '_' (0x5F) is less than 'a' (0x61); compared as upper case it
    // would follow "Z" (0x5A). "10" comes before "2" because names compare as text, not as
    // numbers.
    const Names sorted = {"10", "2", "@", "[", "^", "_u", "`", "A", "a2", "b", "Z", "~"};
    EXPECT_EQ(SubkeyNames(m_key.Get()), sorted);
    // The empty name sorts before all others. It appears among the values only, as no sub-key was
    // made for it.
    Names values = {""}; // the default value
    values.insert(values.end(), sorted.begin(), sorted.end());
    EXPECT_EQ(ValueNames(m_key.Get()), values);
}

TEST_F(RegistryTest, EnumerationRefusesANameThatDoesNotFitTheBuffer)
{
    ASSERT_EQ(SetValue(m_key.Get(), "abcdef", REG_BINARY, "12345"), ERROR_SUCCESS);
    CreateKey(m_key.Get(), "abcdef");
    struct Case {
        DWORD capacity;
        LONG expected;
        DWORD sizeAfter;
    };
    // The capacity counts the terminator; the size given back does not.
    const Case cases[] = {{6, ERROR_MORE_DATA, 6}, {7, ERROR_SUCCESS, 6}, {8, ERROR_SUCCESS, 6}};
    for (const bool subkeys : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((subkeys ? "sub-key, capacity " : "value, capacity ") + std::to_string(c.capacity));
            char name[16] = {};
            DWORD size = c.capacity;
            const LONG result = subkeys
                                    ? RegEnumKeyExA(m_key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueA(m_key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(result, c.expected);
            EXPECT_EQ(size, c.sizeAfter);
            // The buffer is looked at only on success; what a refused call leaves in it is not
            // part of the test.
            if (result == ERROR_SUCCESS) {
                EXPECT_STREQ(name, "abcdef");
            }
        }
        // There is one name, so index 1 is past the end. The buffer is too small for the name at
        // index 0, so an answer about the buffer would show up as the wrong error.
        char name[2];
        DWORD size = sizeof name;
        EXPECT_EQ(subkeys ? RegEnumKeyExA(m_key.Get(), 1, name, &size, nullptr, nullptr, nullptr, nullptr)
                          : RegEnumValueA(m_key.Get(), 1, name, &size, nullptr, nullptr, nullptr, nullptr),
                  ERROR_NO_MORE_ITEMS);
    }
}

TEST_F(RegistryTest, EnumerationIndexCountsTheNamesAsTheyAreAtTheCall)
{
    for (const bool subkeys : {false, true}) {
        SCOPED_TRACE(subkeys ? "sub-keys" : "values");
        ScopedKey key = CreateKey(m_key.Get(), subkeys ? "subkeys" : "values");
        const auto add = [&](const char *name) {
            if (subkeys) {
                CreateKey(key.Get(), name);
            } else {
                // ASSERT_EQ returns without a value, so it fits only a function that returns void,
                // and on failure it leaves just this lambda and not the test.
                ASSERT_EQ(SetValue(key.Get(), name, REG_SZ, WithTerminator("")), ERROR_SUCCESS);
            }
        };
        const auto remove = [&](const char *name) {
            ASSERT_EQ(subkeys ? RegDeleteKeyA(key.Get(), name) : RegDeleteValueA(key.Get(), name), ERROR_SUCCESS);
        };
        // Turns an error into text, so that one comparison covers both outcomes and a failure
        // prints the code. The name is built from the size given back, which checks that too.
        const auto nameAt = [&](DWORD index) {
            char name[64];
            DWORD size = sizeof name;
            const LONG result = subkeys
                                    ? RegEnumKeyExA(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueA(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
            return result == ERROR_SUCCESS ? std::string(name, size) : "error " + std::to_string(result);
        };
        for (const char *name : {"b", "c", "d", "e"})
            add(name);
        EXPECT_EQ(nameAt(0), "b");
        EXPECT_EQ(nameAt(1), "c");
        remove("b"); // c d e
        // Index 1 was "c" a moment ago. With "b" gone the names are c, d, e, so the same index now
        // means "d"; a position remembered from the earlier calls would give the wrong name.
        EXPECT_EQ(nameAt(1), "d");
        add("a"); // a c d e
        // The new name sorts to the front and moves the others up by one: "d" goes from 1 to 2 and
        // "e" from 2 to 3, which makes 4 the first index past the end.
        EXPECT_EQ(nameAt(2), "d");
        EXPECT_EQ(nameAt(3), "e");
        EXPECT_EQ(nameAt(4), "error " + std::to_string(ERROR_NO_MORE_ITEMS));
    }
}

TEST_F(RegistryTest, QueryGivesTheSizeOrAsksForALargerBuffer)
{
    ASSERT_EQ(SetValue(m_key.Get(), "text", REG_SZ, WithTerminator("abc")), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // Without a data buffer the call only reports the type and the size, here three letters and
    // the terminator.
    EXPECT_EQ(RegQueryValueExA(m_key.Get(), "text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);

    // The filler shows whether a refused call wrote part of the data. The size must change from
    // the 3 offered to the 4 needed.
    char small[3] = {'#', '#', '#'};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(m_key.Get(), "text", nullptr, &type, reinterpret_cast<BYTE *>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    // Built with an explicit length, as the array has no terminator.
    EXPECT_EQ(std::string(small, 3), "###");

    char exact[4];
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExA(m_key.Get(), "text", nullptr, &type, reinterpret_cast<BYTE *>(exact), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(exact, "abc");

    // A buffer without a size gives the call no way to know how much fits, so it is refused
    // although the buffer is large enough.
    EXPECT_EQ(RegQueryValueExA(m_key.Get(), "text", nullptr, &type, reinterpret_cast<BYTE *>(exact), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(m_key.Get(), "absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeepsDataOfAnyTypeAsItsBytes)
{
    using namespace std::string_literals;
    struct Case {
        const char *name;
        DWORD type;
        std::string bytes;
    };
    // The s suffix keeps the zero bytes inside the literals; a plain literal would end at the
    // first one. "empty string" holds no bytes and "terminator only" holds one, and the two must
    // stay different: nothing may add or strip a terminator on the way.
    const Case cases[] = {
        {"binary", REG_BINARY, "\x00\xff\x01\x80\x00"s},
        {"empty binary", REG_BINARY, ""},
        {"dword", REG_DWORD, "\x43\x42\x41\x00"s},
        {"qword", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
        {"string with a zero inside", REG_SZ, "ab\0cd\0"s},
        {"empty string", REG_SZ, ""},
        {"terminator only", REG_SZ, "\0"s},
        {"multi string", REG_MULTI_SZ, "a\0bc\0\0"s},
        {"expandable", REG_EXPAND_SZ, "%TEMP%\\x\0"s},
        {"type of no meaning", 0x12345, "xyz"},
    };
    // Everything is written before anything is read back, so a value that disturbed an earlier one
    // would be noticed.
    for (const Case &c : cases)
        ASSERT_EQ(SetValue(m_key.Get(), c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = 0;
        EXPECT_EQ(ValueBytes(m_key.Get(), c.name, &type), c.bytes);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(RegistryTest, DefaultValueIsTheValueWithTheEmptyName)
{
    // Null and "" are used in turn for writing and reading, so each form has to reach the value
    // the other one wrote.
    ASSERT_EQ(SetValue(m_key.Get(), nullptr, REG_SZ, WithTerminator("default")), ERROR_SUCCESS);
    EXPECT_EQ(ValueBytes(m_key.Get(), ""), std::string(WithTerminator("default")));
    ASSERT_EQ(SetValue(m_key.Get(), "", REG_SZ, WithTerminator("again")), ERROR_SUCCESS);
    EXPECT_EQ(ValueBytes(m_key.Get(), nullptr), std::string(WithTerminator("again")));
    // The second write replaced the value, so one entry is left and not two.
    EXPECT_EQ(ValueNames(m_key.Get()), Names{""});
    EXPECT_EQ(RegDeleteValueA(m_key.Get(), nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(m_key.Get()).empty());
}

TEST_F(RegistryTest, DeletesAKeyOnlyWhenItHasNoSubkeys)
{
    {
        // The block closes the handle to the leaf before any deletion is tried.
        ScopedKey leaf = CreateKey(m_key.Get(), "parent\\leaf");
        ASSERT_EQ(SetValue(leaf.Get(), "value", REG_SZ, WithTerminator("x")), ERROR_SUCCESS);
    }
    // Refused because of the leaf below it, and the refusal must leave the leaf untouched.
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), "parent"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(KeyExists(m_key.Get(), "parent\\leaf"));

    // A deletion path follows the same rules as opening: case is ignored and a trailing backslash
    // adds nothing.
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), "PARENT\\leaf\\"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(m_key.Get(), "parent\\leaf"));
    // Its values went with it.
    EXPECT_TRUE(ValueNames(CreateKey(m_key.Get(), "parent\\leaf").Get()).empty());

    // From the leaf upwards: once it is gone the parent has no sub-keys and can go too, and a
    // second attempt finds nothing.
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), "parent\\leaf"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), "parent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), "parent"), ERROR_FILE_NOT_FOUND);
    // Here null does not stand for the key itself, as it does when opening or creating.
    EXPECT_EQ(RegDeleteKeyA(m_key.Get(), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SubkeyNames(m_key.Get()).empty());
}

TEST_F(RegistryTest, DeletesValuesByNameWithoutCase)
{
    ASSERT_EQ(SetValue(m_key.Get(), "Mixed", REG_SZ, WithTerminator("x")), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(m_key.Get(), "MIXED"), ERROR_SUCCESS);
    // Nothing is left under the original spelling either: both spellings meant one value.
    EXPECT_EQ(RegDeleteValueA(m_key.Get(), "Mixed"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ValueNames(m_key.Get()).empty());
}

TEST_F(RegistryTest, HandleToADeletedKeyAnswersKeyDeleted)
{
    // The handle stays open over the deletion, which neither prevents the deletion nor is closed
    // by it.
    ScopedKey doomed = CreateKey(m_key.Get(), "doomed");
    ASSERT_EQ(RegDeleteKeyA(m_key.Get(), "doomed"), ERROR_SUCCESS);

    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(SetValue(doomed.Get(), "v", REG_SZ, WithTerminator("")), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExA(doomed.Get(), "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValueA(doomed.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyExA(doomed.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    ScopedKey below;
    EXPECT_EQ(RegCreateKeyExA(doomed.Get(), "below", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, below.Receive(),
                              nullptr),
              ERROR_KEY_DELETED);
    // An empty path means the key behind the handle, and even that cannot be opened again once the
    // key is deleted.
    EXPECT_EQ(RegOpenKeyExA(doomed.Get(), "", 0, KEY_READ, below.Receive()), ERROR_KEY_DELETED);
    // A key of the same name made since is another key.
    CreateKey(m_key.Get(), "doomed");
    // The handle is tied to the key it was opened on and not to the name, so it does not come back
    // to life with the new "doomed".
    EXPECT_EQ(SetValue(doomed.Get(), "v", REG_SZ, WithTerminator("")), ERROR_KEY_DELETED);
}

TEST_F(RegistryTest, ClosedHandlesAreInvalid)
{
    // A plain HKEY, since the test itself closes the handle twice, which a holder would follow
    // with a close of its own.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(m_key.Get(), "closed", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // No key is opened between the two calls, so the old handle cannot by chance stand for a new
    // one.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // Closing a predefined root changes nothing.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // Goes through the root that was just closed, and shows as well that a key remains when its
    // handle is closed.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\RegistryTest\\closed"));
}

TEST_F(RegistryTest, HoldsNamesUpToTheirLimits)
{
    const std::string longestKey(255, 'k');
    CreateKey(m_key.Get(), longestKey.c_str());
    EXPECT_EQ(SubkeyNames(m_key.Get()), Names{longestKey});
    ScopedKey tooLong;
    // Only a failure is asked for here; which error it is stays open.
    EXPECT_NE(RegCreateKeyExA(m_key.Get(), std::string(1000, 'k').c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              tooLong.Receive(), nullptr),
              ERROR_SUCCESS);

    // 16383 characters is the longest value name accepted, and 16384 below is the first length
    // refused.
    const std::string longName(1500, 'v'), longestName(16383, 'w');
    EXPECT_EQ(SetValue(m_key.Get(), longName.c_str(), REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    EXPECT_EQ(SetValue(m_key.Get(), longestName.c_str(), REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    EXPECT_EQ(SetValue(m_key.Get(), std::string(16384, 'x').c_str(), REG_SZ, WithTerminator("")),
              ERROR_INVALID_PARAMETER);
    // The refused name must not appear. The order follows from the first letter, 'v' before 'w',
    // and not from the length.
    EXPECT_EQ(ValueNames(m_key.Get()), (Names{longName, longestName}));
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing)
{
    constexpr int kThreads = 8, kValuesEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number is captured by value, because the loop changes its variable while the threads
        // are running.
        threads.emplace_back([t] {
            const std::string own = "Software\\RegistryTest\\thread" + std::to_string(t);
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = std::to_string(t) + "-" + std::to_string(i);
                // Opened anew on every round: whichever thread comes first creates the key and the
                // others open it, so creation is contended as well as writing.
                ScopedKey shared = CreateKey(HKEY_CURRENT_USER, "Software\\RegistryTest\\shared");
                ScopedKey mine = CreateKey(HKEY_CURRENT_USER, own.c_str());
                EXPECT_EQ(SetValue(mine.Get(), name.c_str(), REG_BINARY, name), ERROR_SUCCESS);
                EXPECT_EQ(SetValue(shared.Get(), name.c_str(), REG_BINARY, name), ERROR_SUCCESS);
                // Reads its own value back at once, while the other threads are still writing to
                // the same key.
                EXPECT_EQ(ValueBytes(shared.Get(), name.c_str()), name);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // All threads are joined by now. The names carry the thread's number and so never coincide,
    // which makes 8 * 100 = 800 the exact count; each thread's own key must hold its 100.
    EXPECT_EQ(ValueNames(CreateKey(m_key.Get(), "shared").Get()).size(), size_t{kThreads * kValuesEach});
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(ValueNames(CreateKey(m_key.Get(), ("thread" + std::to_string(t)).c_str()).Get()).size(),
                  size_t{kValuesEach});
}

} // namespace
