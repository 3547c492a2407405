#include "tools/host/quoted_text.h"

#include <gtest/gtest.h>

TEST(QuotedTextTest, AControlCharacterIsFoundWhereverItStandsAndNothingElseIsTakenForOne)
{
    // Every byte at every place of a text longer than the words it is looked through in,
    // among neighbours that are no control characters: those next to the range (a blank,
    // a '~', bytes of UTF-8) and a NUL's neighbour, 0x01.
    for (const char filler : {'a', ' ', '~', '\x80', '\xFF'}) {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const bool control = byte < 0x20 || byte == 0x7F;
            for (size_t at = 0; at < 19; ++at) {
                std::string text(19, filler);
                text[at] = c;
                EXPECT_EQ(HasControlCharacter(text), control) << byte << " at " << at << " among " << int{filler};
            }
        }
    }
    EXPECT_FALSE(HasControlCharacter(""));
    EXPECT_FALSE(HasControlCharacterOtherThan("a\tb\nc\r", "\t\n\r"));
    EXPECT_TRUE(HasControlCharacterOtherThan(std::string("a\tb\x1B", 4), "\t\n\r"));
}
