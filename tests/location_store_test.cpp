#include <gtest/gtest.h>

#include <memory>

#include "store/location_store.h"
#include "support/temp_tree.h"

namespace {

class LocationStoreTest : public testing::Test {
protected:
    void SetUp() override { LocationStore::s_bLocationsChanged = false; }
    void TearDown() override { LocationStore::s_bLocationsChanged = false; }

    void Add(const std::string &category, const std::string &location)
    {
        LocationList *list = store.GetOrCreateList(category);
        ASSERT_NE(list, nullptr);
        store.AppendLocation(*list, location);
    }

    LocationStore store;
    TempTree tree;
};

TEST_F(LocationStoreTest, SearchTriesNewestLocationFirst)
{
    const std::string older = tree.Directory("old"), newer = tree.Directory("new");
    tree.File("old/clip.avi");
    tree.File("new/clip.avi");
    Add("Video", older);
    Add("Video", newer);
    EXPECT_EQ(store.SearchLocations("clip.avi", "Video"), newer + "clip.avi");
}

TEST_F(LocationStoreTest, SearchFallsBackToOlderLocations)
{
    const std::string older = tree.Directory("old"), newer = tree.Directory("new");
    tree.File("old/clip.avi");
    Add("Video", older);
    Add("Video", newer);
    EXPECT_EQ(store.SearchLocations("clip.avi", "Video"), older + "clip.avi");
    EXPECT_EQ(store.SearchLocations("other.avi", "Video"), std::nullopt);
}

TEST_F(LocationStoreTest, SearchConcatenatesWithoutInsertingASeparator)
{
    // A location without its trailing separator is a prefix: "<dir>/media" + "clip.avi".
    tree.File("mediaclip.avi");
    tree.File("media/clip.avi");
    Add("Video", tree.Path("media"));
    EXPECT_EQ(store.SearchLocations("clip.avi", "Video"), tree.Path("mediaclip.avi"));
}

TEST_F(LocationStoreTest, ADirectoryCountsAsFound)
{
    const std::string location = tree.Directory("takes");
    tree.Directory("takes/scene1");
    Add("Video", location);
    EXPECT_EQ(store.SearchLocations("scene1", "Video"), location + "scene1");
}

TEST_F(LocationStoreTest, EmptyFileNameTestsTheLocationsThemselves)
{
    const std::string existing = tree.Directory("here");
    Add("Video", existing);
    Add("Video", tree.Path("gone") + "/");
    EXPECT_EQ(store.SearchLocations("", "Video"), existing);
}

TEST_F(LocationStoreTest, EmptyEntriesAreSkipped)
{
    // Lists filled from stored data may hold empty entries; they are never candidates.
    auto list = std::make_unique<LocationList>();
    list->Append("");
    list->Append("");
    store.PutList("Video", std::move(list));
    EXPECT_EQ(store.SearchLocations("", "Video"), std::nullopt);
}

TEST_F(LocationStoreTest, SearchOfAnUnknownCategoryCreatesNothing)
{
    EXPECT_EQ(store.SearchLocations("clip.avi", "Audio"), std::nullopt);
    EXPECT_EQ(store.FindList("Audio"), nullptr);
}

TEST_F(LocationStoreTest, UnusableCandidatesArePassedOver)
{
    const std::string older = tree.Directory("old"), newer = tree.Directory("new");
    tree.File("old/clip.avi");
    tree.File("new/clip.avi");
    Add("Video", older);
    Add("Video", newer);
    static std::string refused;
    refused = newer + "clip.avi";
    const auto notTheNewest = [](const std::string &candidate) { return candidate != refused; };
    EXPECT_EQ(store.SearchLocations("clip.avi", "Video", notTheNewest), older + "clip.avi");
}

TEST_F(LocationStoreTest, CategoriesAndLocationsCompareByteForByte)
{
    Add("Video", "D:\\clips\\");
    Add("video", "D:\\clips\\");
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
    EXPECT_EQ(store.AppendLocation(*list, "D:\\clips\\"), LocationStore::AppendResult::Appended);
    EXPECT_TRUE(LocationStore::s_bLocationsChanged);
    LocationStore::s_bLocationsChanged = false;
    EXPECT_EQ(store.AppendLocation(*list, "D:\\clips\\"), LocationStore::AppendResult::AlreadyPresent);
    EXPECT_FALSE(LocationStore::s_bLocationsChanged);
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
    EXPECT_EQ(store.AppendLocation(*stored, "A\\"), LocationStore::AppendResult::AlreadyPresent);
    EXPECT_FALSE(LocationStore::s_bLocationsChanged);
}

TEST_F(LocationStoreTest, ReleaseEmptiesTheStoreAndKeepsTheFlag)
{
    Add("Video", "A\\");
    Add("Audio", "B\\");
    store.ReleaseLocations();
    EXPECT_EQ(store.FindList("Video"), nullptr);
    EXPECT_EQ(store.FindList("Audio"), nullptr);
    EXPECT_TRUE(LocationStore::s_bLocationsChanged);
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
    store.ForEachCategory([&](const std::string &category, const LocationList &list) {
        visited[category] += list.size();
    });
    EXPECT_EQ(visited, (std::map<std::string, size_t>{{"", 1}, {"Audio", 1}, {"Video", 1}}));
}

} // namespace
