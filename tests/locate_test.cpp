#include <gtest/gtest.h>

#include <cstring>

#include "support/locator_objects.h"
#include "support/registry_sandbox.h"
#include "support/temp_tree.h"

namespace {

class LocateTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        std::fill(std::begin(result), std::end(result), static_cast<WCHAR>('#'));
    }
    void TearDown() override
    {
        locator->Release();
        RegistrySandboxTest::TearDown();
    }

    HRESULT Locate(const std::string &path, const char *category = "Video")
    {
        const WideString widePath = Wide(path), wideCategory = Wide(category ? category : "");
        return locator->Locate(widePath.c_str(), 0, category ? wideCategory.c_str() : nullptr, nullptr, nullptr,
                               result);
    }
    void Add(const std::string &directory, const std::string &category = "Video")
    {
        ASSERT_EQ(locator->AddLocation(Wide(directory).c_str(), Wide(category).c_str()), S_OK);
    }
    std::string Result() const
    {
        std::string narrow;
        ConvertWideToNarrow(WideView(result), narrow);
        return narrow;
    }
    bool ResultUntouched() const { return result[0] == static_cast<WCHAR>('#'); }

    ILocateMedia *locator = nullptr;
    WCHAR result[KORVANE_RESULT_CAPACITY];
    TempTree tree;
};

TEST_F(LocateTest, NullResultBufferIsNotFound)
{
    const std::string file = tree.File("clip.avi");
    EXPECT_EQ(locator->Locate(Wide(file).c_str(), 0, nullptr, nullptr, nullptr, nullptr), LOCATE_E_NOT_FOUND);
}

TEST_F(LocateTest, AnExistingPathIsAnsweredUnchanged)
{
    const std::string file = tree.File("here/clip.avi");
    const std::string elsewhere = tree.Directory("elsewhere");
    tree.File("elsewhere/clip.avi");
    Add(elsewhere);
    EXPECT_EQ(Locate(file), LOCATE_S_PATH_VALID);
    EXPECT_EQ(Result(), file);
    EXPECT_EQ(Locate(tree.Path("here")), LOCATE_S_PATH_VALID); // a directory too
    EXPECT_EQ(Result(), tree.Path("here"));
}

TEST_F(LocateTest, TheResultMayBeThePathsOwnBuffer)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/clip.avi");
    Add(moved);
    const WideString original = Wide(tree.Path("gone/clip.avi"));
    std::copy(original.begin(), original.end(), result);
    result[original.size()] = 0;
    EXPECT_EQ(locator->Locate(result, 0, Wide("Video").c_str(), nullptr, nullptr, result), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "clip.avi");

    const WideString existing = Wide(tree.File("here.avi"));
    std::copy(existing.begin(), existing.end(), result);
    result[existing.size()] = 0;
    EXPECT_EQ(locator->Locate(result, 0, nullptr, nullptr, nullptr, result), LOCATE_S_PATH_VALID);
    EXPECT_EQ(Result(), tree.Path("here.avi"));
}

TEST_F(LocateTest, FoundUnderTheNewestLocationOfTheCategory)
{
    const std::string older = tree.Directory("older"), newer = tree.Directory("newer");
    tree.File("older/clip.avi");
    tree.File("newer/clip.avi");
    Add(older);
    Add(newer);
    EXPECT_EQ(Locate(tree.Path("gone/clip.avi")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), newer + "clip.avi");
}

TEST_F(LocateTest, TheDefaultCategoryIsSearchedAfterTheCategory)
{
    const std::string shared = tree.Directory("shared"), video = tree.Directory("video");
    tree.File("shared/clip.avi");
    tree.File("shared/song.wav");
    tree.File("video/clip.avi");
    Add(shared, "");
    Add(video, "Video");
    EXPECT_EQ(Locate(tree.Path("gone/clip.avi")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), video + "clip.avi");
    EXPECT_EQ(Locate(tree.Path("gone/song.wav")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), shared + "song.wav");
    EXPECT_EQ(Locate(tree.Path("gone/song.wav"), nullptr), LOCATE_S_FOUND); // null: the default category
    EXPECT_EQ(Result(), shared + "song.wav");
    EXPECT_EQ(Locate(tree.Path("gone/song.wav"), ""), LOCATE_S_FOUND);
    EXPECT_FALSE(StoreHasCategory("Audio"));
    EXPECT_EQ(Locate(tree.Path("gone/song.wav"), "Audio"), LOCATE_S_FOUND);
    EXPECT_FALSE(StoreHasCategory("Audio")); // searching creates no category
}

TEST_F(LocateTest, AWindowsPathIsSearchedByItsFileName)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/intro.avi");
    Add(moved);
    EXPECT_EQ(Locate("D:\\clips\\intro.avi"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "intro.avi");
    EXPECT_EQ(Locate("D:intro.avi"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "intro.avi");
}

TEST_F(LocateTest, AnEmptyFileNameTestsTheLocationsThemselves)
{
    const std::string existing = tree.Directory("existing");
    Add(existing);
    Add(tree.Path("missing") + "/");
    EXPECT_EQ(Locate(""), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
    EXPECT_EQ(locator->Locate(nullptr, 0, Wide("Video").c_str(), nullptr, nullptr, result), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
    EXPECT_EQ(Locate(tree.Path("gone") + "/"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
}

TEST_F(LocateTest, ALocationIsAPrefixNotADirectory)
{
    tree.File("mediaclip.avi");
    Add(tree.Path("media"));
    EXPECT_EQ(Locate(tree.Path("gone/clip.avi")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), tree.Path("mediaclip.avi"));
}

TEST_F(LocateTest, APathWithoutAnExactNarrowFormIsNotSearched)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/clip.avi");
    Add(moved);
    // "clip.avi" preceded by an unpaired surrogate: its narrow form would be a look-alike.
    WideString path = Wide("D:\\gone\\");
    path += static_cast<WCHAR>(0xD800);
    path += Wide("\\clip.avi");
    EXPECT_EQ(locator->Locate(path.c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result),
              LOCATE_E_NOT_FOUND);
    EXPECT_TRUE(ResultUntouched());
}

} // namespace
