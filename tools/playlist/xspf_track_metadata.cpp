// What an XSPF track says of its entries, read again from the playlist's bytes when a
// run asks: the document's own reading keeps only where each entry's track starts, not
// the texts of millions of tracks that a run mostly never asks about. The track's bytes
// are read as a document of their own, under a root that declares the namespaces
// declared around the track in the playlist; the document was read whole before, so
// they are well-formed and refer to no entity of its own.
#include "tools/playlist/xspf_playlist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>

#include <expat.h>

#include "tools/playlist/xspf_xml.h"

namespace {

// The track's children that say something of its entries, in the order of Field.
constexpr std::array<std::string_view, 4> kFieldNames = {"creator", "title", "album", "duration"};
enum Field : size_t { kCreator, kTitle, kAlbum, kDuration, kNoField };

// The depths of the track, under the root that declares its namespaces, and of its
// children.
constexpr size_t kTrackDepth = 2, kFieldDepth = 3;

// A track is read from its start a few pages at a time, so that reading one costs no copy
// of the rest of the document into the parser.
constexpr size_t kTrackPiece = 1024;

class TrackReader {
public:
    TrackReader(XML_Parser parser, std::string_view space) : m_parser(parser), m_namespace(space)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TrackReader::OnStart, &TrackReader::OnEnd);
        XML_SetCharacterDataHandler(parser, &TrackReader::OnText);
    }

    // Whether the track's end was reached.
    bool Ended() const { return m_bEnded; }

    // The text of the first child of `field`'s name; empty when there is none, or it
    // holds an element.
    std::string &Text(Field field) { return m_texts[field]; }

private:
    static TrackReader &Of(void *reader) { return *static_cast<TrackReader *>(reader); }

    static void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **)
    {
        TrackReader &reader = Of(data);
        ++reader.m_depth;
        if (reader.m_open != kNoField && reader.m_depth > kFieldDepth) {
            reader.m_bHoldsElement = true;
            return;
        }
        if (reader.m_depth != kFieldDepth)
            return;
        for (size_t field = 0; field < kFieldNames.size(); ++field) {
            if (!reader.m_seen[field] && IsElement(name, reader.m_namespace, kFieldNames[field])) {
                reader.m_open = static_cast<Field>(field);
                reader.m_bHoldsElement = false;
                reader.m_text.clear();
            }
        }
    }

    static void XMLCALL OnEnd(void *data, const XML_Char *)
    {
        TrackReader &reader = Of(data);
        if (reader.m_depth == kFieldDepth && reader.m_open != kNoField) {
            reader.m_seen[reader.m_open] = true;
            if (!reader.m_bHoldsElement)
                reader.m_texts[reader.m_open] = TrimmedXmlWhitespace(reader.m_text);
            reader.m_open = kNoField;
        } else if (reader.m_depth == kTrackDepth) {
            reader.m_bEnded = true;
            XML_StopParser(reader.m_parser, XML_FALSE);
        }
        --reader.m_depth;
    }

    static void XMLCALL OnText(void *data, const XML_Char *text, int length)
    {
        TrackReader &reader = Of(data);
        if (reader.m_open != kNoField && reader.m_depth == kFieldDepth)
            reader.m_text.append(text, static_cast<size_t>(length));
    }

    XML_Parser m_parser;
    std::string_view m_namespace; // the one that its elements are in; empty: none
    size_t m_depth = 0;
    Field m_open = kNoField; // the child whose text is being read
    bool m_bHoldsElement = false;
    bool m_bEnded = false;
    std::string m_text;
    std::array<bool, kFieldNames.size()> m_seen{};
    std::array<std::string, kFieldNames.size()> m_texts;
};

// A duration's milliseconds in seconds: none for any other text than a number's digits,
// and for 0, a length that players write when they do not know one.
std::optional<double> SecondsOfMilliseconds(std::string_view text)
{
    std::uint64_t milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || milliseconds == 0)
        return std::nullopt;
    return static_cast<double>(milliseconds) / 1000;
}

} // namespace

EntryMetadata ReadXspfTrackMetadata(const Playlist &playlist, size_t entry)
{
    const size_t start = playlist.TrackStart(entry);
    const auto scope = std::upper_bound(playlist.scopes.begin(), playlist.scopes.end(), start,
                                        [](size_t at, const XspfScope &around) { return at < around.from; });
    if (scope == playlist.scopes.begin())
        return {}; // no track starts before the first scope
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8",
                                                                                                 kNamespaceSeparator),
                                                                              &XML_ParserFree);
    if (!parser)
        return {};
    const std::string root = "<root" + std::prev(scope)->declarations + ">";
    TrackReader reader(parser.get(), playlist.inNoNamespace ? std::string_view() : kXspfNamespace);
    if (ParseXml(parser.get(), root, false) != XML_STATUS_OK)
        return {};
    ParseXml(parser.get(), std::string_view(playlist.bytes).substr(start), true, kTrackPiece);
    if (!reader.Ended())
        return {};
    EntryMetadata metadata;
    metadata.artist = std::move(reader.Text(kCreator));
    metadata.title = std::move(reader.Text(kTitle));
    metadata.album = std::move(reader.Text(kAlbum));
    metadata.seconds = SecondsOfMilliseconds(reader.Text(kDuration));
    return metadata;
}
