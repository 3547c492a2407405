// A URI reference joined with its base as a reader that honours xml:base joins them.
#include <gtest/gtest.h>

#include "tools/playlist/uri_reference.h"

namespace {

TEST(UriReferenceTest, AReferenceIsResolvedAgainstItsBase)
{
    struct Case {
        const char *base, *reference, *resolved;
    };
    const Case cases[] = {
        {"file:///media/Music/", "A/x.flac", "file:///media/Music/A/x.flac"},
        {"file:///media/Music/list.xspf", "x.flac", "file:///media/Music/x.flac"},
        {"file:///media/Music/", "/other/x.flac", "file:///other/x.flac"},
        {"http://radio.example/live/", "/a.mp3", "http://radio.example/a.mp3"},
        {"http://radio.example", "a.mp3", "http://radio.example/a.mp3"},
        {"http://radio.example/live/", "//cdn.example/a.mp3", "http://cdn.example/a.mp3"},
        {"http://radio.example/live/?q=1", "a.mp3", "http://radio.example/live/a.mp3"},
        // A reference with a scheme of its own, or under no base, is itself.
        {"http://radio.example/", "file:///x.flac", "file:///x.flac"},
        {"", "A/x.flac", "A/x.flac"},
        // A relative base stays relative, to what it was relative to.
        {"../Music/", "A/x.flac", "../Music/A/x.flac"},
        {"../Music/", "../Other/x.flac", "../Music/../Other/x.flac"},
        {"Music", "x.flac", "x.flac"},
        {"../Music/", "/x.flac", "/x.flac"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolvedUriReference(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
    EXPECT_TRUE(IsFileUri("FILE:///x.flac"));
    EXPECT_FALSE(IsFileUri("files:///x.flac"));
    EXPECT_FALSE(IsFileUri("file/x.flac"));
}

} // namespace
