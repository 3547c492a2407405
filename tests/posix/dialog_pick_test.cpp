// What the user picks in the Linux dialog program reaches the host only as the exact path:
// a name that is not valid text (a folder named in Latin-1 on a UTF-8 system) has no wide
// form that names it, so the pick fails and nothing is remembered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/saved_environment.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

class DialogPickTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        fs::create_directories(tree.Path("bin"));
        setenv("PATH", tree.Path("bin").c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        setenv("KORVANE_DIALOG", "zenity", 1);
        // Lives through the test, so that the store it loaded can be looked at.
        m_locator.Reset(CreateLocator());
        ASSERT_TRUE(m_locator);
    }
    void TearDown() override
    {
        m_locator.Reset(nullptr);
        RegistrySandboxTest::TearDown();
    }

    // The stand-in dialog program answers with `picked`, a file that exists.
    void UserPicks(const std::string &picked)
    {
        fs::create_directories(fs::path(picked).parent_path());
        std::ofstream(picked).close();
        std::ofstream(tree.Path("picked"), std::ios::binary) << picked << '\n';
        std::ofstream(tree.Path("bin/zenity")) << "#!/bin/sh\nexec /bin/cat '" << tree.Path("picked") << "'\n";
        fs::permissions(tree.Path("bin/zenity"), fs::perms::owner_all);
    }

    HRESULT Locate(WCHAR (&result)[KORVANE_RESULT_CAPACITY])
    {
        // No picker of the test's own: the platform's dialog, which starts the program.
        const FileDialogTestHook platformDialog{FileDialogPicker()};
        return m_locator->Locate(Wide("Z:\\gone\\clip.avi").c_str(), 0, Wide("Video").c_str(), nullptr, nullptr,
                                 result);
    }

    TempTree tree;

private:
    InterfacePtr<ILocateMedia> m_locator{nullptr};
    SavedEnvironment m_saved{"PATH", "DISPLAY", "KORVANE_DIALOG"};
};

TEST_F(DialogPickTest, AValidNameIsPickedAndItsDirectoryRemembered)
{
    const std::string picked = tree.Path("caf\xc3\xa9/clip.avi");
    UserPicks(picked);
    WCHAR result[KORVANE_RESULT_CAPACITY];
    ASSERT_EQ(Locate(result), LOCATE_S_USER_LOCATED);
    std::string narrow;
    ASSERT_TRUE(ConvertWideToNarrow(WideView(result), narrow));
    EXPECT_EQ(narrow, picked);
    EXPECT_EQ(StoredLocations("Video"), std::vector<std::string>{tree.Path("caf\xc3\xa9/")});
}

TEST_F(DialogPickTest, ANameThatIsNotTextFailsAndNothingIsRemembered)
{
    UserPicks(tree.Path("caf\xe9/clip.avi"));
    WCHAR result[KORVANE_RESULT_CAPACITY];
    result[0] = static_cast<WCHAR>('x');
    result[1] = 0;
    EXPECT_EQ(Locate(result), LOCATE_E_NOT_FOUND);
    EXPECT_EQ(result[0], static_cast<WCHAR>('x')) << "the host's buffer was written";
    EXPECT_EQ(result[1], 0);
    EXPECT_TRUE(StoredLocations("Video").empty());
}

} // namespace
