// Registry contents that no save of ours makes, written into the database directly as
// another program (or a person with the sqlite3 shell) would: a value name longer than the
// registry calls take, and keys nested far deeper than a category can be.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <string>

#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

constexpr char kVideo[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations\\Video";

class CraftedRegistryTest : public RegistrySandboxTest {
protected:
    // Runs `sql` on the registry database through a connection of the test's own.
    static void Craft(const std::string &sql)
    {
        sqlite3 *database = nullptr;
        const std::string path = std::string(getenv("XDG_CONFIG_HOME")) + "/korvane/registry.sqlite3";
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(database);
        sqlite3_close(database);
    }
};

TEST_F(CraftedRegistryTest, AValueNameLongerThanAnyCallTakesIsListedAndOverwritesNothing)
{
    {
        ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
        ASSERT_EQ(SetValue(video.Get(), "0", REG_SZ, WithTerminator("A\\")), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(video.Get(), "1", REG_SZ, WithTerminator("B\\")), ERROR_SUCCESS);
    }
    Craft("INSERT INTO registry_value (key, name, type, data) SELECT key, printf('%.*c', 40000, 'n'), 1, "
          "CAST('C\\' || char(0) AS BLOB) FROM registry_value WHERE name = '0'");
    ILocateMedia *locator = CreateLocator();
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{"A\\", "B\\", "C\\"}));
    locator->AddLocation(Wide("D:\\").c_str(), Wide("Video").c_str());
    locator->Release();
    ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
    std::map<std::string, std::string> stored;
    const auto keep = [&](std::string_view name, std::string_view text) { stored[std::string(name)] = text; };
    EXPECT_EQ(ReadRegistryTexts(video.Get(), keep), ERROR_SUCCESS);
    EXPECT_EQ(stored, (std::map<std::string, std::string>{
                          {"0", "A\\"}, {"1", "B\\"}, {"2", "D:\\"}, {std::string(40000, 'n'), "C\\"}}));
}

TEST_F(CraftedRegistryTest, KeysNestedTwentyThousandDeepLoadOnlyWhatACategoryCanBe)
{
    {
        ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
    }
    // Each key below Video is "a", the one before it its parent; each holds one value.
    Craft("WITH RECURSIVE depth(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM depth WHERE n < 20000) "
          "INSERT INTO registry_key (id, parent, name) SELECT 1000000 + n, CASE n WHEN 1 THEN "
          "(SELECT max(id) FROM registry_key WHERE name = 'Video') ELSE 1000000 + n - 1 END, 'a' FROM depth; "
          "INSERT INTO registry_value (key, name, type, data) SELECT id, '0', 1, CAST('L\\' || char(0) AS BLOB) "
          "FROM registry_key WHERE id > 1000000");
    const auto started = std::chrono::steady_clock::now();
    ILocateMedia *locator = CreateLocator();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // The key path below the current user holds at most 259 characters: "Video" and 103
    // levels of "\a" after the Locations key's 48.
    std::string category = "Video";
    for (int level = 1; level <= 103; ++level)
        category += "\\a";
    EXPECT_EQ(StoredLocations(category), (std::vector<std::string>{"L\\"}));
    EXPECT_FALSE(StoreHasCategory(category + "\\a"));
    locator->Release();
}

TEST_F(CraftedRegistryTest, AMillionLocationsOfOneCategoryLoadWholeAndInOrder)
{
    constexpr int kMillion = 1'000'000;
    {
        ScopedKey video = CreateKey(HKEY_CURRENT_USER, kVideo);
    }
    Craft("WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < " + std::to_string(kMillion - 1) +
          ") INSERT INTO registry_value (key, name, type, data) SELECT (SELECT max(id) FROM registry_key WHERE name = "
          "'Video'), n, 1, CAST('L' || n || '\\' || char(0) AS BLOB) FROM i");
    ILocateMedia *locator = CreateLocator();
    {
        SharedStateLock shared;
        const LocationList *list = g_locationStore.FindList("Video");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), size_t{kMillion});
        EXPECT_EQ((*list)[0], "L0\\");
        EXPECT_EQ((*list)[10], "L10\\"); // the registry enumerates it third
        EXPECT_EQ((*list)[kMillion - 1], "L" + std::to_string(kMillion - 1) + "\\");
    }
    locator->Release();
}

} // namespace
