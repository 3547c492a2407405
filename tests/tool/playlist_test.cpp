// Reading playlists and writing them back: only the locations change, every other byte
// stays where it was.
#include <gtest/gtest.h>

#include "tools/playlist/playlist.h"

#include "tests/support/allocated_bytes.h"

namespace {

// Each location is copied into a string of its own, in the order of the entries. The result can
// thus be compared with an expected list, and handed to WritePlaylist as the locations to write,
// where the place in the vector says which entry is meant.
std::vector<std::string> LocationsOf(const Playlist &playlist)
{
    std::vector<std::string> locations;
    for (size_t i = 0; i < playlist.entries.size(); ++i)
        locations.emplace_back(playlist.Location(i));
    return locations;
}

// Each case goes through three checks: the locations found, the list written with those same
// locations, and the list written with new ones. The second must give back the input exactly; the
// third shows which bytes belong to a location and which stay around it.
TEST(PlaylistTest, EachFormatsEntriesAreFoundAndTheRestIsKeptToTheByte)
{
    // The contents here are plain C strings, which end at their first NUL. Content that holds a
    // NUL needs a std::string with an explicit length, as in the tests of refused input below.
    struct Case {
        const char *what, *fileName, *content;
        std::vector<std::string> locations;
        const char *relinked; // with each location replaced by "N<its index>"
    };
    // A \x escape takes in as many hex digits as follow it. The byte order marks can stand
    // directly before '#' and '<' because neither is one; before a letter from A to F the literal
    // would have to be split. In the expected text the index counts entries, not keys: File3= is
    // empty and no entry, so File4 becomes N0. Blanks around a location stay, while a CDATA
    // section is replaced together with its markers.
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
        // Only a track's locations are entries, as XML means their text; the playlist's own
        // location, one in an extension, an empty one and one holding a comment are not.
        {"XSPF by its root whatever the file's name, with references, CDATA and CR LF",
         "list.xml",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- mine -->\r\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><location>self.xspf</location>\r\n"
         "<trackList><track><title>A &amp; B</title><location>\r\n  a%20b/R&amp;B&#x2F;x.flac  \r\n</location>"
         "<location><![CDATA[<c>.ogg]]></location></track>\r\n"
         "<track><location/><location></location><location>x<!-- no -->.flac</location>"
         "<extension application=\"e\"><location>e.flac</location></extension></track>\r\n"
         "<track><location>  http://radio.example/?a=1&amp;b=2</location></track></trackList></playlist>\r\n",
         {"a%20b/R&B/x.flac", "<c>.ogg", "http://radio.example/?a=1&b=2"},
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- mine -->\r\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><location>self.xspf</location>\r\n"
         "<trackList><track><title>A &amp; B</title><location>\r\n  N0  \r\n</location>"
         "<location>N1</location></track>\r\n"
         "<track><location/><location></location><location>x<!-- no -->.flac</location>"
         "<extension application=\"e\"><location>e.flac</location></extension></track>\r\n"
         "<track><location>  N2</location></track></trackList></playlist>\r\n"},
        {"XSPF by its name, with a prefix for its namespace",
         "e.XSPF",
         "<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track><x:location>a.flac</x:location>"
         "<location>b.flac</location></x:track></x:trackList></x:playlist>",
         {"a.flac"},
         "<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track><x:location>N0</x:location>"
         "<location>b.flac</location></x:track></x:trackList></x:playlist>"},
    };
    for (const Case &c : cases) {
        std::string problem;
        const std::optional<Playlist> playlist = ReadPlaylist(c.content, c.fileName, problem);
        // This must be an ASSERT, since the lines after it dereference the optional. A failure
        // here ends the whole test, so later cases do not run; the EXPECT lines let the loop go
        // on.
        ASSERT_TRUE(playlist) << c.what << ": " << problem;
        EXPECT_EQ(LocationsOf(*playlist), c.locations) << c.what;
        // The locations passed are the decoded ones, so this is more than a copy.
        // R&amp;B&#x2F;x.flac is read as R&B/x.flac, and writing that same text must bring back
        // the original spelling with its references, not a newly escaped one.
        EXPECT_EQ(WritePlaylist(*playlist, LocationsOf(*playlist)), c.content) << c.what;
        std::vector<std::string> replaced;
        // The new locations differ from each other and carry their index, so two entries exchanged
        // by the writer would show as N1 before N0. They also differ in length from what they
        // replace, which moves every later byte.
        for (size_t i = 0; i < playlist->entries.size(); ++i)
            replaced.push_back("N" + std::to_string(i));
        EXPECT_EQ(WritePlaylist(*playlist, replaced), c.relinked) << c.what;
    }
}

TEST(PlaylistTest, WhatIsNoPlaylistIsRefusedWithItsReason)
{
    struct Case {
        const char *fileName;
        // A std::string, because two of the contents hold NUL bytes and their full length has to
        // reach the reader.
        std::string content;
        const char *reason;
    };
    // The explicit lengths count the NULs: "ID3", 0x03 and three NULs make 7 bytes; "#EXTM3U", a
    // line feed and one NUL make 9. That last case has both the right name and the right header,
    // and is still refused as binary.
    const Case cases[] = {
        {"notes.txt", "/music/a.mp3\n", "no #EXTM3U or [playlist] header"},
        {"song.mp3", std::string("ID3\x03\0\0\0", 7), "binary data"},
        {"a.m3u", std::string("#EXTM3U\n\0", 9), "binary data"},
    };
    for (const Case &c : cases) {
        // A new string for each case, so that a reason left by the case before cannot satisfy the
        // check.
        std::string problem;
        EXPECT_FALSE(ReadPlaylist(c.content, c.fileName, problem)) << c.fileName;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_TRUE(ReadPlaylist("", "empty.m3u", problem)); // an empty playlist is one
}

TEST(PlaylistTest, AnXspfLocationIsWrittenAsXmlTextOnlyWhereItChanged)
{
    // The two locations spell their ampersand differently, as a named and as a numeric reference.
    // Both are read as a plain '&'.
    const std::string content = "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>"
                                "<track><location>a&amp;b</location></track>"
                                "<track><location>c&#38;d</location></track></trackList></playlist>";
    std::string problem;
    const std::optional<Playlist> playlist = ReadPlaylist(content, "l.xspf", problem);
    ASSERT_TRUE(playlist) << problem;
    EXPECT_TRUE(playlist->utf8);
    // The first location passed equals the one read, "a&b", so its bytes stay. The second replaces
    // c&#38;d as a whole: '<', '>' and '&' come out as references, while the blanks remain blanks.
    // Percent-encoding a path is therefore up to the caller.
    EXPECT_EQ(WritePlaylist(*playlist, {"a&b", "<c> & d"}),
              "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>"
              "<track><location>a&amp;b</location></track>"
              "<track><location>&lt;c&gt; &amp; d</location></track></trackList></playlist>");
}

// Players write, and their test lists hold, XSPF without its namespace: read, and said.
TEST(PlaylistTest, AnXspfWithoutItsNamespaceIsReadWithANote)
{
    const std::string content =
        "<?xml version=\"1.0\"?>\n<playlist version=\"1\"><trackList><track>"
        "<location>a.flac</location></track><track><x:location xmlns:x=\"http://xspf.org/ns/0/\">"
        "b.flac</x:location></track></trackList></playlist>\n";
    std::string problem;
    const std::optional<Playlist> playlist = ReadPlaylist(content, "l.xspf", problem);
    ASSERT_TRUE(playlist) << problem;
    // Its elements are all in no namespace: one in XSPF's is another element.
    ASSERT_EQ(playlist->entries.size(), 1u);
    EXPECT_EQ(playlist->Location(0), "a.flac");
    // The whole vector is compared, so a second note would fail the test as well. The document is
    // accepted all the same: a note goes with a playlist that was read, unlike a problem that
    // refuses one.
    EXPECT_EQ(playlist->notes, std::vector<std::string>{"read as XSPF, though its root <playlist> is in no namespace, "
                                                        "not in http://xspf.org/ns/0/"});
    const std::optional<Playlist> named =
        ReadPlaylist("<playlist xmlns=\"http://xspf.org/ns/0/\"/>", "n.xspf", problem);
    ASSERT_TRUE(named) << problem;
    EXPECT_TRUE(named->notes.empty());
}

// A location is under the nearest xml:base in scope, resolved against those around it.
TEST(PlaylistTest, EachXspfLocationKeepsTheNearestBaseInScope)
{
    const std::string content =
        "<playlist xmlns=\"http://xspf.org/ns/0/\" xml:base=\"../Music/\"><trackList>"
        "<track><location>a.flac</location></track>"
        "<track xml:base=\"Album/\"><location>b.flac</location><location xml:base=\"/x/\">c.flac</location></track>"
        "<track xml:base=\"\"><location>d.flac</location></track>"
        "<track xml:base=\"http://radio.example/live/\"><location>e.mp3</location></track>"
        "</trackList></playlist>";
    std::string problem;
    const std::optional<Playlist> playlist = ReadPlaylist(content, "l.xspf", problem);
    ASSERT_TRUE(playlist) << problem;
    std::vector<std::string> bases;
    for (size_t i = 0; i < playlist->entries.size(); ++i)
        bases.emplace_back(playlist->Base(i));
    // The expected bases follow the order of the locations. Album/ is resolved against ../Music/
    // and gives ../Music/Album/; /x/ starts at the root and replaces the path it stands in; the
    // URL replaces everything around it.
    EXPECT_EQ(bases, (std::vector<std::string>{"../Music/", "../Music/Album/", "/x/", "../Music/",
                                               "http://radio.example/live/"}));
    const std::optional<Playlist> plain =
        ReadPlaylist("<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>a.flac</location>"
                     "</track></trackList></playlist>",
                     "p.xspf", problem);
    ASSERT_TRUE(plain) << problem;
    EXPECT_EQ(plain->Base(0), "");
}

// Whatever is not a well-formed XSPF document in UTF-8 without declarations of its own
// is no playlist, and says why. A document type that declares anything is refused before
// its declarations are read: so no entity is ever expanded, no file or address that an
// external one names is ever read, and a "billion laughs" is refused at its start
// (Expat's own bound on expansion stays as a second guard). A reference to an entity
// that only an external document type would declare is refused where it stands.
TEST(PlaylistTest, XmlThatIsNoXspfPlaylistIsRefusedWithItsReason)
{
    // Only the start tag, so each case adds its own content and, unless it is meant to be cut
    // short, the end tag.
    const std::string root = "<playlist xmlns=\"http://xspf.org/ns/0/\">";
    // Nine levels of entities, each naming the one below ten times. Fully expanded, lol9 would be
    // 10^9 copies of "lol", some 3 GB, from a document of less than 1 KB.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE playlist [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        // The lowest entity is called lol, without a number, so level 1 refers to &lol; and level
        // 2 to &lol1;.
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + (level > 1 ? std::to_string(level - 1) : std::string()) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n" + root + "<title>&lol9;</title></playlist>\n";
    struct Case {
        const char *what, *fileName;
        std::string content;
        const char *reason;
    };
    const Case cases[] = {
        {"malformed", "a.xspf", root + "\n<trackList>\n</playlist>", "XML error at line 3: mismatched tag"},
        {"not XML", "b.xspf", "just text\n", "XML error at line 1: syntax error"},
        {"truncated", "c.xspf", root + "<trackList>", "XML error at line 1: no element found"},
        {"another root", "d.xml", "<html><body/></html>", "not XSPF: its root is <html> in no namespace"},
        {"another namespace", "e.xspf", "<playlist xmlns=\"http://example.org/other/\"/>",
         "not XSPF: its root is <playlist> in the namespace http://example.org/other/"},
        {"no namespace, an entity declared", "e.xspf",
         "<!DOCTYPE playlist [<!ENTITY x \"a.flac\">]><playlist><trackList><track><location>&x;</location>"
         "</track></trackList></playlist>",
         "its document type declares things of its own"},
        {"UTF-16 with its byte order mark", "f.xspf", std::string("\xFF\xFE<\0p\0", 6), "its text is UTF-16"},
        {"UTF-16 without one", "g.xspf", std::string("\0<\0p", 4), "its text is UTF-16"},
        {"another encoding", "h.xspf", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + root + "</playlist>",
         "it declares the encoding ISO-8859-1; XSPF is UTF-8"},
        {"an external entity", "i.xspf",
         "<!DOCTYPE playlist [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>" + root +
             "<trackList><track><location>&secret;</location></track></trackList></playlist>",
         "its document type declares things of its own"},
        {"an external document type's entity", "j.xspf",
         "<!DOCTYPE playlist SYSTEM \"http://127.0.0.1:9/x.dtd\">" + root +
             "<trackList><track><location>&x;</location></track></trackList></playlist>",
         "it refers to the entity x, which it does not declare"},
        {"billion laughs", "k.xspf", laughs, "its document type declares things of its own, which no playlist needs"},
        {"a declared element", "l.xspf", "<!DOCTYPE playlist [<!ELEMENT playlist ANY>]>" + root + "</playlist>",
         "its document type declares things of its own"},
    };
    for (const Case &c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadPlaylist(c.content, c.fileName, problem)) << c.what;
        // With a start position of 0, rfind can match only at the very beginning, so this checks a
        // prefix. The reason itself is looked for anywhere in the message.
        EXPECT_EQ(problem.rfind("not a playlist (", 0), 0u) << c.what << ": " << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
    }
}

} // namespace

namespace {

// A list of millions is kept as its bytes, with a few bytes for each entry, and its new
// bytes go out in pieces as they are made: nothing that grows with the list is held twice.
TEST(PlaylistTest, AListIsKeptAsItsBytesWithAFewBytesAnEntryAndWrittenBackInPieces)
{
    // Many entries make fixed costs vanish in the average: half a byte for each of 20000 leaves
    // 10000 bytes for whatever does not grow with the list.
    constexpr size_t kEntries = 20000;
    struct Case {
        const char *name;
        std::string header, before, after, footer;
        double heldPerEntry; // beyond the list's bytes
    };
    // In the PLS case every line has the key File1 and the footer gives a count of 1, yet 20000
    // entries are expected: repeated keys are entries of their own, and NumberOfEntries does not
    // limit them.
    const Case cases[] = {
        {"list.m3u", "#EXTM3U\n", "", "\n", "", 16.5},
        {"list.pls", "[playlist]\n", "File1=", "\n", "NumberOfEntries=1\n", 16.5},
        // Each entry's place, and where its track starts.
        {"list.xspf", "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n", "<track><location>",
         "</location></track>\n", "</trackList></playlist>\n", 20.5},
    };
    for (const Case &c : cases) {
        std::string content = c.header;
        for (size_t i = 0; i < kEntries; ++i)
            content += c.before + "file:///srv/Music/Artist%20" + std::to_string(i) + "/Track.flac" + c.after;
        content += c.footer;
        // Taken before the content is moved away, since afterwards its size can no longer be
        // relied on.
        const size_t size = content.size();
        // Measured while the content is already allocated, so the list's own bytes are on both
        // sides of the subtraction below and cancel out. What remains is what the playlist holds
        // beyond them.
        const size_t heldBefore = HeldBytes();
        std::string problem;
        const std::optional<Playlist> playlist = ReadPlaylist(std::move(content), c.name, problem);
        ASSERT_TRUE(playlist) << c.name << ": " << problem;
        ASSERT_EQ(playlist->entries.size(), kEntries) << c.name;
        ASSERT_EQ(playlist->bytes.size(), size) << c.name;
        const double perEntry = static_cast<double>(HeldBytes() - heldBefore) / kEntries;
        EXPECT_LE(perEntry, c.heldPerEntry) << c.name;

        // Every location changed, and the new list is as long as the old one.
        const size_t heldWhole = HeldBytes();
        // The result is dropped on purpose: this call begins the interval whose peak is read after
        // writing, and keeps the peak of reading the list out of it.
        PeakHeldBytesSinceLastCall();
        size_t written = 0, pieces = 0;
        // The receiver counts the pieces without keeping them; storing them would add the new list
        // to the peak that is being measured.
        PlaylistWriter writer(*playlist, [&](std::string_view piece) {
            written += piece.size();
            ++pieces;
            return true;
        });
        for (size_t i = 0; i < kEntries; ++i) {
            std::string location(playlist->Location(i));
            // "Music" and "Audio" both have five letters, so each location keeps its length and
            // the total written can be compared with the original size.
            location.replace(location.find("Music"), 5, "Audio");
            writer.Put(i, location);
        }
        // Finish comes before the totals are checked, because the bytes after the last location,
        // such as a footer, are complete only then.
        EXPECT_TRUE(writer.Finish()) << c.name;
        EXPECT_EQ(written, size) << c.name;
        EXPECT_GT(pieces, 1u) << c.name;
        // Even the shortest of the three lists is over 860000 bytes, so a writer that built the
        // new list whole would go far beyond these 262144.
        EXPECT_LE(PeakHeldBytesSinceLastCall() - heldWhole, size_t{256} * 1024) << c.name;
    }
}

} // namespace
