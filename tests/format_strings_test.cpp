/*
 * Checks how AfxFormatStrings fills numbered placeholders from an array of texts. The table covers
 * the substitution rules, and a separate test passes the result's own buffer as the template.
 */
#include "platform/classlib/format_string.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct FormatCase : NamedCase {
    const char *format;
    std::vector<const char *> texts;
    const char *expected;
};

// One digit after the percent sign selects the text, counting from 1, so "%10" with "x" gives
// "x0". A number with no matching text stays as typed: "%1 [%2]" with "x" alone gives "x [%2]".
const FormatCase kFormatCases[] = {
    {"BothPlaceholders", "Locate %1 [%2]", {"Intro", "intro.avi"}, "Locate Intro [intro.avi]"},
    {"InsertedTextNotScannedAgain",
     "Locate %1 [%2]",
     {"Take %2 of %1", "intro.avi"},
     "Locate Take %2 of %1 [intro.avi]"},
    {"SamePlaceholderTwice", "%1 and %1", {"x"}, "x and x"},
    {"NoPlaceholder", "Locate media", {"x", "y"}, "Locate media"},
    {"PlaceholderWithoutText", "%1 [%2]", {"x"}, "x [%2]"},
    {"PercentNotBeforeANumber", "100%% done, 5% %0 %", {"x"}, "100%% done, 5% %0 %"},
    {"NullTextIsEmpty", "[%1]", {nullptr}, "[]"},
    {"OnlyOneDigitIsTheNumber", "%10", {"x"}, "x0"},
    {"EmptyFormat", "", {"x"}, ""},
};

class FormatStringsTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatStringsTest, ReplacesPlaceholdersOfTheTemplateOnly)
{
    const FormatCase &c = GetParam();
    // Starts non-empty so that every row, EmptyFormat included, also proves the old content is
    // replaced.
    std::string formatted = "previous";
    AfxFormatStrings(formatted, c.format, c.texts.data(), static_cast<int>(c.texts.size()));
    EXPECT_EQ(formatted, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, FormatStringsTest, testing::ValuesIn(kFormatCases), CaseName());

TEST(FormatStrings, ResultMayBeTheTemplateItself)
{
    std::string text = "[%1] [%1]";
    const char *texts[] = {"a long text that moves the string's storage elsewhere"};
    // The template pointer aliases the output. Growing the nine-character string in place could
    // free the template while it is still being read, so the result must be complete before it is
    // stored.
    AfxFormatStrings(text, text.c_str(), texts, 1);
    EXPECT_EQ(text, "[a long text that moves the string's storage elsewhere] "
                    "[a long text that moves the string's storage elsewhere]");
}

} // namespace
