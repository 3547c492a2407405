// What each format says of an entry beside its location, read from the playlist's bytes
// when asked: whatever is malformed says nothing, and nothing of one entry is said of
// another.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/playlist/entry_metadata.h"

namespace {

// What the playlist says of each entry as "seconds|artist|title|album", "-" for no
// length; asked from the last entry to the first, as a run asks in any order.
std::vector<std::string> SaidOfEach(const std::string &content, const char *fileName)
{
    std::string problem;
    const std::optional<Playlist> playlist = ReadPlaylist(content, fileName, problem);
    if (!playlist)
        return {"not read: " + problem};
    // One reader answers for all the entries, so anything it wrongly carried over from one would
    // surface in another's answer.
    EntryMetadataReader reader(*playlist);
    std::vector<std::string> said(playlist->entries.size());
    // The test comes before the decrement, so three entries are asked as 2, 1, 0 and an empty
    // playlist never enters the body. A condition of i >= 0 would always hold, as size_t has no
    // negative values.
    for (size_t i = said.size(); i-- > 0;) {
        const EntryMetadata metadata = reader.Of(i);
        // The stream's default format adds no trailing zeros, so an XSPF duration of 312000
        // milliseconds shows as "312" and one of 1500 as "1.5".
        std::ostringstream text;
        // This asks whether there is a length, not whether it is zero: the "-" expected for
        // "#EXTINF:0" has to come from the reader.
        if (metadata.seconds)
            text << *metadata.seconds;
        else
            text << '-';
        // The bars are written around empty texts too, so "-|||" is an entry of which nothing is
        // said.
        text << '|' << metadata.artist << '|' << metadata.title << '|' << metadata.album;
        said[i] = text.str();
    }
    return said;
}

// said has one string per entry, in the playlist's order. Whole vectors are compared, so an entry
// lost or added fails the row just as a wrong text does.
struct Case {
    const char *what;
    std::string content;
    std::vector<std::string> said;
};

void ExpectSaid(const char *fileName, const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(SaidOfEach(c.content, fileName), c.said) << c.what;
}

TEST(EntryMetadataTest, AnM3uEntryHasTheDirectivesSinceTheEntryBeforeIt)
{
    // The fields stand or fall apart from each other: "#EXTINF:abc,One" loses its length but keeps
    // the title, while "Caf\xE9", which is not valid UTF-8, loses the title but keeps the 7. A
    // quote that never closes hides the comma after it, so the "open,Artist - Title" row keeps
    // only its 300. Of two EXTINF lines before one entry the later counts, and an empty EXTART
    // leaves the artist of the EXTINF, here A.
    ExpectSaid("l.m3u8",
               {
                   {"EXTINF with and without an artist, whole and decimal seconds, a byte order mark and CR LF",
                    "\xEF\xBB\xBF#EXTINF:182,Björk - Hyperballad\r\na.flac\r\n#EXTINF:95.25,Just a Title\r\nb.flac\r\n"
                    "c.flac\r\n",
                    {"182|Björk|Hyperballad|", "95.25||Just a Title|", "-|||"}},
                   {"split at the first \" - \", blanks dropped, unknown lengths",
                    "#EXTM3U\n#EXTINF:-1 ,  Artist - Title - Live  \nx.mp3\n#EXTINF:0,A-B\ny.mp3\n",
                    {"-|Artist|Title - Live|", "-||A-B|"}},
                   {"attributes, with commas inside their quotes, before the comma that ends them",
                    "#EXTINF:-1 tvg-id=\"news,1\" group-title=\"News, Local\",Anchor - Evening, Late\nhttp://tv/1\n"
                    "#EXTINF:300 tvg-name=\"open,Artist - Title\nz.mp3\n",
                    {"-|Anchor|Evening, Late|", "300|||"}},
                   {"EXTART and EXTALB apply to the next entry only, EXTART over the EXTINF's artist",
                    "#EXTM3U\n#EXTALB:Homogenic\n#EXTART:Björk\n#EXTINF:301,Someone - Jóga\n# a comment\nj.flac\n"
                    "#EXTINF:1,Old\n#EXTINF:250,Bachelorette\nb.flac\n#EXTART:\n#extinf:5,A - B\nc.flac\n",
                    {"301|Björk|Jóga|Homogenic", "250||Bachelorette|", "5|A|B|"}},
                   {"malformed lengths and texts say nothing of that field",
                    "#EXTINF:abc,One\n1.mp3\n#EXTINF:1e3,Two\n2.mp3\n#EXTINF:-5,Three\n3.mp3\n#EXTINF:3.,Four\n4.mp3\n"
                    "#EXTINF:12\n5.mp3\n#EXTINF:\n6.mp3\n#EXTINF:7,Caf\xE9\n7.mp3\n",
                    {"-||One|", "-||Two|", "-||Three|", "-||Four|", "12|||", "-|||", "7|||"}},
               });
}

TEST(EntryMetadataTest, APlsEntryHasTheTitleAndLengthOfItsNumber)
{
    // Keys are matched by the number's value, so File02 takes Title2 and length2. Titles are split
    // into artist and title as in an M3U. The File with the 23-digit number is still an entry, the
    // third, but the Title with the same digits is not matched to it, hence "-|||".
    ExpectSaid("l.pls",
               {
                   {"keys in any order and case, before and after their file, N by its value",
                    "[playlist]\nTitle2=Massive Attack - Teardrop\nFile1=a.mp3\nlength2 = 331\nFile02=b.mp3\n"
                    "TITLE1=Solo\nLength1=61.5\nFile3=c.mp3\nNumberOfEntries=3\nVersion=2\n",
                    {"61.5||Solo|", "331|Massive Attack|Teardrop|", "-|||"}},
                   {"unknown and malformed lengths, the first of a key given twice, an N too large",
                    "[playlist]\r\nFile1=a.mp3\r\nLength1=-1\r\nTitle1=First\r\nTitle1=Second\r\nFile2=b.mp3\r\n"
                    "Length2=1:30\r\nFile99999999999999999999999=c.mp3\r\nTitle99999999999999999999999=Far\r\n",
                    {"-||First|", "-|||", "-|||"}},
               });
}

TEST(EntryMetadataTest, AnXspfEntryHasItsTracksTextsAsXmlMeansThem)
{
    // Opens the playlist and its trackList in XSPF's namespace; a row that starts with it must
    // close both. The rows that test namespaces write their own root instead.
    const std::string root = "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>";
    // A track's texts belong to each of its locations wherever they stand in it: b.flac gets the
    // same answer as a.flac although its location follows the duration. Only the track's own
    // children count, so the title inside an extension is passed over, and a title holding an
    // element is dropped whole, not read as "ac". What decides is the namespace, not the prefix:
    // x:title is taken, e:creator is not.
    ExpectSaid("l.xspf",
               {
                   {"references, CDATA and surrounding whitespace; each location of a track; nothing leaks",
                    root + "<track><location>a.flac</location><creator>AC&amp;DC</creator>"
                           "<album><![CDATA[Back <in> Black]]></album><title>\n  Hells &#x42;ells\n</title>"
                           "<duration>312000</duration><location>b.flac</location></track>"
                           "<track><location>c.flac</location></track></trackList></playlist>",
                    {"312|AC&DC|Hells Bells|Back <in> Black", "312|AC&DC|Hells Bells|Back <in> Black", "-|||"}},
                   {"malformed durations, a title holding an element, an extension's title, a second title",
                    root + "<track><duration>3:12</duration><title>a<b/>c</title><location>a.flac</location></track>"
                           "<track><duration>-1</duration><extension application=\"e\"><title>no</title></extension>"
                           "<location>b.flac</location></track>"
                           "<track><duration> 1500 </duration><title>One</title><title>Two</title>"
                           "<location>c.flac</location></track></trackList></playlist>",
                    {"-|||", "-|||", "1.5||One|"}},
                   {"namespaces declared around the track, and a prefixed element of another",
                    "<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList xmlns:e=\"urn:e&amp;\">"
                    "<x:track><x:title>Ours</x:title><e:creator>theirs</e:creator><x:location>a.flac</x:location>"
                    "</x:track></x:trackList><x:trackList xmlns=\"http://xspf.org/ns/0/\"><track><title>Second</title>"
                    "<location>b.flac</location></track></x:trackList></x:playlist>",
                    {"-||Ours|", "-||Second|"}},
                   {"a document in no namespace",
                    "<playlist><trackList><track><title>T</title><location>a.flac</location>"
                    "</track></trackList></playlist>",
                    {"-||T|"}},
               });
}

} // namespace
