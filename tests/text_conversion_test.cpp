/*
 * Checks the conversions between wide and narrow text, which return whether they were exact and
 * write the text through their second argument. Wide inputs are mostly built from numeric code
 * units, so that lone surrogates can be written too. Plain, empty, long and accented text has to
 * succeed, while unpaired surrogates have to fail.
 */
#include <gtest/gtest.h>

#include "platform/text_conversion.h"

namespace {

WideString FromUnits(std::initializer_list<unsigned> units)
{
    WideString text;
    for (unsigned u : units)
        text += static_cast<WCHAR>(u);
    return text;
}

TEST(TextConversion, AsciiRoundTripsExactly)
{
    const WideString wide = FromUnits({'C', ':', '\\', 'c', 'l', 'i', 'p', 's', '\\', 'a', '.', 'a', 'v', 'i'});
    std::string narrow;
    ASSERT_TRUE(ConvertWideToNarrow(wide, narrow));
    EXPECT_EQ(narrow, "C:\\clips\\a.avi");
    WideString back;
    ASSERT_TRUE(ConvertNarrowToWide(narrow, back));
    EXPECT_EQ(back, wide);
}

TEST(TextConversion, EmptyTextIsExact)
{
    // Both outputs start with old content, so a conversion that returns early on empty input
    // without clearing them fails here.
    std::string narrow = "stale";
    EXPECT_TRUE(ConvertWideToNarrow(WideView(nullptr), narrow));
    EXPECT_EQ(narrow, "");
    WideString wide = FromUnits({'x'});
    EXPECT_TRUE(ConvertNarrowToWide("", wide));
    EXPECT_TRUE(wide.empty());
}

TEST(TextConversion, LongTextConvertsWhole)
{
    const WideString wide(40000, static_cast<WCHAR>('a'));
    std::string narrow;
    ASSERT_TRUE(ConvertWideToNarrow(wide, narrow));
    EXPECT_EQ(narrow, std::string(40000, 'a'));
}

// A character without an exact narrow form must be reported, never turned into a
// look-alike that changes what a path means.
TEST(TextConversion, CharactersWithoutExactFormAreReported)
{
    struct Case {
        const char *name;
        WideString wide;
    };
    const Case cases[] = {
        {"lone high surrogate", FromUnits({'a', 0xD800, 'b'})},
        {"lone low surrogate", FromUnits({0xDC00})},
        {"high surrogate at the end", FromUnits({'a', 0xDBFF})},
        {"reversed pair", FromUnits({0xDC00, 0xD800})},
    };
    // A pair is a high surrogate followed at once by a low one, so 0xDC00 before 0xD800 is two
    // lone units.
    for (const Case &c : cases) {
        std::string narrow;
        EXPECT_FALSE(ConvertWideToNarrow(c.wide, narrow)) << c.name;
    }
}

TEST(TextConversion, FullWidthBackslashNeverBecomesASeparator)
{
    const WideString wide = FromUnits({'a', 0xFF3C, 'b', 0x2215, 'c'});
    std::string narrow;
    // The result is left unchecked: whether 0xFF3C and 0x2215 have an exact form depends on the
    // narrow encoding, but no separator may appear either way.
    ConvertWideToNarrow(wide, narrow);
    EXPECT_EQ(narrow.find('\\'), std::string::npos);
    EXPECT_EQ(narrow.find('/'), std::string::npos);
}

TEST(TextConversion, NarrowTextRoundTripsThroughWide)
{
    // Every narrow text that came from a wide one converts back to it.
    const WideString wide = FromUnits({'D', ':', '\\', 0xE9, 't', 0xE9, '\\'});
    std::string narrow;
    ASSERT_TRUE(ConvertWideToNarrow(wide, narrow));
    WideString back;
    ASSERT_TRUE(ConvertNarrowToWide(narrow, back));
    EXPECT_EQ(back, wide);
}

} // namespace
