// The tool foresees what Locate finds under the remembered locations before it asks, so
// that it opens no dialog the user did not allow: one table of stored locations and files,
// searched by the component's Locate and by the tool's foresight, must give one answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tools/relink/component_search.h"

namespace {

constexpr char kLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

// Locations and files are written relative to the tree, with '/'; an empty location is
// an empty entry, as stored data may hold. A path ending in '/' is a directory.
struct SearchOrderCase : NamedCase {
    std::vector<std::string> videoOldestFirst;
    std::vector<std::string> defaultOldestFirst;
    std::vector<std::string> present;
    std::optional<std::string> category; // none: Locate's null category
    std::optional<std::string> expected;
};

const SearchOrderCase kCases[] = {
    {"TheCategoryNewestFirst", {"old/", "new/"}, {}, {"old/clip.avi", "new/clip.avi"}, "Video", "new/clip.avi"},
    {"OlderWhenTheNewestLacksIt", {"old/", "new/"}, {}, {"old/clip.avi", "new/"}, "Video", "old/clip.avi"},
    {"TheCategoryBeforeTheDefault",
     {"video/"},
     {"shared/"},
     {"video/clip.avi", "shared/clip.avi"},
     "Video",
     "video/clip.avi"},
    {"TheDefaultNewestFirstAfterTheCategory",
     {"video/"},
     {"old/", "new/"},
     {"video/", "old/clip.avi", "new/clip.avi"},
     "Video",
     "new/clip.avi"},
    {"AnotherCategorysLocationsAreNotSearched", {"video/"}, {}, {"video/clip.avi"}, "Audio", std::nullopt},
    {"NoCategorySearchesTheDefaultAlone",
     {"video/"},
     {"shared/"},
     {"video/clip.avi", "shared/"},
     std::nullopt,
     std::nullopt},
    {"NoCategoryFindsTheDefaults", {}, {"old/", "new/"}, {"old/clip.avi", "new/"}, std::nullopt, "old/clip.avi"},
    {"ALocationIsAPrefix", {"media"}, {}, {"mediaclip.avi", "media/clip.avi"}, "Video", "mediaclip.avi"},
    {"EmptyEntriesAreNoCandidates", {"", "video/"}, {""}, {"video/"}, "Video", std::nullopt},
};

class SearchOrderTest : public RegistrySandboxTest, public testing::WithParamInterface<SearchOrderCase> {
protected:
    // Stores the locations in the component's layout, as its saves leave them.
    void Store(const std::string &keyPath, const std::vector<std::string> &oldestFirst)
    {
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, keyPath.c_str());
        for (size_t i = 0; i < oldestFirst.size(); ++i) {
            const std::string text = oldestFirst[i].empty() ? "" : tree.Path(oldestFirst[i]);
            ASSERT_EQ(SetValue(key.Get(), std::to_string(i).c_str(), REG_SZ,
                               std::string_view(text.c_str(), text.size() + 1)),
                      ERROR_SUCCESS);
        }
    }

    // What Locate answers for clip.avi at a place that is gone: the path it found, or none
    // when it found nothing under the locations and its dialog (cancelled) came up.
    std::optional<std::string> Located(const std::optional<std::string> &category)
    {
        const InterfacePtr<ILocateMedia> locator{CreateLocator()};
        std::vector<WCHAR> result(KORVANE_RESULT_CAPACITY, 0);
        const WideString path = Wide(tree.Path("gone/clip.avi"));
        const HRESULT answer = locator->Locate(path.c_str(), 0, category ? Wide(*category).c_str() : nullptr, nullptr,
                                               nullptr, result.data());
        if (answer != LOCATE_S_FOUND) {
            EXPECT_EQ(answer, LOCATE_E_NOT_FOUND);
            return std::nullopt;
        }
        std::string found;
        ConvertWideToNarrow(WideView(result.data()), found);
        return found;
    }

    TempTree tree;
};

TEST_P(SearchOrderTest, TheToolForeseesWhatLocateFinds)
{
    const SearchOrderCase &row = GetParam();
    for (const std::string &path : row.present) {
        if (path.ends_with('/'))
            tree.Directory(path.substr(0, path.size() - 1));
        else
            tree.File(path);
    }
    Store(std::string(kLocations) + "\\Video", row.videoOldestFirst);
    Store(kLocations, row.defaultOldestFirst);
    const std::optional<std::string> expected =
        row.expected ? std::optional<std::string>(tree.Path(*row.expected)) : std::nullopt;

    EXPECT_EQ(ComponentSearch(row.category).WouldFind("clip.avi"), expected);
    EXPECT_EQ(Located(row.category), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchOrderTest, testing::ValuesIn(kCases), CaseName());

// A directory the run adds is the newest of its category for both.
TEST_F(SearchOrderTest, ADirectoryAddedDuringTheRunIsSearchedFirst)
{
    tree.File("stored/clip.avi");
    tree.File("added/clip.avi");
    Store(std::string(kLocations) + "\\Video", {"stored/"});
    ComponentSearch search(std::string("Video"));
    search.Added(tree.Directory("added"));
    {
        const InterfacePtr<ILocateMedia> locator{CreateLocator()};
        ASSERT_EQ(locator->AddLocation(Wide(tree.Directory("added")).c_str(), Wide("Video").c_str()), S_OK);
        EXPECT_EQ(Located("Video"), tree.Path("added/clip.avi"));
    }
    EXPECT_EQ(search.WouldFind("clip.avi"), tree.Path("added/clip.avi"));
}

// Locate passes over a candidate whose path the host's buffer cannot hold, and so must the
// tool, or it would ask Locate, which then opens its dialog.
TEST_F(SearchOrderTest, ACandidateTooLongToAnswerIsPassedOverByBoth)
{
    tree.File("short/clip.avi");
    // A newer location whose path, with its separator, is 8 characters short of the
    // capacity, so that with clip.avi there is one too many: directories of at most 200
    // characters, never leaving room for a lone separator.
    const size_t length = KORVANE_RESULT_CAPACITY - 8 - 1 - tree.Path().size();
    std::string longDirectory;
    while (longDirectory.size() < length) {
        if (!longDirectory.empty())
            longDirectory += '/';
        size_t component = std::min<size_t>(200, length - longDirectory.size());
        if (length - longDirectory.size() - component == 1)
            --component;
        longDirectory += std::string(component, 'd');
    }
    tree.File(longDirectory + "/clip.avi"); // where the system cannot hold so long a path, it does not exist
    Store(std::string(kLocations) + "\\Video", {"short/", longDirectory + "/"});

    EXPECT_EQ(ComponentSearch(std::string("Video")).WouldFind("clip.avi"), tree.Path("short/clip.avi"));
    EXPECT_EQ(Located("Video"), tree.Path("short/clip.avi"));
}

} // namespace
