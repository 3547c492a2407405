/*
 * Runs ParseDialogFilter over a table of bar-separated filter strings and compares the whole list
 * of choices, so order, display texts and patterns all count. Each row becomes one parameterized
 * test, labelled through CaseName. Rows that are empty or cut short expect just the pairs
 * completed before the string ends.
 */
#include "platform/dialog_filter.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct FilterCase : NamedCase {
    const char *filter;
    std::vector<FileTypeFilter> choices;
};

// An empty field ends the parse, but a pattern list holding only separators drops just its own
// pair: "Video||Text|*.txt||" gives nothing, while "Video|;|Text|*.txt||" still gives Text. Blanks
// are trimmed around patterns, not in display texts.
const FilterCase kFilterCases[] = {
    {"CompletePairs",
     "Video (*.avi;*.mpg)|*.avi;*.mpg|Text|*.txt||",
     {{"Video (*.avi;*.mpg)", {"*.avi", "*.mpg"}}, {"Text", {"*.txt"}}}},
    {"WithoutClosingBars", "Video|*.avi", {{"Video", {"*.avi"}}}},
    {"WithoutSecondClosingBar", "Video|*.avi|", {{"Video", {"*.avi"}}}},
    {"TrailingDisplayWithoutPatterns", "Video|*.avi|Text", {{"Video", {"*.avi"}}}},
    {"TrailingDisplayWithBar", "Video|*.avi|Text|", {{"Video", {"*.avi"}}}},
    {"TrailingDisplayThenClose", "Video|*.avi|Text||", {{"Video", {"*.avi"}}}},
    {"EmptyPatternListEndsTheFilter", "Video||Text|*.txt||", {}},
    {"PatternListOfSeparatorsOnly", "Video|;|Text|*.txt||", {{"Text", {"*.txt"}}}},
    {"NothingAfterTheCloseCounts", "Video|*.avi||Text|*.txt||", {{"Video", {"*.avi"}}}},
    {"EmptyDisplayEndsTheFilter", "|*.avi|Text|*.txt||", {}},
    {"Empty", "", {}},
    {"OneBar", "|", {}},
    {"CloseOnly", "||", {}},
    {"DisplayOnly", "Text", {}},
    {"BlanksAroundPatternsAndEmptyPatterns", "Video| *.avi ; *.mpg;;|", {{"Video", {"*.avi", "*.mpg"}}}},
    {"DisplayKeptAsTyped", " All files (*.*) |*.*||", {{" All files (*.*) ", {"*.*"}}}},
    {"BlankInsideAPatternKept", "Mine|my file.*||", {{"Mine", {"my file.*"}}}},
};

class DialogFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(DialogFilterTest, GivesOnlyCompletePairs)
{
    EXPECT_EQ(ParseDialogFilter(GetParam().filter), GetParam().choices) << "filter: \"" << GetParam().filter << '"';
}

INSTANTIATE_TEST_SUITE_P(Filters, DialogFilterTest, testing::ValuesIn(kFilterCases), CaseName());

} // namespace
