// The set of a walk's paths: every text added is found again, through its growth, and
// nothing else is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/relink/text_set.h"

namespace {

TEST(TextSetTest, HoldsEveryTextAddedThroughItsGrowthAndNothingElse)
{
    // Far more texts than its first table holds, several prefixes of one another, and the
    // empty text, which has a place of its own.
    std::vector<std::string> texts{"", "/", "/a", "/a/"};
    for (int i = 0; i < 5000; ++i)
        texts.push_back("/music/Artist " + std::to_string(i % 50) + "/Track " + std::to_string(i) + ".flac");
    TextSet set;
    EXPECT_FALSE(set.Contains(""));
    for (const std::string &text : texts)
        EXPECT_TRUE(set.Insert(text)) << text;
    for (const std::string &text : texts) {
        EXPECT_TRUE(set.Contains(text)) << text;
        EXPECT_FALSE(set.Insert(text)) << "added twice: " << text;
    }
    EXPECT_EQ(set.Size(), texts.size());
    for (const char *absent : {"/a//", "/music/Artist 1/Track 1.flac ", "/music/Artist 1/track 1.flac", "a"})
        EXPECT_FALSE(set.Contains(absent)) << absent;
}

} // namespace
