// Where the locate dialog opens: near the missing file, else where the media of its kind
// were found last, else where the platform's dialog chooses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

class LocateDialogStartTest : public RegistrySandboxTest {
protected:
    // The request the dialog was shown with, for a Locate of `stalePath` in "Video".
    FileDialogRequest DialogFor(const std::string &stalePath)
    {
        const InterfacePtr<ILocateMedia> locator{CreateLocator()};
        EXPECT_TRUE(locator);
        FileDialogRequest shown;
        const FileDialogTestHook hook([&](const FileDialogRequest &request, std::string &) {
            shown = request;
            return FileDialogOutcome::Cancelled;
        });
        WCHAR result[KORVANE_RESULT_CAPACITY];
        EXPECT_EQ(locator->Locate(Wide(stalePath).c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result),
                  LOCATE_E_NOT_FOUND);
        return shown;
    }

    void Remember(const std::string &directory)
    {
        const InterfacePtr<ILocateMedia> locator{CreateLocator()};
        ASSERT_TRUE(locator);
        ASSERT_EQ(locator->AddLocation(Wide(directory).c_str(), Wide("Video").c_str()), S_OK);
    }

    TempTree tree;
};

TEST_F(LocateDialogStartTest, OpensInTheNearestExistingDirectoryOfTheMissingFile)
{
    tree.Directory("media");
    EXPECT_EQ(DialogFor(tree.Path("media/intro.avi")).startDirectory, tree.Path("media"));
    const FileDialogRequest deep = DialogFor(tree.Path("media/gone/deeper/intro.avi"));
    EXPECT_EQ(deep.startDirectory, tree.Path("media"));
    EXPECT_EQ(deep.initialFileName, "intro.avi");
}

TEST_F(LocateDialogStartTest, ElseInTheNewestExistingLocationOfTheCategory)
{
    // Nothing of this path exists but its root, which is near nothing.
    const std::string stale = "Q:/korvane-no-such-tree/intro.avi";
    EXPECT_EQ(DialogFor(stale).startDirectory, "") << "no location yet: the platform chooses";

    Remember(tree.Directory("older"));
    Remember(tree.Directory("newer"));
    Remember(tree.Path("newest-but-gone"));
    const FileDialogRequest shown = DialogFor(stale);
    EXPECT_EQ(shown.startDirectory, tree.Directory("newer"));
    EXPECT_EQ(shown.initialFileName, "intro.avi");
}

} // namespace
