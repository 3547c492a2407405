/*
 * Drives Locate through a locator object made anew for each test, over real files in a temporary
 * tree. A path that exists is answered as it stands; otherwise its file name is tried under the
 * remembered locations of the category, then under those of the default category, and at last the
 * user is asked. The first fixture holds the object, the result buffer and the tree, and the
 * second adds a scripted user. Tests check the returned code along with what the call left behind:
 * the buffer, the remembered locations and the dialog requests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/path_syntax.h"
#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locations_changed.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

// Owns one reference to a locator and a result buffer that starts with a known filling, so that a
// test can tell an answer from a buffer that was never written.
class LocateTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        // The sandbox has to be in place before the object is created, because the first object
        // loads the remembered locations from the registry.
        RegistrySandboxTest::SetUp();
        locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        std::fill(std::begin(result), std::end(result), static_cast<WCHAR>('#'));
    }
    void TearDown() override
    {
        // Null when a test has given the reference away itself. The release comes before the
        // sandbox is taken down, since the last object to go saves changed locations to the
        // registry.
        if (locator)
            locator->Release();
        RegistrySandboxTest::TearDown();
    }

    // Null for category, description or filter reaches the component as null, not as an empty
    // string, so tests can tell the two apart.
    HRESULT Locate(const std::string &path, const char *category = "Video", const char *description = nullptr,
                   const char *filter = nullptr)
    {
        // Named locals keep the wide strings alive until the call returns; the pointers passed
        // below point into them.
        const WideString widePath = Wide(path), wideCategory = Wide(category ? category : ""),
                         wideDescription = Wide(description ? description : ""),
                         wideFilter = Wide(filter ? filter : "");
        return locator->Locate(widePath.c_str(), 0, category ? wideCategory.c_str() : nullptr,
                               description ? wideDescription.c_str() : nullptr, filter ? wideFilter.c_str() : nullptr,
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
    // The first character is enough: any answer overwrites it, and even an empty one would put its
    // terminator there.
    bool ResultUntouched() const { return result[0] == static_cast<WCHAR>('#'); }

    // A plain pointer instead of an InterfacePtr, so that a test can hand over the reference by
    // setting it to null.
    ILocateMedia *locator = nullptr;
    WCHAR result[KORVANE_RESULT_CAPACITY];
    TempTree tree;
};

TEST_F(LocateTest, NullResultBufferIsNotFound)
{
    const std::string file = tree.File("clip.avi");
    // The file exists, so only the missing buffer can be the reason for the failure.
    EXPECT_EQ(locator->Locate(Wide(file).c_str(), 0, nullptr, nullptr, nullptr, nullptr), LOCATE_E_NOT_FOUND);
}

TEST_F(LocateTest, AnExistingPathIsAnsweredUnchanged)
{
    const std::string file = tree.File("here/clip.avi");
    // A file of the same name waits under a remembered location, which shows that the path itself
    // is tried before any search.
    const std::string elsewhere = tree.Directory("elsewhere");
    tree.File("elsewhere/clip.avi");
    Add(elsewhere);
    EXPECT_EQ(Locate(file), LOCATE_S_PATH_VALID);
    EXPECT_EQ(Result(), file);
    EXPECT_EQ(Locate(tree.Path("here")), LOCATE_S_PATH_VALID); // a directory too
    EXPECT_EQ(Result(), tree.Path("here"));
}

// Path and result share one buffer here, so Locate must be done with reading the path before it
// writes the answer. Both ways to an answer are tried: a file found by the search, then a path
// that exists.
TEST_F(LocateTest, TheResultMayBeThePathsOwnBuffer)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/clip.avi");
    Add(moved);
    const WideString original = Wide(tree.Path("gone/clip.avi"));
    std::copy(original.begin(), original.end(), result);
    // The copy brings no terminator, and SetUp filled the buffer with '#', so without this zero
    // the path would run on into the filling.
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
    // Both locations hold the file; the one added last answers.
    EXPECT_EQ(Locate(tree.Path("gone/clip.avi")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), newer + "clip.avi");
}

TEST_F(LocateTest, TheDefaultCategoryIsSearchedAfterTheCategory)
{
    // clip.avi lies in both directories and song.wav in the shared one only. The first answer
    // shows that the category goes first, the second that the default category is the fallback.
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
    // "Audio" has no locations at all, so the answer below can come only from the default
    // category.
    EXPECT_FALSE(StoreHasCategory("Audio"));
    EXPECT_EQ(Locate(tree.Path("gone/song.wav"), "Audio"), LOCATE_S_FOUND);
    EXPECT_FALSE(StoreHasCategory("Audio")); // searching creates no category
}

TEST_F(LocateTest, AHostsPathIsSearchedByItsFileNameAsItWasWritten)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/intro.avi");
    Add(moved);
    // A '\' splits a host's path on either platform, and in "D:intro.avi" the name begins after
    // the colon, so both forms are searched as intro.avi.
    EXPECT_EQ(Locate("D:\\clips\\intro.avi"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "intro.avi");
    EXPECT_EQ(Locate("D:intro.avi"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "intro.avi");
    if (kNativePathSyntax.IsSeparator('\\'))
        return; // on Windows a '\' separates in every path
    // A path written with '/' on Linux keeps a Linux name's '\' in its file name.
    tree.File("moved/DC.avi");
    tree.File("moved/AC\\DC.avi");
    // Splitting at the '\' would give DC.avi, which exists under the location too, and the wrong
    // file would be answered.
    EXPECT_EQ(Locate(tree.Path("gone/AC\\DC.avi")), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), moved + "AC\\DC.avi");
}

TEST_F(LocateTest, AnEmptyFileNameTestsTheLocationsThemselves)
{
    const std::string existing = tree.Directory("existing");
    Add(existing);
    // Newer than the existing directory and so tested first, but it does not exist and the search
    // goes on to the older one.
    Add(tree.Path("missing") + "/");
    // With an empty name a candidate is the location plus nothing, that is, the location itself. A
    // null path and a path that ends in a separator have an empty name too, and get the same
    // answer.
    EXPECT_EQ(Locate(""), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
    EXPECT_EQ(locator->Locate(nullptr, 0, Wide("Video").c_str(), nullptr, nullptr, result), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
    EXPECT_EQ(Locate(tree.Path("gone") + "/"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), existing);
}

TEST_F(LocateTest, ALocationIsAPrefixNotADirectory)
{
    // No separator is inserted: "media" plus "clip.avi" is tested as "mediaclip.avi". The location
    // need not exist as a directory.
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
    // A high surrogate must be followed by a low one; here a '\' follows, so the path is not valid
    // UTF-16.
    path += static_cast<WCHAR>(0xD800);
    path += Wide("\\clip.avi");
    // clip.avi does lie under the remembered location, so this result shows that no search was
    // made.
    EXPECT_EQ(locator->Locate(path.c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result), LOCATE_E_NOT_FOUND);
    EXPECT_TRUE(ResultUntouched());
}

// The user's part: a picker stands in for the person at the dialog, and records what the
// dialog would have shown.
class LocateDialogTest : public LocateTest {
protected:
    // The next dialogs answer with `picked`, or are cancelled when it is empty.
    void UserPicks(const std::string &picked)
    {
        // Replaces the hook of an earlier call, so a test can change the user's mind midway, while
        // the recorded requests keep adding up. The lambda copies the picked path because it runs
        // after this function has returned.
        m_hook.emplace([this, picked](const FileDialogRequest &request, std::string &path) {
            requests.push_back(request);
            if (picked.empty())
                return FileDialogOutcome::Cancelled;
            path = picked;
            return FileDialogOutcome::Picked;
        });
    }

    std::vector<FileDialogRequest> requests;

private:
    std::optional<FileDialogTestHook> m_hook;
};

TEST_F(LocateDialogTest, APickedFileIsTheAnswerAndItsDirectoryIsRemembered)
{
    const std::string newer = tree.Directory("new");
    const std::string picked = tree.File("new/intro.avi");
    UserPicks(picked);
    // The filter text holds pairs of display text and pattern separated by '|' and closed by a
    // second '|', so this one yields a single filter.
    EXPECT_EQ(Locate("E:\\old\\intro.avi", "Video", "Intro", "Video (*.avi)|*.avi||"), LOCATE_S_USER_LOCATED);
    EXPECT_EQ(Result(), picked);
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{newer}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Locate Intro [intro.avi]");
    EXPECT_EQ(requests[0].initialFileName, "intro.avi");
    EXPECT_TRUE(requests[0].openFileDialog);
    EXPECT_EQ(requests[0].flags, static_cast<DWORD>(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_EQ(requests[0].defaultExtension, "");
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].display, "Video (*.avi)");

    // Next time the remembered directory answers, without a dialog.
    EXPECT_EQ(Locate("E:\\old\\intro.avi"), LOCATE_S_FOUND);
    EXPECT_EQ(Result(), picked);
    // Still one request in all: the second call did not reach the dialog.
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(LocateDialogTest, TitlesFollowTheDescription)
{
    UserPicks("");
    struct Case {
        const char *description;
        const char *path;
        const char *title;
    };
    // Null and empty descriptions both become "media", but blanks count as a description: two of
    // them between the title's own spaces make four. "%2" and "%1" come through as plain text, so
    // inserted text is not expanded again. A path without a file name leaves the brackets empty.
    const Case cases[] = {
        {nullptr, "E:\\old\\intro.avi", "Locate media [intro.avi]"},
        {"", "E:\\old\\intro.avi", "Locate media [intro.avi]"},
        {"  ", "E:\\old\\intro.avi", "Locate    [intro.avi]"},
        {"Take %2 of %1", "E:\\old\\intro.avi", "Locate Take %2 of %1 [intro.avi]"},
        {"Intro", "E:\\old\\", "Locate Intro []"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Locate(c.path, "Video", c.description), LOCATE_E_NOT_FOUND) << c.title;
    // Ends the test on a mismatch, as the loop below indexes requests by case. Requests are
    // recorded in call order, so request i belongs to case i.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(requests[i].title, cases[i].title);
    EXPECT_EQ(requests.back().initialFileName, "");
}

TEST_F(LocateDialogTest, ACancelledDialogChangesNothing)
{
    UserPicks("");
    EXPECT_EQ(Locate("E:\\old\\intro.avi"), LOCATE_E_NOT_FOUND);
    // Cancelling leaves the host's buffer as it was and creates no category, not even an empty
    // one.
    EXPECT_TRUE(ResultUntouched());
    EXPECT_FALSE(StoreHasCategory("Video"));
}

TEST_F(LocateDialogTest, AFileOfAnotherNameIsTheAnswerButTheNameStillCounts)
{
    const std::string other = tree.File("new/other.avi");
    UserPicks(other);
    EXPECT_EQ(Locate("E:\\old\\intro.avi"), LOCATE_S_USER_LOCATED);
    EXPECT_EQ(Result(), other);
    // The picked file's directory is remembered even though its name is not the one asked for. The
    // next call therefore looks for "new/intro.avi", misses, and asks again.
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{tree.Directory("new")}));
    UserPicks("");
    EXPECT_EQ(Locate("E:\\old\\intro.avi"), LOCATE_E_NOT_FOUND); // intro.avi is not there
}

TEST_F(LocateDialogTest, AFileGoneBeforeTheTestIsNotFoundButItsDirectoryIsRemembered)
{
    const std::string directory = tree.Directory("new");
    UserPicks(directory + "vanished.avi");
    EXPECT_EQ(Locate("E:\\old\\vanished.avi"), LOCATE_E_NOT_FOUND);
    // The buffer holds the picked path although the call fails, so LOCATE_E_NOT_FOUND does not
    // imply an untouched buffer; after a cancelled dialog it is untouched.
    EXPECT_EQ(Result(), directory + "vanished.avi");
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{directory}));
}

TEST_F(LocateDialogTest, PickingInAKnownDirectoryAddsNothing)
{
    const std::string directory = tree.Directory("new");
    Add(directory);
    // Add has just set the flag; it is cleared so that the last check sees only what the pick
    // does.
    SetLocationsChanged(false);
    UserPicks(tree.File("new/intro.avi"));
    // Asks for a name the known directory lacks. With intro.avi the search would succeed there and
    // no dialog would open.
    EXPECT_EQ(Locate("E:\\old\\other-name.avi"), LOCATE_S_USER_LOCATED);
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{directory}));
    EXPECT_FALSE(LocationsChanged());
}

TEST_F(LocateDialogTest, ANullCategoryRecordsUnderTheDefaultCategory)
{
    const std::string directory = tree.Directory("new");
    UserPicks(tree.File("new/intro.avi"));
    EXPECT_EQ(Locate("E:\\old\\intro.avi", nullptr), LOCATE_S_USER_LOCATED);
    EXPECT_EQ(StoredLocations(""), (std::vector<std::string>{directory}));
}

TEST_F(LocateDialogTest, ANullResultBufferAsksNobody)
{
    // The scripted user would pick a file if asked, so the empty request list shows that the call
    // gave up before the dialog.
    UserPicks(tree.File("new/intro.avi"));
    EXPECT_EQ(locator->Locate(Wide("E:\\old\\intro.avi").c_str(), 0, nullptr, nullptr, nullptr, nullptr),
              LOCATE_E_NOT_FOUND);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(StoreHasCategory(""));
}

TEST_F(LocateDialogTest, AHostReleasingItsLastReferenceDuringTheDialogDoesNotFreeTheObject)
{
    const std::string picked = tree.File("new/intro.avi");
    // Keeps the address for the call below, while the null in the fixture stops TearDown from
    // releasing the reference a second time.
    ILocateMedia *held = locator;
    locator = nullptr; // the host's only reference goes while the dialog is open
    FileDialogTestHook hook([&](const FileDialogRequest &, std::string &path) {
        // From here on only a reference that Locate holds for itself can keep the object alive
        // until the call returns.
        held->Release();
        path = picked;
        return FileDialogOutcome::Picked;
    });
    EXPECT_EQ(held->Locate(Wide("E:\\old\\intro.avi").c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result),
              LOCATE_S_USER_LOCATED);
    EXPECT_EQ(Result(), picked);
    EXPECT_EQ(LiveObjectCount(), 0); // gone once the call ended
}

TEST_F(LocateDialogTest, APathWithoutAnExactNarrowFormStillAsksTheUser)
{
    const std::string moved = tree.Directory("moved");
    tree.File("moved/clip.avi");
    Add(moved);
    const std::string picked = tree.File("elsewhere/clip.avi");
    UserPicks(picked);
    WideString path = Wide("D:\\gone");
    // A low surrogate with no high one before it, the counterpart of the case without a dialog.
    path += static_cast<WCHAR>(0xDC00);
    path += Wide("\\clip.avi");
    EXPECT_EQ(locator->Locate(path.c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result), LOCATE_S_USER_LOCATED);
    // The answer is the picked file, not the clip.avi under the remembered location: the search
    // was skipped, but the user was still asked.
    EXPECT_EQ(Result(), picked);
    EXPECT_EQ(requests.size(), 1u);
}

} // namespace
