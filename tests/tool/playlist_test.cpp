// Reading playlists and writing them back: only the locations change, every other byte
// stays where it was.
#include <gtest/gtest.h>

#include "playlist.h"

namespace {

std::vector<std::string> LocationsOf(const Playlist &playlist)
{
    std::vector<std::string> locations;
    for (size_t i = 0; i < playlist.entries.size(); ++i)
        locations.emplace_back(playlist.Location(i));
    return locations;
}

TEST(PlaylistTest, EachFormatsEntriesAreFoundAndTheRestIsKeptToTheByte)
{
    struct Case {
        const char *what, *fileName, *content;
        std::vector<std::string> locations;
        const char *relinked; // with each location replaced by "N<its index>"
    };
    const Case cases[] = {
        {"M3U8 with a byte order mark, CR LF, directives, blanks and no last line end",
         "a.m3u8",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:182,One\r\n../Music/one.flac\r\n\r\n#EXTINF:95,Two\r\n  /m/two.flac  ",
         {"../Music/one.flac", "/m/two.flac"},
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:182,One\r\nN0\r\n\r\n#EXTINF:95,Two\r\n  N1  "},
        {"M3U without a header, by its name, with lone CRs",
         "b.M3U",
         "one.mp3\rtwo.mp3\r",
         {"one.mp3", "two.mp3"},
         "N0\rN1\r"},
        {"a header names the format whatever the file's name",
         "list.txt",
         "#EXTM3U\nx.wav\n",
         {"x.wav"},
         "#EXTM3U\nN0\n"},
        {"PLS keeps its titles, lengths and count",
         "c.pls",
         "[playlist]\nFile1=C:\\Music\\a.mp3\nTitle1=A\nLength1=10\nfile2 = b.mp3\nNumberOfEntries=2\nVersion=2\n",
         {"C:\\Music\\a.mp3", "b.mp3"},
         "[playlist]\nFile1=N0\nTitle1=A\nLength1=10\nfile2 = N1\nNumberOfEntries=2\nVersion=2\n"},
        {"PLS keys that are not FileN are not entries",
         "d.pls",
         "[playlist]\nFiles=x\nFile=y\nFile3=\nFile4=z\n",
         {"z"},
         "[playlist]\nFiles=x\nFile=y\nFile3=\nFile4=N0\n"},
    };
    for (const Case &c : cases) {
        std::string problem;
        const std::optional<Playlist> playlist = ReadPlaylist(c.content, c.fileName, problem);
        ASSERT_TRUE(playlist) << c.what << ": " << problem;
        EXPECT_EQ(LocationsOf(*playlist), c.locations) << c.what;
        EXPECT_EQ(WritePlaylist(*playlist, LocationsOf(*playlist)), c.content) << c.what;
        std::vector<std::string> replaced;
        for (size_t i = 0; i < playlist->entries.size(); ++i)
            replaced.push_back("N" + std::to_string(i));
        EXPECT_EQ(WritePlaylist(*playlist, replaced), c.relinked) << c.what;
    }
}

TEST(PlaylistTest, WhatIsNoPlaylistIsRefusedWithItsReason)
{
    struct Case {
        const char *fileName;
        std::string content;
        const char *reason;
    };
    const Case cases[] = {
        {"notes.txt", "/music/a.mp3\n", "no #EXTM3U or [playlist] header"},
        {"song.mp3", std::string("ID3\x03\0\0\0", 7), "binary data"},
        {"a.m3u", std::string("#EXTM3U\n\0", 9), "binary data"},
    };
    for (const Case &c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadPlaylist(c.content, c.fileName, problem)) << c.fileName;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_TRUE(ReadPlaylist("", "empty.m3u", problem)); // an empty playlist is one
}

} // namespace
