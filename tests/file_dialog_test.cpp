/*
 * Checks what CFileDialog asks of its picker and what DoModal and GetPathName report afterwards.
 * Each test hands a RecordingPicker's callback to a FileDialogTestHook before running the dialog,
 * so a canned outcome answers in place of a user. The recorded requests are then compared with the
 * constructor's arguments.
 */
#include "platform/classlib/file_dialog.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include "tests/support/file_dialog_test_hook.h"

namespace {

constexpr DWORD kLocateFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

// Answers every dialog with `outcome` and `path`, and keeps what the dialog asked.
struct RecordingPicker {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::string path;
    std::vector<FileDialogRequest> requests;

    FileDialogPicker Picker()
    {
        // Captures this, so the recorder must outlive the callback; tests declare it before the
        // hook, which is therefore destroyed first. The outcome and path are read when the dialog
        // asks, not when Picker is called.
        return [this](const FileDialogRequest &request, std::string &picked) {
            requests.push_back(request);
            // For Cancelled and Failed, the caller's string stays as it was passed in.
            if (outcome == FileDialogOutcome::Picked) {
                picked = path;
            }
            return outcome;
        };
    }
};

TEST(FileDialog, AsksForWhatItWasGiven)
{
    RecordingPicker user;
    FileDialogTestHook hook(user.Picker());

    CFileDialog dialog(TRUE, nullptr, "intro.avi", kLocateFlags, "Video (*.avi;*.mpg)|*.avi;*.mpg|Text|*.txt||",
                       nullptr);
    const std::string title = "Locate Intro [intro.avi]";
    // Only the pointer is stored here, so the title string must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title.c_str();
    dialog.DoModal();

    // Stops the test here if nothing was recorded, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(user.requests.size(), 1u);
    const FileDialogRequest &request = user.requests[0];
    EXPECT_TRUE(request.openFileDialog);
    EXPECT_EQ(request.title, "Locate Intro [intro.avi]");
    EXPECT_EQ(request.initialFileName, "intro.avi");
    EXPECT_EQ(request.defaultExtension, "");
    // The literal pins the numeric flags: 0x800 for the path plus 0x1000 for the file.
    EXPECT_EQ(request.flags, 0x1800u);
    const std::vector<FileTypeFilter> choices = {{"Video (*.avi;*.mpg)", {"*.avi", "*.mpg"}}, {"Text", {"*.txt"}}};
    EXPECT_EQ(request.filters, choices);
}

TEST(FileDialog, NullTextsAreEmpty)
{
    RecordingPicker user;
    FileDialogTestHook hook(user.Picker());

    CFileDialog dialog(FALSE, nullptr, nullptr, 0, nullptr, nullptr);
    dialog.DoModal();

    ASSERT_EQ(user.requests.size(), 1u);
    const FileDialogRequest &request = user.requests[0];
    EXPECT_FALSE(request.openFileDialog);
    EXPECT_EQ(request.title, "");
    EXPECT_EQ(request.initialFileName, "");
    EXPECT_EQ(request.flags, 0u);
    EXPECT_TRUE(request.filters.empty());
}

TEST(FileDialog, KeepsItsOwnCopiesOfTheTexts)
{
    RecordingPicker user;
    FileDialogTestHook hook(user.Picker());

    std::string fileName = "intro.avi";
    std::string filter = "Video|*.avi||";
    std::string extension = "avi";
    CFileDialog dialog(TRUE, extension.c_str(), fileName.c_str(), kLocateFlags, filter.c_str(), nullptr);
    // Overwriting the sources after construction, with longer text that may also move their
    // storage, would expose a dialog that kept the caller's pointers.
    fileName.assign(64, 'x');
    filter.assign(64, 'y');
    extension.assign(64, 'z');
    dialog.DoModal();

    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].initialFileName, "intro.avi");
    EXPECT_EQ(user.requests[0].defaultExtension, "avi");
    EXPECT_EQ(user.requests[0].filters, (std::vector<FileTypeFilter>{{"Video", {"*.avi"}}}));
}

struct EndCase : NamedCase {
    FileDialogOutcome outcome;
    INT_PTR result;
    const char *pathName;
};

// A failed dialog looks like a cancelled one to the caller: IDCANCEL and an empty path.
const EndCase kEndCases[] = {
    {"Picked", FileDialogOutcome::Picked, IDOK, "/media/new/intro.avi"},
    {"Cancelled", FileDialogOutcome::Cancelled, IDCANCEL, ""},
    {"Failed", FileDialogOutcome::Failed, IDCANCEL, ""},
};

class FileDialogEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(FileDialogEndTest, OnlyAConfirmedFileIsOk)
{
    RecordingPicker user;
    user.outcome = GetParam().outcome;
    // Set for every row, though the picker passes it on only for Picked.
    user.path = "/media/new/intro.avi";
    FileDialogTestHook hook(user.Picker());

    CFileDialog dialog(TRUE, nullptr, "intro.avi", kLocateFlags, "", nullptr);
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.GetPathName(), GetParam().pathName);
}

INSTANTIATE_TEST_SUITE_P(Ends, FileDialogEndTest, testing::ValuesIn(kEndCases), CaseName());

} // namespace
