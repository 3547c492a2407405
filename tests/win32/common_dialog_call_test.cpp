/*
 * Checks how a file dialog request becomes the OPENFILENAMEA structure that the Windows common
 * dialog takes, without opening a dialog. Filter text is first parsed and then converted to the
 * zero-separated form, which the parameterised cases compare byte for byte. The other tests build
 * a CommonDialogCall from a request and read back its parameters and file buffer. They share one
 * sample request, which some of them alter before the call is built.
 */
#include "platform/win32/common_dialog_call.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using namespace std::string_literals;

struct ConversionCase : NamedCase {
    const char *filter;
    // A std::string because the expected text holds zeros, at the first of which a C string would
    // end.
    std::string converted;
};

// The s suffix keeps a literal's inner zeros but leaves out its implicit terminator, so both
// closing zeros are written out. A display text without patterns is dropped with its pair, and
// blanks go from around each pattern but stay inside the display text.
const ConversionCase kConversionCases[] = {
    {"CompletePairs", "Video (*.avi;*.mpg)|*.avi;*.mpg|Text|*.txt||",
     "Video (*.avi;*.mpg)\0*.avi;*.mpg\0Text\0*.txt\0\0"s},
    {"WithoutClosingBars", "Video|*.avi", "Video\0*.avi\0\0"s},
    {"TrailingDisplayWithoutPatterns", "Video|*.avi|Text|", "Video\0*.avi\0\0"s},
    {"BlanksAroundPatterns", "Video| *.avi ; *.mpg |", "Video\0*.avi;*.mpg\0\0"s},
    {"Empty", "", ""s},
};

class CommonDialogFilterTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(CommonDialogFilterTest, IsZeroSeparatedAndEndsWithTwoZeros)
{
    EXPECT_EQ(ToCommonDialogFilter(ParseDialogFilter(GetParam().filter)), GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(Filters, CommonDialogFilterTest, testing::ValuesIn(kConversionCases), CaseName());

FileDialogRequest LocateRequest()
{
    FileDialogRequest request;
    request.title = "Locate Intro [intro.avi]";
    request.initialFileName = "intro.avi";
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    request.filters = ParseDialogFilter("Video|*.avi;*.mpg||");
    return request;
}

TEST(CommonDialogCall, TakesTheRequestAndNothingElse)
{
    const CommonDialogCall call(LocateRequest());
    const OPENFILENAMEA &ofn = call.Parameters();

    EXPECT_EQ(ofn.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(ofn.hwndOwner, nullptr);
    EXPECT_EQ(ofn.hInstance, nullptr);
    // OFN_PATHMUSTEXIST (0x800) and OFN_FILEMUSTEXIST (0x1000) together; comparing the whole value
    // shows that no flag of the call's own was added.
    EXPECT_EQ(ofn.Flags, 0x1800u);
    EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
    EXPECT_EQ(ofn.lpstrDefExt, nullptr);
    EXPECT_EQ(ofn.lpstrCustomFilter, nullptr);
    EXPECT_EQ(ofn.lpfnHook, nullptr);
    ASSERT_NE(ofn.lpstrTitle, nullptr);
    EXPECT_STREQ(ofn.lpstrTitle, "Locate Intro [intro.avi]");
    ASSERT_NE(ofn.lpstrFilter, nullptr);
    // The filter holds zeros, so it is read by length: 5 + 1 + 11 + 1 characters and the literal's
    // own terminator make 19, the same as the expected text with both closing zeros.
    EXPECT_EQ(std::string(ofn.lpstrFilter, sizeof("Video\0*.avi;*.mpg\0")), "Video\0*.avi;*.mpg\0\0"s);
    EXPECT_EQ(ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
    EXPECT_STREQ(ofn.lpstrFile, "intro.avi");
    EXPECT_EQ(call.FileBufferText(), "intro.avi");
}

TEST(CommonDialogCall, EmptyTextsAreLeftOut)
{
    const CommonDialogCall call(FileDialogRequest{});
    EXPECT_EQ(call.Parameters().lpstrFilter, nullptr);
    EXPECT_EQ(call.Parameters().lpstrTitle, nullptr);
    EXPECT_STREQ(call.Parameters().lpstrFile, "");
}

TEST(CommonDialogCall, TheDialogOpensInTheRequestsStartDirectory)
{
    FileDialogRequest request = LocateRequest();
    request.startDirectory = "C:\\Media\\New";
    const CommonDialogCall call(request);
    EXPECT_STREQ(call.Parameters().lpstrInitialDir, "C:\\Media\\New");
}

TEST(CommonDialogCall, FileNameThatDoesNotFitLeavesTheFieldEmpty)
{
    FileDialogRequest request = LocateRequest();
    // With MAX_PATH at 260, 259 characters and the terminator just fill the buffer. One character
    // more leaves no room for the terminator, and the name is then left out whole, not cut to a
    // different name.
    request.initialFileName.assign(MAX_PATH - 1, 'n');
    EXPECT_EQ(CommonDialogCall(request).FileBufferText(), request.initialFileName);

    request.initialFileName.assign(MAX_PATH, 'n');
    EXPECT_EQ(CommonDialogCall(request).FileBufferText(), "");
}

} // namespace
