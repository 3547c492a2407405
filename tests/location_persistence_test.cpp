// Remembered locations across the life of the store: loaded by the first object, saved by
// the last, in the per-user registry layout that other processes and versions read.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"
#include "store/registry_access.h"

namespace {

constexpr char kLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

std::string CategoryKey(const std::string &category) { return std::string(kLocations) + "\\" + category; }

class LocationPersistenceTest : public RegistrySandboxTest {
protected:
    // Values of a category key, by name.
    static std::map<std::string, std::string> Stored(const std::string &category)
    {
        std::map<std::string, std::string> values;
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, CategoryKey(category).c_str());
        for (const std::string &name : ValueNames(key.Get())) {
            std::string bytes = ValueBytes(key.Get(), name.c_str());
            values[name] = bytes.substr(0, bytes.find('\0'));
        }
        return values;
    }
    static void Store(const std::string &category, const std::string &name, const std::string &text)
    {
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, CategoryKey(category).c_str());
        ASSERT_EQ(SetValue(key.Get(), name.c_str(), REG_SZ, std::string_view(text.c_str(), text.size() + 1)),
                  ERROR_SUCCESS);
    }
    // Adds locations through one object's whole life: a cycle that loads and then saves.
    static void AddInOneCycle(const std::vector<std::pair<std::string, std::string>> &additions)
    {
        ILocateMedia *locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        for (const auto &[category, directory] : additions)
            EXPECT_EQ(locator->AddLocation(Wide(directory).c_str(), Wide(category).c_str()), S_OK);
        locator->Release();
    }
    // The store's locations of a category as a new cycle loads them.
    static std::vector<std::string> Reloaded(const std::string &category)
    {
        const InterfacePtr<ILocateMedia> locator{CreateLocator()};
        return StoredLocations(category);
    }
};

TEST_F(LocationPersistenceTest, AFirstRunFindsNothingAndWritesNothing)
{
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLocations));
    ILocateMedia *locator = CreateLocator();
    {
        SharedStateLock shared;
        size_t categories = 0;
        g_locationStore.ForEachCategory([&](const std::string &, const LocationList &) { ++categories; });
        EXPECT_EQ(categories, 0u);
    }
    locator->Release();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLocations));
}

TEST_F(LocationPersistenceTest, LocationsSurviveTheCycleInTheirLayout)
{
    AddInOneCycle({{"Video", "D:\\clips\\"}, {"Video", "E:\\media\\"}, {"Audio", "F:\\wav\\"}});
    EXPECT_EQ(Stored("Video"), (std::map<std::string, std::string>{{"0", "D:\\clips\\"}, {"1", "E:\\media\\"}}));
    EXPECT_EQ(Stored("Audio"), (std::map<std::string, std::string>{{"0", "F:\\wav\\"}}));
    EXPECT_EQ(Reloaded("Video"), (std::vector<std::string>{"D:\\clips\\", "E:\\media\\"}));
}

TEST_F(LocationPersistenceTest, ACycleThatAddsNothingWritesNothing)
{
    Store("Video", "0", "D:\\clips\\");
    Store("Video", "7", "");
    ILocateMedia *locator = CreateLocator();
    locator->AddLocation(Wide("D:\\clips\\").c_str(), Wide("Video").c_str()); // already there
    locator->Release();
    EXPECT_EQ(Stored("Video"), (std::map<std::string, std::string>{{"0", "D:\\clips\\"}, {"7", ""}}));
}

TEST_F(LocationPersistenceTest, StoredValuesLoadAsTheyAreAndInIndexOrder)
{
    // Twelve locations: a registry that enumerates by name gives "10" and "11" before "2".
    for (int i = 0; i < 12; ++i)
        Store("Video", std::to_string(i), "L" + std::to_string(i) + "\\");
    Store("Video", "3", "");          // an empty location keeps its place
    Store("Video", "custom", "L0\\"); // another name: loaded after the indices, repeat and all
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(i == 3 ? "" : "L" + std::to_string(i) + "\\");
    expected.push_back("L0\\");
    EXPECT_EQ(Reloaded("Video"), expected);
    // Indices far apart, as forgetting leaves them, stored out of order: still by index.
    Store("Audio", "1000", "A1000\\");
    Store("Audio", "0", "A0\\");
    Store("Audio", "10", "A10\\");
    EXPECT_EQ(Reloaded("Audio"), (std::vector<std::string>{"A0\\", "A10\\", "A1000\\"}));
}

TEST_F(LocationPersistenceTest, LongLocationsAreReadWhole)
{
    // Past any first buffer, and past any bound a registry cache could set for a key.
    const std::string longLocation = std::string(3000, 'x') + "\\";
    const std::string hugeLocation = std::string(20 << 20, 'y') + "\\";
    Store("Video", "0", longLocation);
    Store("Video", "1", hugeLocation);
    EXPECT_EQ(Reloaded("Video"), (std::vector<std::string>{longLocation, hugeLocation}));
}

TEST_F(LocationPersistenceTest, DefaultAndNestedCategoriesComeBack)
{
    AddInOneCycle({{"", "D:\\shared\\"}, {"Video\\Raw", "E:\\raw\\"}, {"Video", "F:\\video\\"}});
    EXPECT_EQ(Stored(""), (std::map<std::string, std::string>{{"0", "D:\\shared\\"}}));
    EXPECT_EQ(Reloaded(""), (std::vector<std::string>{"D:\\shared\\"}));
    EXPECT_EQ(Reloaded("Video\\Raw"), (std::vector<std::string>{"E:\\raw\\"}));
    EXPECT_EQ(Reloaded("Video"), (std::vector<std::string>{"F:\\video\\"}));
}

TEST_F(LocationPersistenceTest, CategoriesTheRegistryCannotHoldAreRefused)
{
    ILocateMedia *locator = CreateLocator();
    // The key path below HKEY_CURRENT_USER holds at most 259 characters; the Locations key
    // and its separator take 48 of them.
    const std::string longestPath = std::string(100, 'a') + "\\" + std::string(110, 'b');
    for (const std::string &category :
         {std::string("\\Video"), std::string("Video\\"), std::string("Video\\\\Raw"), longestPath + "b"}) {
        EXPECT_EQ(locator->AddLocation(Wide("D:\\x\\").c_str(), Wide(category).c_str()), S_FALSE) << category;
        EXPECT_FALSE(StoreHasCategory(category)) << category;
    }
    EXPECT_EQ(locator->AddLocation(Wide("D:\\x\\").c_str(), Wide(longestPath).c_str()), S_OK);
    locator->Release();
    locator = nullptr;
    EXPECT_EQ(Reloaded(longestPath), (std::vector<std::string>{"D:\\x\\"}));
}

TEST_F(LocationPersistenceTest, ASaveKeepsWhatAnotherProcessSavedMeanwhile)
{
    Store("Video", "0", "D:\\clips\\");
    ILocateMedia *locator = CreateLocator(); // loads D:\clips\ .
    // Another process saves its own location after this one loaded.
    Store("Video", "1", "G:\\theirs\\");
    locator->AddLocation(Wide("E:\\mine\\").c_str(), Wide("Video").c_str());
    locator->Release();
    EXPECT_EQ(Stored("Video"),
              (std::map<std::string, std::string>{{"0", "D:\\clips\\"}, {"1", "G:\\theirs\\"}, {"2", "E:\\mine\\"}}));
}

TEST_F(LocationPersistenceTest, CategoriesDifferingInCaseShareOneKeyAndLoseNothing)
{
    AddInOneCycle({{"Video", "D:\\upper\\"}, {"video", "E:\\lower\\"}});
    const auto stored = Stored("VIDEO");
    EXPECT_EQ(stored.size(), 2u);
    std::vector<std::string> texts;
    for (const auto &[name, text] : stored)
        texts.push_back(text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"D:\\upper\\", "E:\\lower\\"}));
}

TEST_F(LocationPersistenceTest, ACycleThatAddsNothingWritesNothingAfterOneThatSaved)
{
    AddInOneCycle({{"Video", "D:\\clips\\"}});
    ILocateMedia *locator = CreateLocator(); // loads D:\clips\ .
    // Someone removes the stored data meanwhile; this cycle appends nothing, so nothing
    // of what it loaded is written back.
    ASSERT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, kLocations), S_OK);
    locator->Release();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLocations));
}

// Whatever names a category's key holds, each save appends under a name that nothing
// holds, so two saves after them keep every stored value and add both locations.
TEST_F(LocationPersistenceTest, ASaveAppendsUnderAFreshNameWhateverIsStored)
{
    const std::string longName(16383, 'n');
    const struct {
        const char *what;
        std::map<std::string, std::string> stored;
    } cases[] = {
        {"the greatest index", {{"999999999999999999", "A\\"}}},
        {"the greatest index and the first ones", {{"999999999999999999", "A\\"}, {"0", "B\\"}, {"2", "C\\"}}},
        {"a gap", {{"0", "A\\"}, {"7", "B\\"}}},
        {"names that are no index", {{"custom", "A\\"}, {"007", "B\\"}, {"-1", "C\\"}}},
        {"the longest name", {{longName, "A\\"}, {"0", "B\\"}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, kLocations), S_OK);
        for (const auto &[name, text] : row.stored)
            Store("Video", name, text);
        AddInOneCycle({{"Video", "Y:\\first\\"}});
        AddInOneCycle({{"Video", "Z:\\second\\"}});
        std::map<std::string, std::string> stored = Stored("Video");
        for (const auto &[name, text] : row.stored) {
            EXPECT_EQ(stored[name], text) << name.substr(0, 20);
            stored.erase(name);
        }
        std::vector<std::string> added;
        for (const auto &[name, text] : stored)
            added.push_back(text);
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, (std::vector<std::string>{"Y:\\first\\", "Z:\\second\\"}));
        const std::vector<std::string> reloaded = Reloaded("Video");
        EXPECT_EQ(reloaded.size(), row.stored.size() + 2);
    }
}

} // namespace
