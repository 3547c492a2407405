// Editors' projects in MLT XML read as lists of entries: which properties name files,
// which do not, what their producers say of the files' bytes, and the writing back that
// changes nothing but the entries.
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "tools/playlist/entry_metadata.h"
#include "tools/playlist/playlist.h"

namespace {

using namespace std::string_literals;

// Asks the playlist for the location of each entry by index instead of reading the entry itself,
// so the strings compared are the ones `WritePlaylist` takes back. Position i of the result is
// entry i, and a file named twice stands twice, as with a proxied clip's resource and proxy.
std::vector<std::string> LocationsOf(const Playlist &playlist)
{
    std::vector<std::string> locations;
    for (size_t i = 0; i < playlist.entries.size(); ++i)
        locations.emplace_back(playlist.Location(i));
    return locations;
}

// Puts the value in as it is given, with no escaping. A caller has to spell `&` and `<` as
// references itself, as in `b &amp; c.mov`, and is thereby free to pass a comment, a CDATA section
// or an element as the value.
std::string Property(const std::string &name, const std::string &value)
{
    return "<property name=\"" + name + "\">" + value + "</property>";
}

std::string Project(const std::string &body, const std::string &rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt LC_NUMERIC=\"C\" version=\"7.12.0\"" + rootAttributes +
           ">\n" + body + "\n</mlt>\n";
}

// A title's XML as the editor keeps it in the property xmldata, escaped as the project's
// text (its quotes too, so that it stands in an attribute as well): `items` are its <item>
// elements, spelled as the title spells them.
std::string TitleXml(const std::string &items)
{
    std::string escaped;
    // Escapes character by character over the original text, so the `&` of a reference just
    // written is not escaped again. An `&amp;` that the title already holds becomes `&amp;amp;`:
    // one reading of the project gives the title's XML back, and a second reading, of that XML,
    // gives the `&` of the path.
    for (const char c :
         "<kdenlivetitle width=\"64\" height=\"64\">" + items + "<background color=\"0,0,0,0\"/>" + "</kdenlivetitle>")
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return escaped;
}

// The content is the attributes of the `<content>` element, spelled as the title's own XML needs
// them. `TitleXml` adds the project's layer of escaping afterwards, so a caller escapes for the
// title alone.
std::string TitleItem(const std::string &type, const std::string &content)
{
    return "<item type=\"" + type + "\" z-index=\"1\"><position x=\"0\" y=\"0\"/><content " + content + "/></item>";
}

// Runs a table of project bodies through `ReadPlaylist` and compares the whole list of locations,
// so an entry too many, one missing and one out of order each fail. Bodies with an empty list
// still have to read as a project: naming no file is no error.
TEST(MltProjectTest, EachProjectShapesFileEntriesAreFound)
{
    // The locations are expected in the order in which the project spells them, repeats included,
    // with references resolved and without a speed before the path or options after it.
    struct Case {
        const char *what;
        std::string body;
        std::vector<std::string> locations;
    };
    // In several cases `mlt_service` follows the resource it decides about: `-2:f.mp4` is `f.mp4`
    // because `timewarp` comes after it, and `0xff0000ff` is no file because `color` does. A
    // property can therefore not be judged until its service has been read to its end. Without
    // `timewarp`, `2024:g.mp4` keeps its digits as part of the name.
    const Case cases[] = {
        {"a producer's and a chain's resources, and the project's own folder's",
         "<producer id=\"a\">" + Property("resource", "/clips/a.mp4") + Property("mlt_service", "avformat") +
             "</producer><chain id=\"b\">" + Property("resource", "b &amp; c.mov") + "</chain>",
         {"/clips/a.mp4", "b & c.mov"}},
        {"a proxied clip: its proxy, its own file, and the proxy in its resource",
         "<chain id=\"c\">" + Property("resource", "/proxy/c.mkv") + Property("kdenlive:proxy", "/proxy/c.mkv") +
             Property("kdenlive:originalurl", "/clips/c.mp4") + "</chain>",
         {"/proxy/c.mkv", "/proxy/c.mkv", "/clips/c.mp4"}},
        {"a proxy turned off, and one spelled as empty, are none",
         "<chain>" + Property("resource", "/clips/d.mp4") + Property("kdenlive:proxy", "-") +
             "<property name=\"kdenlive:proxy\"/></chain>",
         {"/clips/d.mp4"}},
        {"a clip at another speed: its file after its speed, and warp_resource; another's name is all a name",
         "<producer>" + Property("resource", "0.5:/clips/e.mp4") + Property("warp_resource", "/clips/e.mp4") +
             Property("mlt_service", "timewarp") + "</producer><producer>" + Property("resource", "-2:f.mp4") +
             Property("mlt_service", "timewarp") + "</producer><producer>" + Property("resource", "2024:g.mp4") +
             "</producer>",
         {"/clips/e.mp4", "/clips/e.mp4", "f.mp4", "2024:g.mp4"}},
        {"a proxied clip of another editor: its file under shotcut:resource",
         "<chain>" + Property("resource", "/proxies/g.mp4") + Property("shotcut:resource", "/clips/g.mp4") + "</chain>",
         {"/proxies/g.mp4", "/clips/g.mp4"}},
        {"image sequences, each one entry as spelled, and a drive letter's path",
         "<producer>" + Property("resource", "shots/img_%05d.png?begin=1") + "</producer><producer>" +
             Property("resource", "/stills/.all.jpg") + "</producer><producer>" +
             Property("resource", "C:/Clips/h.mp4") + "</producer>",
         {"shots/img_%05d.png?begin=1", "/stills/.all.jpg", "C:/Clips/h.mp4"}},
        {"generators and producers of others are none",
         "<producer>" + Property("resource", "color:red") + "</producer><producer>" +
             Property("resource", "0xff0000ff") + Property("mlt_service", "color") + "</producer><producer>" +
             Property("resource", "tone:") + "</producer><producer>" + Property("resource", "&lt;tractor&gt;") +
             "</producer><producer>" + Property("resource", "&lt;playlist&gt;") + "</producer><producer>" +
             Property("resource", "anything") + Property("mlt_service", "noise") + "</producer><producer>" +
             Property("resource", "x") + Property("mlt_service", "frei0r.test_pat_B") + "</producer><producer>" +
             Property("resource", "+title.txt") + "</producer><producer>" +
             Property("resource", "http://example.org/a.mp4") + "</producer><producer>" +
             Property("resource", "<mlt/>") + Property("mlt_service", "xml-string") + "</producer>",
         {}},
        {"effects' files: a LUT, a wipe's and a composite's luma, subtitles, a mask; a playlist's and a tractor's "
         "resource are none",
         "<producer>" + Property("resource", "/clips/i.mp4") + "<filter>" + Property("mlt_service", "avfilter.lut3d") +
             Property("av.file", "/luts/x.cube") + "</filter></producer><playlist id=\"p\">" +
             Property("resource", "/p.mp4") + "<entry producer=\"i\"/></playlist><tractor>" +
             Property("resource", "/t.mp4") + "<transition>" + Property("mlt_service", "luma") +
             Property("resource", "/lumas/l.pgm") + "</transition><transition>" + Property("mlt_service", "composite") +
             Property("luma", "lumas/c.png") + "</transition><filter>" + Property("mlt_service", "avfilter.subtitles") +
             Property("av.filename", "/subs/s.srt") + "</filter><filter>" + Property("mlt_service", "mask_start") +
             Property("filter", "shape") + Property("filter.resource", "/masks/m.png") + "</filter></tractor>",
         {"/clips/i.mp4", "/luts/x.cube", "/lumas/l.pgm", "lumas/c.png", "/subs/s.srt", "/masks/m.png"}},
        {"MLT's own lumas, by name or made where they are not, and the region filter's shapes are none",
         "<tractor><transition>" + Property("mlt_service", "luma") + Property("resource", "%luma01.pgm") +
             "</transition><transition>" + Property("mlt_service", "composite") +
             Property("luma", "/usr/share/lumas/luma07.pgm") + "</transition><filter>" +
             Property("mlt_service", "region") + Property("resource", "circle") + "</filter><filter>" +
             Property("mlt_service", "shape") + Property("resource", "/lumas/luma23.pgm") + "</filter></tractor>",
         {"/lumas/luma23.pgm"}},
        {"a service's attributes, which MLT takes as its properties",
         "<producer id=\"k\" resource=\"/clips/k.mp4\" mlt_service=\"avformat\"/><producer resource='color:red'/>"
         "<producer resource=\"x\" mlt_service=\"color\"/><chain resource=\"0.5:/clips/l.mp4\" "
         "mlt_service=\"timewarp\"/><filter mlt_service=\"avfilter.lut3d\" av.file = '/luts/k &amp; l.cube'/>",
         {"/clips/k.mp4", "/clips/l.mp4", "/luts/k & l.cube"}},
        {"a resource's options after its path, a speed spelled with a decimal comma, and a producer's src",
         "<producer>" + Property("resource", "/clips/m.mp4\\?probesize=5000000") + "</producer><producer>" +
             Property("resource", "0,5:/clips/n.mp4\\?x=1") + Property("mlt_service", "timewarp") +
             "</producer><producer>" + Property("src", "/clips/o.mp4") + "</producer>",
         {"/clips/m.mp4", "/clips/n.mp4", "/clips/o.mp4"}},
        {"the editor's storage folder, by either name, of its bin alone",
         "<playlist id=\"main_bin\">" + Property("kdenlive:docproperties.storagefolder", "cachefiles/1663318034767") +
             Property("kdenlive:docproperties.projectfolder", "/home/ana/kdenlive") + Property("resource", "/p.mp4") +
             "</playlist><playlist id=\"track\">" + Property("kdenlive:docproperties.storagefolder", "/x") +
             "</playlist>",
         {"cachefiles/1663318034767", "/home/ana/kdenlive"}},
        {"a text holding a comment, and another property's, are none",
         "<producer>" + Property("resource", "/a<!-- no -->.mp4") + Property("kdenlive:clipname", "/clips/j.mp4") +
             "</producer>",
         {}},
        {"an image's and a drawing's, its own references resolved; a text's font and an embedded image are none",
         "<producer>" + Property("mlt_service", "kdenlivetitle") +
             Property("xmldata", TitleXml(TitleItem("QGraphicsPixmapItem", "url=\"/art/logo &amp; co.png\"") +
                                          TitleItem("QGraphicsSvgItem", "url='art/mark.svg'") +
                                          TitleItem("QGraphicsTextItem", "font=\"/usr/share/fonts/x.ttf\"") +
                                          TitleItem("QGraphicsPixmapItem", "url=\"/art/old.png\" base64=\"iVBO\""))) +
             "</producer>",
         {"/art/logo & co.png", "art/mark.svg"}},
        {"a title's XML in an attribute, beside its resource",
         "<producer mlt_service=\"kdenlivetitle\" resource=\"/titles/t.kdenlivetitle\" xmldata=\"" +
             TitleXml(TitleItem("QGraphicsPixmapItem", "url=\"/art/a.png\"")) + "\"/>",
         {"/titles/t.kdenlivetitle", "/art/a.png"}},
        {"another service's xmldata, a title that is no title's XML, and one in a CDATA section, are none",
         "<producer>" + Property("mlt_service", "qtext") +
             Property("xmldata", TitleXml(TitleItem("QGraphicsPixmapItem", "url=\"/art/b.png\""))) +
             "</producer><producer>" + Property("mlt_service", "kdenlivetitle") +
             Property("xmldata", "&lt;other&gt;" + TitleXml(TitleItem("QGraphicsPixmapItem", "url=\"/c.png\"")) +
                                     "&lt;/other&gt;") +
             Property("xmldata", "&lt;kdenlivetitle&gt;&lt;item&gt;&lt;content url=\"/d.png\"/&gt;") +
             "</producer><producer>" + Property("mlt_service", "kdenlivetitle") +
             Property("xmldata", "<![CDATA[<kdenlivetitle><item><content url=\"/e.png\"/></item></kdenlivetitle>]]>") +
             "</producer>",
         {}},
    };
    for (const Case &c : cases) {
        // Declared anew for each case, so the reason printed with a failure belongs to the case
        // that failed.
        std::string problem;
        const std::optional<Playlist> project = ReadPlaylist(Project(c.body), "p.kdenlive", problem);
        // Fatal, as the lines below use the project. It ends the whole test, so the cases after a
        // project that cannot be read are not tried.
        ASSERT_TRUE(project) << c.what << ": " << problem;
        EXPECT_EQ(project->format, PlaylistFormat::Mlt) << c.what;
        EXPECT_EQ(LocationsOf(*project), c.locations) << c.what;
        // The right side is true for the two folders of the `main_bin` case and false for the
        // other locations of the table. The check thus also fails when a media file, a LUT or a
        // title's image is taken for a folder.
        for (size_t i = 0; i < project->entries.size(); ++i)
            EXPECT_EQ(project->NamesFolder(i), c.locations[i].find("1663318034767") != std::string::npos ||
                                                   c.locations[i] == "/home/ana/kdenlive")
                << c.locations[i];
    }
}

// Reads one project and writes it twice, each time with one location per entry in the order of the
// entries. An entry whose location is given back as it was read counts as unchanged, and its bytes
// have to stay as they are.
TEST(MltProjectTest, OnlyTheEntriesThatChangedAreWrittenAndTheRestIsKeptToTheByte)
{
    // CR LF, a byte order mark, a CDATA section and a reference: an entry that stays keeps
    // its spelling, one that changed is escaped as XML text; the speed before a path stays.
    // Attributes over lines, of either quote, hold a new path's quotes as references; a
    // resource's options stay after its new path.
    const std::string content =
        "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!-- made by hand -->\r\n<mlt root=\"/old\">\r\n"
        " <producer id=\"a\"><property name=\"resource\"><![CDATA[a&b.mp4]]></property></producer>\r\n"
        " <producer id=\"b\"><property name=\"resource\">0.5:b&#46;mp4</property>"
        "<property name=\"warp_resource\">b.mp4</property><property name=\"mlt_service\">timewarp</property>"
        "</producer>\r\n"
        " <producer id=\"c\"\r\n  resource='c.mp4\\?probesize=5000000'/>\r\n"
        " <transition mlt_service=\"composite\" luma = \"d.pgm\"/>\r\n"
        "</mlt>";
    std::string problem;
    const std::optional<Playlist> project = ReadPlaylist(content, "p.mlt", problem);
    ASSERT_TRUE(project) << problem;
    EXPECT_EQ(project->root, "/old");
    // The second location shows what is taken off a value: `0.5:b&#46;mp4` has its reference
    // resolved to a dot and its speed cut away, which leaves `b.mp4`. The fourth loses
    // `\?probesize=5000000` in the same way. Both cut parts have to come back on writing.
    EXPECT_EQ(LocationsOf(*project), (std::vector<std::string>{"a&b.mp4", "b.mp4", "b.mp4", "c.mp4", "d.pgm"}));
    EXPECT_EQ(project->entries[3].line, 7u); // the value's own, not its tag's first
    // Four of the five locations are new. The first is the same, so its CDATA section stays,
    // though `a&b.mp4` written anew would need a reference. In the second, the new path replaces
    // `b&#46;mp4` alone, between `0.5:` and the closing tag. In the fourth, an apostrophe set as
    // itself would end the attribute, which is in single quotes; as `&apos;` it does not.
    EXPECT_EQ(WritePlaylist(*project, {"a&b.mp4", "new/b <1>.mp4", "new/b.mp4", "new/Ana's \"c\".mp4", "new/d.pgm"}),
              "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!-- made by hand -->\r\n<mlt root=\"/old\">\r\n"
              " <producer id=\"a\"><property name=\"resource\"><![CDATA[a&b.mp4]]></property></producer>\r\n"
              " <producer id=\"b\"><property name=\"resource\">0.5:new/b &lt;1&gt;.mp4</property>"
              "<property name=\"warp_resource\">new/b.mp4</property><property name=\"mlt_service\">timewarp"
              "</property></producer>\r\n"
              " <producer id=\"c\"\r\n  resource='new/Ana&apos;s &quot;c&quot;.mp4\\?probesize=5000000'/>\r\n"
              " <transition mlt_service=\"composite\" luma = \"new/d.pgm\"/>\r\n"
              "</mlt>");
    // Read back, each is the path it was given.
    const std::optional<Playlist> written =
        ReadPlaylist(WritePlaylist(*project, {"a&b.mp4", "b.mp4", "b.mp4", "new/Ana's \"c\".mp4", "d.pgm"}), "p.mlt",
                     problem);
    // This project was read from a second writing that starts from the entries as first read, not
    // from the text expected above. It changes the fourth location alone.
    ASSERT_TRUE(written) << problem;
    // Both kinds of quote have to come back as themselves and the options have to be cut off
    // again, or a project written once would name another file when it is next opened.
    EXPECT_EQ(written->Location(3), "new/Ana's \"c\".mp4");
}

// A path inside a title lies under two layers of XML, the title's and the project's. The test
// replaces one of two images and compares the whole project, so a layer left out, put on twice or
// applied in the wrong order shows up.
TEST(MltProjectTest, ATitlesNewFileIsEscapedInItsXmlAndThenInTheProject)
{
    // Over CR LF lines, after a character reference of two bytes, beside an image that stays.
    const std::string title =
        "&lt;kdenlivetitle&gt;\r\n &lt;item type=\"QGraphicsTextItem\"&gt;&lt;content "
        "font=\"Caf&#233;\"&gt;Caf&#xe9; &amp;amp; co&lt;/content&gt;&lt;/item&gt;\r\n &lt;item "
        "type=\"QGraphicsPixmapItem\"&gt;&lt;content url=\"/art/a&amp;amp;b.png\"/&gt;&lt;/item&gt;"
        "\r\n &lt;item type=\"QGraphicsPixmapItem\"&gt;&lt;content url=\"/art/same.png\"/&gt;"
        "&lt;/item&gt;\r\n&lt;/kdenlivetitle&gt;";
    const std::string content = Project("<producer id=\"t\">" + Property("mlt_service", "kdenlivetitle") +
                                        "\r\n<property name=\"xmldata\">" + title + "</property></producer>");
    std::string problem;
    const std::optional<Playlist> project = ReadPlaylist(content, "p.kdenlive", problem);
    ASSERT_TRUE(project) << problem;
    // Reading takes off one layer at a time: `&amp;amp;` in the project is `&amp;` in the title's
    // XML, and that is `&` in the path.
    ASSERT_EQ(LocationsOf(*project), (std::vector<std::string>{"/art/a&b.png", "/art/same.png"}));
    EXPECT_EQ(project->entries[0].line, 6u);
    // Holds the five characters that XML has named references for, so each of them passes through
    // both layers.
    const std::string moved = "/new/Ana's \"a\" & <b>.png";
    const std::string written = WritePlaylist(*project, {moved, "/art/same.png"});
    std::string expected = content;
    const std::string old = "/art/a&amp;amp;b.png";
    // Builds the expected text from the content that was read, so everything outside the one url
    // has to match to the byte, `&#233;`, `&#xe9;` and the CR LF line ends included. Within the
    // path, `<` becomes `&lt;` for the title and then `&amp;lt;` for the project.
    expected.replace(expected.find(old), old.size(),
                     "/new/Ana&amp;apos;s &amp;quot;a&amp;quot; &amp;amp; &amp;lt;b&amp;gt;.png");
    EXPECT_EQ(written, expected);
    // Read back, it is the path it was given, and the title is still the title's XML.
    const std::optional<Playlist> again = ReadPlaylist(written, "p.kdenlive", problem);
    ASSERT_TRUE(again) << problem;
    // The second image is found again behind a path of another length, which shows that the longer
    // text before it did not break the title's XML.
    EXPECT_EQ(LocationsOf(*again), (std::vector<std::string>{moved, "/art/same.png"}));
}

// A url is found in the title's resolved text but has to be replaced in the project's bytes, and
// the two run apart at each reference and each CR LF. The test spells one title in several ways
// and checks that an entry's offset and length are those of the bytes in the project.
TEST(MltProjectTest, HoweverTheProjectSpellsATitleItsFilesArePlacedWhereTheirUrlsAre)
{
    // The title as it means itself, a line end and a reference of its own before its files.
    const std::string title = "<kdenlivetitle>\n<item type=\"QGraphicsTextItem\"><content font=\"Caf\xC3\xA9\">"
                              "a &amp; b</content></item>\n<item type=\"QGraphicsPixmapItem\"><content "
                              "url=\"/art/a.png\"/></item><item type=\"QGraphicsSvgItem\"><content url=\"/art/b.svg\"/>"
                              "</item></kdenlivetitle>";
    // Each byte of the title as the project spells it: a reference by name where XML needs
    // one, a character reference by number, in decimal or hexadecimal, and a line end as
    // CR LF, which XML reads as one.
    const auto spelled = [&](const std::function<std::string(char)> &spell) {
        // Spells byte by byte, not character by character, so the function given has to cope with
        // the single bytes of a longer UTF-8 character.
        std::string text;
        for (const char c : title)
            text += spell(c);
        return text;
    };
    // Escapes what the project's XML needs and leaves the other bytes alone. The `s` suffix makes
    // each branch a `std::string`; the conditional would not compile with a plain literal of
    // another length beside it.
    const auto named = [](char c) {
        return c == '<' ? "&lt;"s : c == '>' ? "&gt;"s : c == '&' ? "&amp;"s : c == '"' ? "&quot;"s : std::string(1, c);
    };
    const auto numbered = [&](bool hexadecimal) {
        // Copies `hexadecimal` into the function it returns. That parameter is gone once
        // `numbered` has returned, so holding it by reference would leave the returned function
        // reading a dead variable.
        return [=](char c) {
            // A character reference names a character, not a byte. The two bytes of é, C3 and A9,
            // would turn into `&#195;&#169;`, which are two other characters, so such bytes stay
            // as they are.
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::string(1, c); // a character of UTF-8's many bytes
            // Bytes from 0x80 up have been returned already, so the longest references are
            // `&#127;` and `&#x7f;`, six characters each. With the closing null they take seven of
            // the eight places.
            char reference[8];
            std::snprintf(reference, sizeof reference, hexadecimal ? "&#x%x;" : "&#%d;", c);
            return std::string(reference);
        };
    };
    // Differs from `named` in the line ends alone. Each CR LF takes two bytes in the project but
    // is a single character once read, so a url after two of them lies two bytes further on than
    // the title's own text says.
    const auto crlf = [&](char c) { return c == '\n' ? "\r\n"s : named(c); };
    const std::string text = "<producer>" + Property("mlt_service", "kdenlivetitle") + "<property name=\"xmldata\">";
    // An attribute's value goes through one more step than a property's text: after CR LF is read
    // as one line end, XML turns that into a space. The title still reads the same, as its line
    // ends stand between elements.
    const std::string attribute = "<producer mlt_service=\"kdenlivetitle\" xmldata=\"";
    const std::pair<std::string, std::string> projects[] = {
        {"by name", text + spelled(named) + "</property></producer>"},
        {"in decimal", text + spelled(numbered(false)) + "</property></producer>"},
        {"in hexadecimal", text + spelled(numbered(true)) + "</property></producer>"},
        {"over CR LF", text + spelled(crlf) + "</property></producer>"},
        {"in an attribute, over CR LF", attribute + spelled(crlf) + "\"/>"},
    };
    for (const auto &[what, body] : projects) {
        SCOPED_TRACE(what);
        const std::string content = Project(body);
        std::string problem;
        const std::optional<Playlist> project = ReadPlaylist(content, "p.kdenlive", problem);
        ASSERT_TRUE(project) << problem;
        ASSERT_EQ(LocationsOf(*project), (std::vector<std::string>{"/art/a.png", "/art/b.svg"}));
        // The offset and length cover the url as the project spells it, not as it is read. The ten
        // characters of `/art/a.png` take 10 bytes by name, 55 in decimal and 60 in hexadecimal.
        const PlaylistEntry at = project->entries[0];
        // The new path is written with named references whatever spelling the rest of the title
        // has, which is why one expected length serves all the projects.
        const std::string written = WritePlaylist(*project, {"/new/a & b.png", "/art/b.svg"});
        // The bytes before the entry have to be the same, and so do those that follow its new
        // text. Together the two comparisons leave room for a change at the url and nowhere else;
        // an offset or a length wrong by one byte would cut into a neighbouring reference or
        // quote.
        EXPECT_EQ(written.substr(0, at.offset), content.substr(0, at.offset));
        EXPECT_EQ(written.substr(at.offset + std::string("/new/a &amp;amp; b.png").size()),
                  content.substr(at.offset + at.length));
        const std::optional<Playlist> again = ReadPlaylist(written, "p.kdenlive", problem);
        ASSERT_TRUE(again) << problem;
        EXPECT_EQ(LocationsOf(*again), (std::vector<std::string>{"/new/a & b.png", "/art/b.svg"}));
    }
}

TEST(MltProjectTest, AnEntrysLineIsCountedAsXmlEndsLines)
{
    // An LF, a CR LF and a CR alone each end a line, also where lines are empty.
    for (const auto &[what, end] :
         std::vector<std::pair<std::string, std::string>>{{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}}) {
        const std::string content = "<?xml version='1.0'?>" + end + "<mlt>" + end + "<producer>" + end +
                                    "<property name=\"resource\">a.mp4</property>" + end + end +
                                    "<property name=\"kdenlive:proxy\">b.mp4</property></producer>" + end +
                                    "<chain resource='c.mp4'/>" + end + "</mlt>" + end;
        std::string problem;
        const std::optional<Playlist> project = ReadPlaylist(content, "p.kdenlive", problem);
        ASSERT_TRUE(project) << problem;
        std::vector<size_t> lines;
        for (const PlaylistEntry &entry : project->entries)
            lines.push_back(entry.line);
        // The same three numbers hold for each kind of line end, since the projects differ in
        // nothing else.
        EXPECT_EQ(lines, (std::vector<size_t>{4, 6, 7})) << what;
    }
}

TEST(MltProjectTest, WhatProducersSayOfTheirFilesBytesGoesWithTheirOwnFile)
{
    // Has 32 hexadecimal digits, the first letters in lower case and the later ones in upper case,
    // so `ParseMd5` has to take both.
    const std::string hash = "0123456789abcdef0123456789ABCDEF";
    // Gives seven entries: 0 to 2 are the proxied clip's resource, proxy and original, 3 and 4 the
    // sped-up clip's resource and `warp_resource`, 5 the clip with the short hash, and 6 the
    // sequence. The checks below use these numbers, so a property added here moves them.
    const std::string body =
        // A proxied clip: the hash is its own file's, not the proxy's.
        "<chain>" + Property("resource", "/proxy/a.mkv") + Property("kdenlive:proxy", "/proxy/a.mkv") +
        Property("kdenlive:originalurl", "/clips/a.mp4") + Property("kdenlive:file_size", "2500000") +
        Property("kdenlive:file_hash", hash) + "</chain>" +
        // Another editor's, at another speed: the file it plays.
        "<producer>" + Property("resource", "2:/clips/b.mp4") + Property("warp_resource", "/clips/b.mp4") +
        Property("mlt_service", "timewarp") + Property("shotcut:hash", hash) + "</producer>" +
        // A hash that is no MD5 and a sequence's hash (of its pattern's text) say nothing.
        "<producer>" + Property("resource", "/clips/c.mp4") + Property("shotcut:hash", "c0ffee") + "</producer>" +
        "<producer>" + Property("resource", "/s/%04d.png") + Property("kdenlive:file_hash", hash) + "</producer>";
    std::string problem;
    const std::optional<Playlist> project = ReadPlaylist(Project(body), "p.kdenlive", problem);
    ASSERT_TRUE(project) << problem;
    ASSERT_EQ(project->entries.size(), 7u);
    EntryMetadataReader reader(*project);
    const std::optional<Md5Digest> digest = ParseMd5(hash);
    ASSERT_TRUE(digest);
    // The first and last bytes show that the digits are taken in pairs and kept in the order they
    // are written: `01` comes first and `EF` last.
    EXPECT_EQ(digest->front(), 0x01);
    EXPECT_EQ(digest->back(), 0xEF);
    const auto identity = [&](size_t entry) { return reader.Of(entry).identity; };
    // Entry 3 names the same file as entry 4 and still says nothing, because the hash is given to
    // one entry of the producer, the one from `warp_resource`. The proxy's two entries say nothing
    // either, as the size and hash would be wrong for the proxy's bytes.
    for (const size_t unsaid : {0u, 1u, 3u, 5u, 6u})
        EXPECT_FALSE(identity(unsaid).SaysAnything()) << project->Location(unsaid);
    EXPECT_EQ(identity(2).size, 2500000u);
    EXPECT_EQ(identity(2).hash, digest);
    // This producer states a hash and no size. The size has to stay absent, not become zero, which
    // would claim that the file is empty.
    EXPECT_FALSE(identity(4).size);
    EXPECT_EQ(identity(4).hash, digest);
}

// Expects no playlist and a stated reason for each text. The name `p.kdenlive` is the same
// throughout, so what is refused is the content, even where it is not XML at all.
TEST(MltProjectTest, XmlThatIsNoProjectIsRefusedWithItsReason)
{
    // The reason is looked for inside the problem, which may say more around it. The line numbers
    // in the XML errors are part of what has to match.
    struct Case {
        const char *what;
        std::string content;
        const char *reason;
    };
    const Case cases[] = {
        {"malformed", "<mlt>\n<producer>\n</mlt>", "XML error at line 3: mismatched tag"},
        {"an entity declared",
         "<!DOCTYPE mlt [<!ENTITY x \"/a.mp4\">]><mlt><producer><property name=\"resource\">&x;</property>"
         "</producer></mlt>",
         "its document type declares things of its own"},
        {"an external document type's entity",
         "<!DOCTYPE mlt SYSTEM \"http://127.0.0.1:9/x.dtd\"><mlt><producer><property name=\"resource\">&x;"
         "</property></producer></mlt>",
         "it refers to the entity x, which it does not declare"},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><mlt/>",
         "it declares the encoding ISO-8859-1; a project is UTF-8"},
        {"UTF-16", std::string("\xFF\xFE<\0m\0", 6), "its text is UTF-16"},
        {"named as a project, but no XML", "just text\n", "XML error at line 1: syntax error"},
    };
    for (const Case &c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadPlaylist(c.content, "p.kdenlive", problem)) << c.what;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
    }
    // A comment or a document type before the root does not hide it.
    std::string problem;
    // The comment holds what looks like a tag, so taking the first tag-like text for the root
    // would find `<playlist>` instead of `<mlt/>`. The document type is accepted here because it
    // declares nothing, unlike the refused one with an entity of its own. The extension `.xml`
    // does not name MLT, and the content still has to be read as a project.
    const std::optional<Playlist> commented = ReadPlaylist("<!-- <playlist> --><!DOCTYPE mlt><mlt/>", "x.xml", problem);
    ASSERT_TRUE(commented) << problem;
    EXPECT_EQ(commented->format, PlaylistFormat::Mlt);
}

} // namespace
