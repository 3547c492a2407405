// The result buffer holds KORVANE_RESULT_CAPACITY wide characters, the terminator
// included: a result that does not fit is never written, and the search goes on past it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr size_t kLongest = KORVANE_RESULT_CAPACITY - 1; // characters before the terminator

class LocateCapacityTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        result.data()[0] = static_cast<WCHAR>('#');
    }
    void TearDown() override
    {
        locator->Release();
        RegistrySandboxTest::TearDown();
    }

    // A directory under the tree whose path, with its trailing separator, is `length`
    // characters long: nested components of at most 200 characters each.
    std::string DirectoryOfLength(size_t length)
    {
        std::string path = tree.Path();
        path.pop_back(); // the tree's root, without its separator
        while (path.size() + 1 < length) {
            const size_t remaining = length - 1 - path.size(); // a separator and a component
            size_t component = std::min<size_t>(200, remaining - 1);
            if (remaining - 1 - component == 1) // never leave room for a lone separator
                --component;
            path += static_cast<char>(std::filesystem::path::preferred_separator);
            path += std::string(component, 'd');
        }
        std::filesystem::create_directories(path);
        path += static_cast<char>(std::filesystem::path::preferred_separator);
        EXPECT_EQ(path.size(), length);
        return path;
    }
    static void MakeFile(const std::string &path) { std::ofstream(std::filesystem::path(path)) << "media"; }
    std::string Result() const
    {
        std::string narrow;
        ConvertWideToNarrow(WideView(result.data()), narrow);
        return narrow;
    }

    ILocateMedia *locator = nullptr;
    GuardedWideBuffer result{KORVANE_RESULT_CAPACITY};
    TempTree tree;
};

TEST_F(LocateCapacityTest, AResultOfTheLongestLengthIsWrittenWhole)
{
    const std::string directory = DirectoryOfLength(kLongest - 8);
    const std::string file = directory + "clip.avi";
    ASSERT_EQ(file.size(), kLongest);
    MakeFile(file);
    ASSERT_EQ(locator->AddLocation(Wide(directory).c_str(), Wide("Video").c_str()), S_OK);

    EXPECT_EQ(locator->Locate(Wide("E:\\old\\clip.avi").c_str(), 0, Wide("Video").c_str(), nullptr, nullptr,
                              result.data()),
              LOCATE_S_FOUND);
    EXPECT_EQ(Result(), file);
    EXPECT_EQ(locator->Locate(Wide(file).c_str(), 0, nullptr, nullptr, nullptr, result.data()), LOCATE_S_PATH_VALID);
    EXPECT_EQ(Result(), file);
}

TEST_F(LocateCapacityTest, ACandidateThatDoesNotFitIsPassedOver)
{
    const std::string shortDirectory = tree.Directory("short");
    tree.File("short/clip.avi");
    const std::string longDirectory = DirectoryOfLength(kLongest - 7); // with clip.avi: one too many
    MakeFile(longDirectory + "clip.avi"); // where the system cannot hold so long a path, it does not exist
    locator->AddLocation(Wide(shortDirectory).c_str(), Wide("Video").c_str());
    locator->AddLocation(Wide(longDirectory).c_str(), Wide("Video").c_str());

    EXPECT_EQ(locator->Locate(Wide("E:\\old\\clip.avi").c_str(), 0, Wide("Video").c_str(), nullptr, nullptr,
                              result.data()),
              LOCATE_S_FOUND);
    EXPECT_EQ(Result(), shortDirectory + "clip.avi");
}

TEST_F(LocateCapacityTest, APickedPathThatDoesNotFitLeavesTheBufferAndIsStillRemembered)
{
    const std::string longDirectory = DirectoryOfLength(kLongest - 7);
    FileDialogTestHook hook([&](const FileDialogRequest &, std::string &picked) {
        picked = longDirectory + "clip.avi";
        return FileDialogOutcome::Picked;
    });
    EXPECT_EQ(locator->Locate(Wide("E:\\old\\clip.avi").c_str(), 0, Wide("Video").c_str(), nullptr, nullptr,
                              result.data()),
              LOCATE_E_NOT_FOUND);
    EXPECT_EQ(result.data()[0], static_cast<WCHAR>('#'));
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{longDirectory}));
}

} // namespace
