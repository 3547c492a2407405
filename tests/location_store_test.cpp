/*
 * Checks the location store by itself, with no locator object and no registry: how lists are
 * created, filled, searched, visited and emptied. Lists get in by two ways that behave
 * differently: appending refuses an equal entry and marks the locations as changed, while handing
 * over a finished list keeps its repeats and leaves the mark alone. That mark lives outside the
 * store, so the fixture clears it around each test. Searches run against real files in a temporary
 * tree.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/location_store.h"
#include "tests/support/case_name.h"
#include "tests/support/locations_changed.h"
#include "tests/support/temp_tree.h"

namespace {

class LocationStoreTest : public testing::Test {
protected:
    // The changed flag outlives the fixture's store, so a value left by another test would spoil
    // the checks on it.
    void SetUp() override { SetLocationsChanged(false); }
    void TearDown() override { SetLocationsChanged(false); }

    void Add(const std::string &category, const std::string &location)
    {
        LocationList *list = store.GetOrCreateList(category);
        // A null list ends only this helper, not the test that called it.
        ASSERT_NE(list, nullptr);
        Append(*list, location);
    }

    // Appends as the component does, under the shared lock: an append sets the changed flag.
    LocationStore::AppendResult Append(LocationList &list, const std::string &location)
    {
        SharedStateLock shared;
        return store.AppendLocation(list, location);
    }

    LocationStore store;
    TempTree tree;
};

// A search of the category "Video" in a tree of real files. Locations and paths are
// written relative to the tree, with '/'; an empty location is an empty entry, as stored
// data may hold. A path ending in '/' is a directory.
struct SearchCase : NamedCase {
    std::vector<std::string> locationsOldestFirst;
    std::vector<std::string> present;
    std::string fileName;
    // Relative to the tree like the other paths; nullopt when the search must find nothing.
    std::optional<std::string> expected;
};

// In the prefix row "media/clip.avi" exists as well, so inserting a separator would find the wrong
// file. In the last row an empty entry plus an empty name would make an empty path, which must not
// count as a candidate.
const SearchCase kSearchCases[] = {
    {"NewestLocationFirst", {"old/", "new/"}, {"old/clip.avi", "new/clip.avi"}, "clip.avi", "new/clip.avi"},
    {"FallsBackToOlderLocations", {"old/", "new/"}, {"old/clip.avi", "new/"}, "clip.avi", "old/clip.avi"},
    {"NotUnderAnyLocation", {"old/", "new/"}, {"old/clip.avi", "new/"}, "other.avi", std::nullopt},
    // A location without its trailing separator is a prefix: "<dir>/media" + "clip.avi".
    {"ConcatenatesWithoutInsertingASeparator",
     {"media"},
     {"mediaclip.avi", "media/clip.avi"},
     "clip.avi",
     "mediaclip.avi"},
    {"ADirectoryCountsAsFound", {"takes/"}, {"takes/scene1/"}, "scene1", "takes/scene1"},
    {"EmptyFileNameTestsTheLocationsThemselves", {"here/", "gone/"}, {"here/"}, "", "here/"},
    {"EmptyEntriesAreNeverCandidates", {"", ""}, {}, "", std::nullopt},
};

class LocationStoreSearchTest : public LocationStoreTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(LocationStoreSearchTest, FindsTheNewestCandidateThatExists)
{
    const SearchCase &row = GetParam();
    for (const std::string &path : row.present) {
        // The final '/' only marks a directory in the table and is cut off before the directory is
        // made.
        if (path.ends_with('/'))
            tree.Directory(path.substr(0, path.size() - 1));
        else
            tree.File(path);
    }
    // Filled directly and handed over whole, as loaded data would be. Going through AppendLocation
    // would drop the second of two empty entries.
    auto list = std::make_unique<LocationList>();
    for (const std::string &location : row.locationsOldestFirst)
        list->Append(location.empty() ? "" : tree.Path(location));
    store.PutList("Video", std::move(list));

    const std::optional<std::string> expected =
        row.expected ? std::optional<std::string>(tree.Path(*row.expected)) : std::nullopt;
    EXPECT_EQ(store.SearchLocations(row.fileName, "Video"), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LocationStoreSearchTest, testing::ValuesIn(kSearchCases), CaseName());

TEST_F(LocationStoreTest, SearchOfAnUnknownCategoryCreatesNothing)
{
    EXPECT_EQ(store.SearchLocations("clip.avi", "Audio"), std::nullopt);
    // FindList only looks and creates nothing, so it can show that the search left no list behind.
    EXPECT_EQ(store.FindList("Audio"), nullptr);
    EXPECT_EQ(store.FindList(""), nullptr); // nor the default category, searched after it
}

TEST_F(LocationStoreTest, CategoriesAndLocationsCompareByteForByte)
{
    Add("Video", "D:\\clips\\");
    Add("video", "D:\\clips\\");
    // Differs from the first entry in case alone and is still a second entry: "Video" ends with
    // two locations, "video" with one.
    Add("Video", "d:\\CLIPS\\");
    ASSERT_NE(store.FindList("Video"), nullptr);
    ASSERT_NE(store.FindList("video"), nullptr);
    EXPECT_EQ(store.FindList("Video")->size(), 2u);
    EXPECT_EQ(store.FindList("video")->size(), 1u);
}

TEST_F(LocationStoreTest, AppendingAnEqualEntryChangesNothing)
{
    LocationList *list = store.GetOrCreateList("Video");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Append(*list, "D:\\clips\\"), LocationStore::AppendResult::Appended);
    EXPECT_TRUE(LocationsChanged());
    // Cleared between the two appends, so that the second must leave it false by itself.
    SetLocationsChanged(false);
    EXPECT_EQ(Append(*list, "D:\\clips\\"), LocationStore::AppendResult::AlreadyPresent);
    EXPECT_FALSE(LocationsChanged());
    EXPECT_EQ(list->size(), 1u);
}

TEST_F(LocationStoreTest, LoadedRepeatsStayButAreNotAppendedAgain)
{
    auto list = std::make_unique<LocationList>();
    list->Append("A\\");
    list->Append("A\\");
    store.PutList("Video", std::move(list));
    LocationList *stored = store.FindList("Video");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->size(), 2u);
    EXPECT_EQ(Append(*stored, "A\\"), LocationStore::AppendResult::AlreadyPresent);
    // Neither handing over the list nor the refused append counts as a change.
    EXPECT_FALSE(LocationsChanged());
}

TEST_F(LocationStoreTest, ReleaseEmptiesTheStoreAndKeepsTheFlag)
{
    Add("Video", "A\\");
    Add("Audio", "B\\");
    store.ReleaseLocations();
    EXPECT_EQ(store.FindList("Video"), nullptr);
    EXPECT_EQ(store.FindList("Audio"), nullptr);
    // Set by the two additions above; emptying the store does not take it back.
    EXPECT_TRUE(LocationsChanged());
    LocationList *fresh = store.GetOrCreateList("Video");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->empty());
}

TEST_F(LocationStoreTest, ForEachCategoryVisitsEveryCategoryOnce)
{
    Add("Video", "A\\");
    Add("", "B\\");
    Add("Audio", "C\\");
    std::map<std::string, size_t> visited;
    // Sizes are summed, so a category visited twice would show 2 instead of 1. The default
    // category is visited under its empty name.
    store.ForEachCategory(
        [&](const std::string &category, const LocationList &list) { visited[category] += list.size(); });
    EXPECT_EQ(visited, (std::map<std::string, size_t>{{"", 1}, {"Audio", 1}, {"Video", 1}}));
}

} // namespace
