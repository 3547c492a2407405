// `korvane relink` on a real, moved and partly reorganised library: which entry comes
// back how, that no entry is ever linked to another file, and that the playlist is
// written back byte for byte as it should be, or not at all.
#include <filesystem>
#include <map>

#include "tests/support/tagged_media.h"
#include "tests/tool/support/tool_test.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

struct ReportLine {
    std::string status, written;
    std::vector<std::string> candidates;
};

// The report's lines by the entry as it was: PLAYLIST:LINE, status, old, written,
// candidates.
std::map<std::string, ReportLine> ReadReport(const std::string &text)
{
    std::map<std::string, ReportLine> lines;
    for (const std::string &line : Lines(text)) {
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() >= 4)
            lines[fields[2]] = {fields[1], fields[3], {fields.begin() + 4, fields.end()}};
    }
    return lines;
}

class RelinkCommandTest : public ToolTest {
protected:
    // The library before, under old/Music, and after, under new/Music: artist A renamed,
    // B moved as it was, C's file deleted, D's single regrouped into Compilations, E's
    // two albums renamed, each with a CD1/Track 01.flac, and F's album renamed beside
    // another with a CD1/Track 01.flac.
    void MakeReorganisedLibrary()
    {
        const std::vector<std::pair<std::string, std::string>> moves = {
            {"A/Album 1/01 - Intro.flac", "A (2019)/Album 1/01 - Intro.flac"},
            {"A/Album 1/Track 09.flac", "A (2019)/Album 1/Track 09.flac"},
            {"A/Album 2/01 - Intro.flac", "A (2019)/Album 2/01 - Intro.flac"},
            {"A/Album 2/Track 09.flac", "A (2019)/Album 2/Track 09.flac"},
            {"B/Album 3/Track 09.flac", "B/Album 3/Track 09.flac"},
            {"B/Album 3/Song.flac", "B/Album 3/Song.flac"},
            {"D/Singles/Unique.flac", "Compilations/Unique.flac"},
            {"E/Album 5/CD1/Track 01.flac", "E/Album 5 (2020)/CD1/Track 01.flac"},
            {"E/Album 6/CD1/Track 01.flac", "E/Album 6 (2020)/CD1/Track 01.flac"},
            {"F/Album 7/CD1/Track 01.flac", "F/Live/CD1/Track 01.flac"},
            {"F/Demos/CD1/Track 01.flac", "F/Demos/CD1/Track 01.flac"},
        };
        for (const auto &[before, after] : moves)
            Tree().File("new/Music/" + after);
        fs::create_directories(Tree().Path("new/Music/C/Album 4"));
        // Three album folders that earlier picks taught the component.
        for (const char *folder : {"new/Music/A (2019)/Album 2", "new/Music/B/Album 3", "new/Music/Compilations"})
            EXPECT_EQ(Run({"add-location", Tree().Path(folder)}).exitCode, 0);
    }

    // A file URI of a path under the tree, as players write them.
    std::string Uri(const std::string &relative) const
    {
        std::string path = Tree().Path(relative);
        std::replace(path.begin(), path.end(), '\\', '/');
        std::string encoded = path.front() == '/' ? "file://" : "file:///";
        for (const char c : path)
            encoded += c == ' ' ? "%20"s : c == '(' ? "%28"s : c == ')' ? "%29"s : std::string(1, c);
        return encoded;
    }

    std::string Playlist() const { return Tree().Path("lists/library.m3u8"); }
};

struct LibraryEntry {
    std::string entry;      // as the playlist holds it
    const char *withSearch; // its outcome with --search new/Music
    const char *withoutOne; // and without
    std::string relinked;   // as written back when resolved; empty: it stays as it was
};

class ReorganisedLibraryTest : public RelinkCommandTest, public testing::WithParamInterface<bool> {};

TEST_P(ReorganisedLibraryTest, ComesBackWithoutOneWrongLink)
{
    const bool searching = GetParam();
    MakeReorganisedLibrary();
    const std::vector<LibraryEntry> library = {
        // Each of E's albums beside the other, renamed alike: the one whose name resembles.
        {"../old/Music/E/Album 5/CD1/Track 01.flac", "found", "missing",
         "../new/Music/E/Album 5 (2020)/CD1/Track 01.flac"},
        // Which of F's albums Album 7 became, nothing tells.
        {"../old/Music/F/Album 7/CD1/Track 01.flac", "ambiguous", "missing", ""},
        // Another album's Track 09.flac is remembered; without a search only a tree learned
        // later in the run finds this one, on the second pass.
        {Uri("old/Music/A/Album 1/Track 09.flac"), "found", "moved", Uri("new/Music/A (2019)/Album 1/Track 09.flac")},
        {Tree().Path("old/Music/D/Singles/Unique.flac"), "found", "uncertain",
         Tree().Path("new/Music/Compilations/Unique.flac")},
        {"../old/Music/C/Album 4/Deleted.flac", "missing", "missing", ""},
        {"../old/Music/A/Album 2/01 - Intro.flac", "moved", "found", "../new/Music/A (2019)/Album 2/01 - Intro.flac"},
        {"../old/Music/B/Album 3/Song.flac", "found", "found", "../new/Music/B/Album 3/Song.flac"},
        {"../old/Music/A/Album 1/01 - Intro.flac", "moved", "moved", "../new/Music/A (2019)/Album 1/01 - Intro.flac"},
        {"../old/Music/B/Album 3/Track 09.flac", "moved", "moved", "../new/Music/B/Album 3/Track 09.flac"},
        {"../old/Music/E/Album 6/CD1/Track 01.flac", "found", "missing",
         "../new/Music/E/Album 6 (2020)/CD1/Track 01.flac"},
        {"../old/Music/A/Album 2/Track 09.flac", "moved", "moved", "../new/Music/A (2019)/Album 2/Track 09.flac"},
    };
    std::string playlist = "#EXTM3U\n";
    for (const LibraryEntry &entry : library)
        playlist += "#EXTINF:1,x\n" + entry.entry + "\n";
    WriteBytes(Playlist(), playlist);

    std::vector<std::string> arguments = {"relink",  "--no-dialog", "--in-place", "--report", Tree().Path("report.tsv"),
                                          Playlist()};
    if (searching)
        arguments.insert(arguments.begin() + 1, {"--search", Tree().Path("new/Music")});
    const ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput; // some stay unresolved
    const std::map<std::string, ReportLine> report = ReadReport(ReadBytes(Tree().Path("report.tsv")));
    const std::string written = ReadBytes(Playlist());
    for (const LibraryEntry &entry : library) {
        const auto line = report.find(entry.entry);
        ASSERT_NE(line, report.end()) << entry.entry;
        const std::string expected = searching ? entry.withSearch : entry.withoutOne;
        EXPECT_EQ(line->second.status, expected) << entry.entry;
        // Resolved: the right file; not resolved: the entry as it was. Nothing else.
        const bool resolved = expected == "found" || expected == "moved";
        EXPECT_EQ(line->second.written, resolved ? entry.relinked : entry.entry) << entry.entry;
        EXPECT_NE(written.find("\n" + line->second.written + "\n"), std::string::npos) << entry.entry;
    }
    if (searching) {
        // The ambiguous entry names both albums' discs, for the user to choose.
        EXPECT_EQ(report.at(library[1].entry).candidates.size(), 2u);
    } else {
        // Only the name is the same: shown, not taken.
        EXPECT_EQ(report.at(library[3].entry).candidates,
                  std::vector<std::string>{Tree().Path("new/Music/Compilations/Unique.flac")});
    }
    EXPECT_NE(run.errorOutput.find("korvane relink: 11 entries: "), std::string::npos) << run.errorOutput;
    EXPECT_TRUE(Dialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(SearchedOrNot, ReorganisedLibraryTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &param) {
                             return param.param ? "WithASearch" : "WithoutASearch";
                         });

TEST_F(RelinkCommandTest, TheOrderOfTheListChangesNoLink)
{
    MakeReorganisedLibrary();
    std::vector<std::string> entries = {
        "../old/Music/A/Album 1/Track 09.flac",   "../old/Music/B/Album 3/Track 09.flac",
        "../old/Music/A/Album 2/Track 09.flac",   "../old/Music/D/Singles/Unique.flac",
        "../old/Music/A/Album 1/01 - Intro.flac", "../old/Music/B/Album 3/Song.flac",
    };
    std::vector<std::string> relinked[2];
    for (int order = 0; order < 2; ++order) {
        std::string playlist;
        for (const std::string &entry : entries)
            playlist += entry + "\r\n";
        WriteBytes(Playlist(), playlist);
        // Each order in a category of its own, which learns and remembers for itself.
        const ProgramRun run = Run({"relink", "--no-dialog", "--category", "order " + std::to_string(order), "--search",
                                    Tree().Path("new/Music"), "-o", Tree().Path("out.m3u"), Playlist()});
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        relinked[order] = Lines(ReadBytes(Tree().Path("out.m3u")), '\n');
        if (order == 1)
            std::reverse(relinked[order].begin(), relinked[order].end());
        std::reverse(entries.begin(), entries.end());
    }
    EXPECT_EQ(relinked[0], relinked[1]);
}

TEST_F(RelinkCommandTest, EachFormatIsWrittenBackByteForByte)
{
    Tree().File("old/Show/a b/x.wav");
    Tree().File("old/Show/y.wav");
    fs::rename(Tree().Path("old"), Tree().Path("new"));
    ASSERT_EQ(Run({"add-location", Tree().Path("new/Show/a b")}).exitCode, 0);
    const std::string absolute = Tree().Path("old/Show/y.wav"), moved = Tree().Path("new/Show/y.wav");
    struct Case {
        std::string name, before, after;
        // Each entry's line in the report, as its editor shows it: CR LF ends one line.
        std::map<std::string, std::string> lineOf;
    };
    const Case cases[] = {
        {"m.m3u8",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:12,X\r\n../old/Show/a b/x.wav\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/"
         "live\r\n\r\n" +
             Uri("old/Show/y.wav") + "\r\n#EXTINF:3,Gone\r\n../old/Show/gone.wav",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:12,X\r\n../new/Show/a b/x.wav\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/"
         "live\r\n\r\n" +
             Uri("new/Show/y.wav") + "\r\n#EXTINF:3,Gone\r\n../old/Show/gone.wav",
         {{"../old/Show/a b/x.wav", "3"},
          {"http://radio.example/live", "5"},
          {Uri("old/Show/y.wav"), "7"},
          {"../old/Show/gone.wav", "9"}}},
        {"p.pls",
         "[playlist]\nFile1=../old/Show/a b/x.wav\nTitle1=X\nLength1=12\nFile2=" + absolute +
             "\nNumberOfEntries=2\nVersion=2\n",
         "[playlist]\nFile1=../new/Show/a b/x.wav\nTitle1=X\nLength1=12\nFile2=" + moved +
             "\nNumberOfEntries=2\nVersion=2\n",
         {{"../old/Show/a b/x.wav", "2"}, {absolute, "5"}}},
    };
    const std::string report = Tree().Path("report.tsv");
    for (const Case &c : cases) {
        const std::string playlist = Tree().Path("lists/" + c.name), output = Tree().Path("lists/out-" + c.name);
        WriteBytes(playlist, c.before);
        const ProgramRun run = Run({"relink", "--no-dialog", playlist, "--output", output, "--report", report});
        EXPECT_EQ(ReadBytes(output), c.after) << c.name << "\n" << run.errorOutput;
        EXPECT_EQ(ReadBytes(playlist), c.before) << c.name;
        std::map<std::string, std::string> lineOf;
        for (const std::string &line : Lines(ReadBytes(report))) {
            const std::vector<std::string> fields = Lines(line + '\t', '\t');
            const size_t colon = fields.at(0).rfind(':');
            lineOf[fields.at(2)] = fields[0].substr(colon + 1);
        }
        EXPECT_EQ(lineOf, c.lineOf) << c.name;
    }
}

// An XSPF playlist, whose locations are URI references: each written back in its own
// form, relative ones relative and percent-encoded; every other byte as it was.
// Two renamed albums of one artist, each with a CD1/Track 01.flac: what each playlist says
// of its entry, against each file's own tags, tells which is which.
TEST_F(RelinkCommandTest, WhatEachPlaylistSaysOfAnEntryTellsSameNamedFilesApart)
{
    WriteTaggedFlac(Tree().File("new/Music/F/Live/CD1/Track 01.flac"), {"Opening", "F", "Live", 200.4});
    WriteTaggedFlac(Tree().File("new/Music/F/Demos/CD1/Track 01.flac"), {"Sketch", "F", "Demos", 95});
    const std::string m3u = Tree().Path("lists/live.m3u8"), xspf = Tree().Path("lists/demos.xspf");
    WriteBytes(m3u, "#EXTM3U\n#EXTINF:200,F - Opening\n../old/Music/F/Album 7/CD1/Track 01.flac\n");
    WriteBytes(xspf, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
                     "<location>../old/Music/F/Album 8/CD1/Track%2001.flac</location>"
                     "<title>Sketch</title><duration>95000</duration></track></trackList></playlist>\n");
    const ProgramRun run =
        Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new/Music"), m3u, xspf});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(Lines(ReadBytes(m3u))[2], "../new/Music/F/Live/CD1/Track 01.flac");
    EXPECT_NE(ReadBytes(xspf).find("<location>../new/Music/F/Demos/CD1/Track%2001.flac</location>"), std::string::npos)
        << ReadBytes(xspf);
}

TEST_F(RelinkCommandTest, XspfKeepsEveryByteButTheLocationsThatChanged)
{
    for (const char *file : {"A B/x.flac", "C/y.flac", "C/z.flac", "Rock & Roll/w.flac"})
        Tree().File("new/Music/"s + file);
    const auto localhost = [&](const std::string &relative) { return "file://localhost" + Uri(relative).substr(7); };
    struct Entry {
        std::string before, after; // as XML text; `after` empty: as it was
        const char *status;
        std::string reported; // as the report gives it: as XML means it
    };
    const std::vector<Entry> entries = {
        {"../old/Music/A%20B/x.flac", "../new/Music/A%20B/x.flac", "found", "../old/Music/A%20B/x.flac"},
        {Uri("old/Music/C/y.flac"), Uri("new/Music/C/y.flac"), "moved", Uri("old/Music/C/y.flac")},
        {localhost("old/Music/C/z.flac"), localhost("new/Music/C/z.flac"), "moved", localhost("old/Music/C/z.flac")},
        {"../old/Music/Rock &amp; Roll/w.flac", "../new/Music/Rock%20%26%20Roll/w.flac", "moved",
         "../old/Music/Rock & Roll/w.flac"},
        {"http://radio.example/live?a=1&amp;b=2", "", "remote", "http://radio.example/live?a=1&b=2"},
        {"../old/Music/C/gone.flac", "", "missing", "../old/Music/C/gone.flac"},
    };
    const auto xspf = [&](bool relinked) {
        const auto location = [&](size_t i) {
            const Entry &entry = entries[i];
            return "<location>" + (relinked && !entry.after.empty() ? entry.after : entry.before) + "</location>";
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- favourites -->\n"
               "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n  <title>Favourites</title>\n"
               "  <trackList>\n    <track>\n      " +
               location(0) +
               "\n      <title>X</title><creator>A B</creator><duration>182000</duration>\n    </track>\n"
               "    <track>" +
               location(1) + location(2) + "</track>\n    <track>" + location(3) + "</track>\n    <track>" +
               location(4) + "</track>\n    <track>" + location(5) + "</track>\n  </trackList>\n</playlist>\n";
    };
    const std::string playlist = Tree().Path("lists/favourites.xspf"), output = Tree().Path("lists/out.xspf");
    WriteBytes(playlist, xspf(false));
    const ProgramRun run = Run({"relink", "--no-dialog", "--search", Tree().Path("new/Music"), "--report",
                                Tree().Path("report.tsv"), "-o", output, playlist});
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput; // one stays missing
    EXPECT_EQ(ReadBytes(output), xspf(true));
    const std::map<std::string, ReportLine> report = ReadReport(ReadBytes(Tree().Path("report.tsv")));
    for (const Entry &entry : entries) {
        const auto line = report.find(entry.reported);
        ASSERT_NE(line, report.end()) << entry.reported;
        EXPECT_EQ(line->second.status, entry.status) << entry.reported;
    }

    // Malformed, it is no playlist: nothing is written.
    WriteBytes(playlist, "<playlist xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n</playlist>\n");
    fs::remove(output);
    const ProgramRun refused = Run({"relink", "--no-dialog", "-o", output, playlist});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.errorOutput.find("not a playlist (XML error at line 3: mismatched tag)"), std::string::npos)
        << refused.errorOutput;
    EXPECT_FALSE(fs::exists(output));
}

// A location is under the nearest xml:base: read there, and written so that a reader
// honouring the base finds the new file; one that still leads there stays to the byte.
TEST_F(RelinkCommandTest, XspfLocationsAreReadAndWrittenUnderTheirBase)
{
    Tree().File("library/kept.flac");
    Tree().File("library/Albums/A/x.flac");
    Tree().File("new/B/y.flac");
    Tree().File("new/C/z.flac");
    struct Entry {
        std::string track, before, after; // `track`: the track's xml:base attribute, if any
    };
    const std::vector<Entry> entries = {
        // Under the playlist's base, ../library/.
        {"", "<location>kept.flac</location>", ""},
        {"", "<location>A/x.flac</location>", "<location>Albums/A/x.flac</location>"},
        // Under a track's, inside the playlist's: library/B/, which new/B/ is not under.
        {" xml:base=\"B/\"", "<location>y.flac</location>", "<location>" + Uri("new/B/y.flac") + "</location>"},
        // Under a location's own, a file URI.
        {"", "<location xml:base=\"" + Uri("old/") + "\">C/z.flac</location>",
         "<location xml:base=\"" + Uri("old/") + "\">" + Uri("new/C/z.flac") + "</location>"},
        // Under a URL: not this system's file, whatever the playlist's folder holds.
        {" xml:base=\"http://radio.example/live/\"", "<location>kept.flac</location>", ""},
    };
    const auto xspf = [&](bool relinked) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\" xml:base=\"../library/\">\n"
                           "  <trackList>\n";
        for (const Entry &entry : entries)
            text += "    <track" + entry.track + ">" + (relinked && !entry.after.empty() ? entry.after : entry.before) +
                    "</track>\n";
        return text + "  </trackList>\n</playlist>\n";
    };
    const std::string playlist = Tree().Path("lists/based.xspf");
    WriteBytes(playlist, xspf(false));
    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("library"), "--search",
                                Tree().Path("new"), "--report", Tree().Path("report.tsv"), playlist});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadBytes(playlist), xspf(true));
    std::vector<std::string> statuses;
    for (const std::string &line : Lines(ReadBytes(Tree().Path("report.tsv"))))
        statuses.push_back(Lines(line + '\t', '\t').at(1));
    EXPECT_EQ(statuses, (std::vector<std::string>{"valid", "found", "found", "found", "remote"}));

    // Read again under the same bases, every location leads to its file.
    const ProgramRun again = Run({"relink", "--no-dialog", "--in-place", playlist});
    EXPECT_EQ(again.exitCode, 0) << again.errorOutput;
    EXPECT_EQ(ReadBytes(playlist), xspf(true));
    EXPECT_EQ(again.errorOutput.find("missing"), std::string::npos) << again.errorOutput;
}

// Players write XSPF without its namespace, and their own test lists hold such documents.
TEST_F(RelinkCommandTest, AnXspfWithoutItsNamespaceIsRelinkedWithANote)
{
    Tree().File("new/Music/A/x.flac");
    const auto xspf = [](const std::string &location) {
        return "<playlist version=\"1\"><trackList><track><location>" + location +
               "</location></track></trackList></playlist>\n";
    };
    const std::string playlist = Tree().Path("lists/plain.xspf");
    WriteBytes(playlist, xspf("../old/Music/A/x.flac"));
    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new"), playlist});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadBytes(playlist), xspf("../new/Music/A/x.flac"));
    EXPECT_EQ(Lines(run.errorOutput).front(),
              "korvane relink: " + playlist +
                  ": read as XSPF, though its root <playlist> is in no namespace, not in http://xspf.org/ns/0/");
}

TEST_F(RelinkCommandTest, NamesBeyondAsciiAreFoundAndWrittenBackInThePlaylistsText)
{
    // On the disk as the system spells "Caf\u00e9/d\u00e9j\u00e0 vu.flac"; in the M3U8 as UTF-8, and
    // in the URI as percent-encoded UTF-8, whatever the system's own text is. An XSPF's
    // relative references, UTF-8 or percent-encoded, are written back percent-encoded.
    const fs::path folder = fs::path(Tree().Path("new")) / fs::path(u8"Caf\u00e9");
    fs::create_directories(folder);
    std::ofstream(folder / fs::path(u8"d\u00e9j\u00e0 vu.flac")) << "media";
    const std::string name = "Caf\xC3\xA9/d\xC3\xA9j\xC3\xA0 vu.flac", encoded = "Caf%C3%A9/d%C3%A9j%C3%A0%20vu.flac";
    WriteBytes(Playlist(), "#EXTM3U\n../old/" + name + "\n" + Uri("old") + "/" + encoded + "\n");
    const ProgramRun run =
        Run({"relink", "--no-dialog", "--search", Tree().Path("new"), "-o", Tree().Path("lists/out.m3u8"), Playlist()});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadBytes(Tree().Path("lists/out.m3u8")),
              "#EXTM3U\n../new/" + name + "\n" + Uri("new") + "/" + encoded + "\n");

    const auto xspf = [](const std::string &first, const std::string &second) {
        return "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>" + first +
               "</location></track><track><location>" + second + "</location></track></trackList></playlist>";
    };
    WriteBytes(Tree().Path("lists/library.xspf"), xspf("../old/" + name, "../old/" + encoded));
    const ProgramRun xspfRun = Run({"relink", "--no-dialog", "--search", Tree().Path("new"), "-o",
                                    Tree().Path("lists/out.xspf"), Tree().Path("lists/library.xspf")});
    EXPECT_EQ(xspfRun.exitCode, 0) << xspfRun.errorOutput;
    EXPECT_EQ(ReadBytes(Tree().Path("lists/out.xspf")), xspf("../new/" + encoded, "../new/" + encoded));
}

// A list may have been written on Windows: on Linux an entry is read as Windows wrote it
// only when Linux would write no such path, and a Linux name that holds a '\\' stays one.
TEST_F(RelinkCommandTest, OnLinuxOnlyWhatWindowsAloneWritesNamesWindowsFolders)
{
    if (kWindows)
        GTEST_SKIP() << "a Windows name holds no '\\', and both separators separate there";
    Tree().File("lists/music/AC\\DC/Back/x.flac");
    Tree().File("lists/AC\\DC.flac"); // as Linux reads the entry, though Windows could have written it
    Tree().File("new/AC\\DC/Back/y.flac");
    Tree().File("new/AC/DC/Back/y.flac"); // where the names split at the '\\' would lead
    Tree().File("new/Music/Artist/Album/z.flac");
    struct Entry {
        std::string before, status, after;
    };
    const Entry entries[] = {
        {"music/AC\\DC/Back/x.flac", "valid", "music/AC\\DC/Back/x.flac"},
        {"AC\\DC.flac", "valid", "AC\\DC.flac"},
        {"../old/AC\\DC/Back/y.flac", "found", "../new/AC\\DC/Back/y.flac"},
        {"D:\\Music\\Artist\\Album\\z.flac", "found", Tree().Path("new/Music/Artist/Album/z.flac")},
        {"..\\old\\Music\\Artist\\Album\\z.flac", "moved", "..\\new\\Music\\Artist\\Album\\z.flac"},
    };
    std::string before, after;
    for (const Entry &entry : entries) {
        before += entry.before + "\n";
        after += entry.after + "\n";
    }
    const std::string playlist = Tree().Path("lists/mixed.m3u");
    WriteBytes(playlist, before);
    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new"), "--report",
                                Tree().Path("report.tsv"), playlist});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadBytes(playlist), after);
    const std::map<std::string, ReportLine> report = ReadReport(ReadBytes(Tree().Path("report.tsv")));
    for (const Entry &entry : entries) {
        ASSERT_EQ(report.count(entry.before), 1u) << entry.before;
        EXPECT_EQ(report.at(entry.before).status, entry.status) << entry.before;
    }
}

// Windows named the old folders whatever their case: "homogenic" was "Homogenic". A Linux
// entry's names are as it spells them.
TEST_F(RelinkCommandTest, OnLinuxAWindowsEntryIsMatchedWhateverItsCase)
{
    if (kWindows)
        GTEST_SKIP() << "every name is matched whatever its case on Windows";
    const std::string hunter = Tree().File("new/Music/Artist/Homogenic/Hunter.flac");
    const std::string joga = Tree().File("new/Music/Artist/Homogenic/Joga.flac");
    Tree().File("new/Music/Artist/Homogenic/Bachelorette.flac");
    const std::string playlist = Tree().Path("lists/homogenic.m3u");
    WriteBytes(playlist, "d:\\music\\artist\\homogenic\\hunter.flac\r\n"
                         "D:\\MUSIC\\Artist\\homogenic\\joga.flac\r\n"
                         "../old/music/artist/homogenic/bachelorette.flac\r\n");
    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new"), "--report",
                                Tree().Path("report.tsv"), playlist});
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput;
    EXPECT_EQ(ReadBytes(playlist), hunter + "\r\n" + joga + "\r\n../old/music/artist/homogenic/bachelorette.flac\r\n");
    const std::map<std::string, ReportLine> report = ReadReport(ReadBytes(Tree().Path("report.tsv")));
    EXPECT_EQ(report.at("d:\\music\\artist\\homogenic\\hunter.flac").status, "found");
    // Where the first one's tree went, spelled as the search found it.
    EXPECT_EQ(report.at("D:\\MUSIC\\Artist\\homogenic\\joga.flac").status, "moved");
    EXPECT_EQ(report.at("../old/music/artist/homogenic/bachelorette.flac").status, "missing");
}

TEST_F(RelinkCommandTest, InPlaceKeepsTheOriginalAsABackupAndItsPermissions)
{
    Tree().File("new/Show/x.wav");
    const std::string original = "#EXTM3U\n../old/Show/x.wav\n", relinked = "#EXTM3U\n../new/Show/x.wav\n";
    WriteBytes(Playlist(), original);
    if (!kWindows)
        fs::permissions(Playlist(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run({"relink", "--no-dialog", "--search", Tree().Path("new"), "--in-place", Playlist()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(Playlist()), relinked);
    EXPECT_EQ(ReadBytes(Playlist() + "~"), original);
    if (!kWindows) {
        EXPECT_EQ(fs::status(Playlist()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    // Nothing left to change: neither the playlist nor its backup is touched.
    ASSERT_EQ(Run({"relink", "--no-dialog", "--in-place", Playlist()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(Playlist() + "~"), original);

    const std::string other = Tree().Path("lists/other.m3u");
    WriteBytes(other, original);
    ASSERT_EQ(Run({"relink", "--no-dialog", "--in-place", "--no-backup", other}).exitCode, 0);
    EXPECT_EQ(ReadBytes(other), relinked);
    EXPECT_FALSE(fs::exists(other + "~"));
}

TEST_F(RelinkCommandTest, InPlaceThroughALinkRewritesTheFileItLeadsToAndKeepsTheLink)
{
    Tree().File("new/Show/x.wav");
    const std::string original = "#EXTM3U\n" + Tree().Path("old/Show/x.wav") + "\n";
    const std::string target = Tree().Path("shared/library.m3u"), link = Tree().Path("lists/library.m3u");
    WriteBytes(target, original);
    fs::create_directories(Tree().Path("lists"));
    std::error_code failure;
    fs::create_symlink("../shared/library.m3u", link, failure);
    if (failure)
        GTEST_SKIP() << "this system lets the test make no symbolic link: " << failure.message();

    const ProgramRun run = Run({"relink", "--no-dialog", "--search", Tree().Path("new"), "--in-place", link});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../shared/library.m3u"));
    EXPECT_EQ(ReadBytes(target), "#EXTM3U\n" + Tree().Path("new/Show/x.wav") + "\n");
    EXPECT_EQ(ReadBytes(target + "~"), original);
    // Nothing else beside the link or the file: no backup of the link, no file left over.
    for (const char *folder : {"lists", "shared"})
        for (const fs::directory_entry &entry : fs::directory_iterator(Tree().Path(folder)))
            EXPECT_TRUE(entry.path() == fs::path(link) || entry.path() == fs::path(target) ||
                        entry.path() == fs::path(target + "~"))
                << entry.path();
}

TEST_F(RelinkCommandTest, WhatCannotBeRelinkedIsRefusedBeforeAnythingIsWritten)
{
    const std::string playlist = Playlist();
    const std::string content = "#EXTM3U\n../old/x.wav\n";
    WriteBytes(playlist, content);
    WriteBytes(Tree().Path("lists/song.m3u"), std::string("ID3\x03\0\0", 6));
    WriteBytes(Tree().Path("lists/notes.txt"), "/music/x.wav\n");
    fs::create_directories(Tree().Path("lists/folder.m3u"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{Tree().Path("lists/absent.m3u")}, "no such file"},
        {{Tree().Path("lists/folder.m3u")}, "is a directory"},
        {{Tree().Path("lists/song.m3u")}, "not a playlist (it holds binary data)"},
        {{Tree().Path("lists/notes.txt")}, "not a playlist"},
        {{playlist, "-o", playlist}, "is the playlist"},
        {{playlist, "-o", Tree().Path("lists/../lists/library.m3u8")}, "is the playlist"},
        {{"--in-place", playlist, "--report", playlist}, "the report"},
        {{"--in-place", playlist, Tree().Path("lists/folder.m3u")}, "is a directory"},
        {{playlist, "-o", Tree().Path("out.m3u"), "--search", Tree().Path("nowhere")}, "not a directory"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"relink", "--no-dialog"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(c.arguments);
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
        EXPECT_EQ(Lines(run.errorOutput).size(), 1u) << run.errorOutput;
        EXPECT_EQ(ReadBytes(playlist), content);
        EXPECT_FALSE(fs::exists(playlist + "~"));
        EXPECT_FALSE(fs::exists(Tree().Path("out.m3u")));
    }
}

TEST_F(RelinkCommandTest, AStandardOutputThatIsTheInputIsRefused)
{
    if (kWindows)
        GTEST_SKIP() << "a shell's redirections are needed";
    Tree().File("new/x.wav");
    const std::string content = "#EXTM3U\n../old/x.wav\n";
    fs::create_directories(Tree().Path("folder"));
    struct Case {
        const char *script;
        std::string operand, message;
        bool keptWhole; // a `>` empties the file before the tool starts; a `>>` does not
    };
    const std::string itself = "standard output (a `>` empties it before korvane starts) is the playlist";
    const Case cases[] = {
        {"exec \"$0\" relink --no-dialog \"$1\" >\"$1\"", Playlist(), itself, false},
        {"exec \"$0\" relink --no-dialog \"$1\" >>\"$1\"", Playlist(), itself, true},
        {"exec \"$0\" locate --no-dialog <\"$1\" >>\"$1\"", Playlist(), "are the same file", true},
        {"exec \"$0\" locate --no-dialog <\"$1\"", Tree().Path("folder"), "cannot read standard input", true},
    };
    for (const Case &c : cases) {
        WriteBytes(Playlist(), content);
        const ProgramRun run = RunProgramAt("/bin/sh", {"-c", c.script, KORVANE_TOOL_PATH, c.operand}, "");
        EXPECT_EQ(run.exitCode, 2) << c.script;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
        if (c.keptWhole) {
            EXPECT_EQ(ReadBytes(Playlist()), content) << c.script;
        }
    }
}

TEST_F(RelinkCommandTest, ARunKilledWhileWritingLeavesTheOriginalWhole)
{
    if (kWindows)
        GTEST_SKIP() << "the file size limit that kills the writer is a POSIX shell's";
    Tree().File("new/Album/x.wav");
    std::string playlist = "#EXTM3U\n";
    for (int i = 0; i < 4000; ++i)
        playlist += "#EXTINF:1,Entry " + std::to_string(i) + "\n../old/Album/x.wav\n";
    WriteBytes(Playlist(), playlist);
    ASSERT_GT(playlist.size(), 64u * 1024);
    // Any file the tool writes past 64 KiB (128 blocks of 512 bytes) kills it with SIGXFSZ,
    // halfway through the new playlist.
    const ProgramRun run =
        RunProgramAt("/bin/sh",
                     {"-c", "ulimit -f 128; exec \"$0\" relink --no-dialog --search \"$1\" --in-place \"$2\"",
                      KORVANE_TOOL_PATH, Tree().Path("new"), Playlist()},
                     "");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(Playlist()), playlist);
    EXPECT_FALSE(fs::exists(Playlist() + "~"));
}

} // namespace
