/*
 * Loads title strings by id and fills their placeholders, comparing whole results so that a change
 * in wording, spacing or substitution shows up.
 */
#include "platform/classlib/format_string.h"
#include "platform/resource_string.h"
#include "resources/string_ids.h"

#include <gtest/gtest.h>

#include "tests/support/test_module_state.h"

namespace {

class StringTableTest : public testing::Test {
    ScopedTestModuleState m_moduleState;
};

TEST_F(StringTableTest, HoldsTheTitles)
{
    std::string text;
    ASSERT_TRUE(LoadResourceString(IDS_LOCATE_TITLE, text));
    EXPECT_EQ(text, "Locate %1 [%2]");
    ASSERT_TRUE(LoadResourceString(IDS_LOCATE_MEDIA_TITLE, text));
    EXPECT_EQ(text, "Locate media [%1]");
}

TEST_F(StringTableTest, UnknownStringIsEmpty)
{
    // The old text shows that a failed load clears the output instead of leaving it alone.
    std::string text = "previous";
    EXPECT_FALSE(LoadResourceString(999, text));
    EXPECT_EQ(text, "");

    std::string formatted = "previous";
    AfxFormatString2(formatted, 999, "Intro", "intro.avi");
    EXPECT_EQ(formatted, "");
}

TEST_F(StringTableTest, FormatsTheTitles)
{
    std::string title;
    AfxFormatString2(title, IDS_LOCATE_TITLE, "Intro", "intro.avi");
    EXPECT_EQ(title, "Locate Intro [intro.avi]");

    // Inserted text is not scanned again: the %2 inside the first argument stays, rather than
    // becoming intro.avi.
    AfxFormatString2(title, IDS_LOCATE_TITLE, "Take %2", "intro.avi");
    EXPECT_EQ(title, "Locate Take %2 [intro.avi]");

    // Blanks are not trimmed: the template's two spaces around %1 and the argument's three make
    // five.
    AfxFormatString2(title, IDS_LOCATE_TITLE, "   ", "");
    EXPECT_EQ(title, "Locate     []");

    AfxFormatString1(title, IDS_LOCATE_MEDIA_TITLE, "intro.avi");
    EXPECT_EQ(title, "Locate media [intro.avi]");

    AfxFormatString1(title, IDS_LOCATE_MEDIA_TITLE, "");
    EXPECT_EQ(title, "Locate media []");
}

} // namespace
