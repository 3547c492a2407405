#include "tools/playlist/playlist.h"

#include "tools/playlist/m3u_playlist.h"
#include "tools/playlist/mlt_project.h"
#include "tools/playlist/playlist_lines.h"
#include "tools/playlist/pls_playlist.h"
#include "tools/playlist/xspf_playlist.h"

#include <algorithm>

#include "tools/host/quoted_text.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::optional<PlaylistFormat> FormatOf(std::string_view bytes, size_t start, std::string_view fileName)
{
    std::optional<PlaylistFormat> format;
    ForEachLine(bytes, start, [&](const PlaylistLine &line) {
        const std::string_view text = Trimmed(bytes.substr(line.start, line.end - line.start));
        if (text.empty())
            return true;
        if (StartsWithIgnoringCase(text, "#EXTM3U"))
            format = PlaylistFormat::M3u;
        else if (StartsWithIgnoringCase(text, "[playlist]"))
            format = PlaylistFormat::Pls;
        else if (text.front() == '<') // no M3U or PLS line starts so; every XML document does
            format = PlaylistFormat::Xspf;
        return false;
    });
    if (format)
        return format;
    if (EndsWithIgnoringCase(fileName, ".pls"))
        return PlaylistFormat::Pls;
    if (EndsWithIgnoringCase(fileName, ".m3u") || EndsWithIgnoringCase(fileName, ".m3u8"))
        return PlaylistFormat::M3u;
    if (EndsWithIgnoringCase(fileName, ".xspf"))
        return PlaylistFormat::Xspf;
    if (EndsWithIgnoringCase(fileName, ".mlt") || EndsWithIgnoringCase(fileName, ".kdenlive"))
        return PlaylistFormat::Mlt;
    return std::nullopt;
}

// Whether `bytes` begin as UTF-16 text does: with its byte order mark, or with an XML
// document's '<' as one of its 16-bit units.
bool IsUtf16(std::string_view bytes)
{
    const std::string_view start = bytes.substr(0, 2);
    return start == "\xFF\xFE" || start == "\xFE\xFF" || start == std::string_view("<\0", 2) ||
           start == std::string_view("\0<", 2);
}

} // namespace

bool HasPlaylistExtension(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".m3u") || EndsWithIgnoringCase(fileName, ".m3u8") ||
           EndsWithIgnoringCase(fileName, ".pls") || EndsWithIgnoringCase(fileName, ".xspf");
}

namespace {

// What a list of millions keeps of each entry through the run, made exactly as large as
// its entries once they are all read, rather than as large as the doubling grew it.
Playlist Fitted(Playlist playlist)
{
    playlist.entries.shrink_to_fit();
    playlist.spelled.shrink_to_fit();
    playlist.decoded.shrink_to_fit();
    playlist.baseOf.shrink_to_fit();
    playlist.trackBefore.shrink_to_fit();
    playlist.identityOf.shrink_to_fit();
    return playlist;
}

} // namespace

std::optional<Playlist> ReadPlaylist(std::string content, std::string_view fileName, std::string &problem)
{
    if (IsUtf16(content)) {
        problem = "not a playlist (its text is UTF-16; korvane reads playlists in UTF-8, XSPF's own, or in the "
                  "system's text)";
        return std::nullopt;
    }
    if (content.find('\0') != std::string::npos) {
        problem = "not a playlist (it holds binary data)";
        return std::nullopt;
    }
    const size_t start =
        content.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0 ? kUtf8ByteOrderMark.size() : 0;
    const std::optional<PlaylistFormat> format = FormatOf(content, start, fileName);
    if (!format) {
        problem =
            "not a playlist (no #EXTM3U or [playlist] header, no XML, and not named .m3u, .m3u8, .pls, .xspf, .mlt "
            "or .kdenlive)";
        return std::nullopt;
    }
    Playlist playlist;
    playlist.format = *format;
    if (*format == PlaylistFormat::Xspf && HasMltRoot(content, start))
        playlist.format = PlaylistFormat::Mlt;
    if (playlist.format == PlaylistFormat::Mlt) {
        playlist.utf8 = true;
        if (!ReadMltEntries(content, playlist, problem))
            return std::nullopt;
        playlist.bytes = std::move(content);
        return Fitted(std::move(playlist));
    }
    if (*format == PlaylistFormat::Xspf) {
        playlist.utf8 = true;
        if (!ReadXspfEntries(content, playlist, problem))
            return std::nullopt;
        playlist.bytes = std::move(content);
        return Fitted(std::move(playlist));
    }
    playlist.utf8 = start > 0 || EndsWithIgnoringCase(fileName, ".m3u8");
    playlist.bytes = std::move(content);
    const bool counted = *format == PlaylistFormat::M3u ? ReadM3uEntries(playlist.bytes, start, playlist.entries)
                                                        : ReadPlsEntries(playlist.bytes, start, playlist.entries);
    if (!counted) {
        problem = kBeyondEntryCounts;
        return std::nullopt;
    }
    return Fitted(std::move(playlist));
}

bool CarriesLocation(const Playlist &playlist, std::string_view location)
{
    const bool xml = playlist.IsXml();
    const std::string_view blanks = xml ? " \t\r\n" : " \t";
    if (location.empty() || blanks.find(location.front()) != std::string_view::npos ||
        blanks.find(location.back()) != std::string_view::npos)
        return false; // read back without them
    if (xml)
        return !HasControlCharacterOtherThan(location, "\t\n\r");
    return !HasControlCharacter(location) && (playlist.format != PlaylistFormat::M3u || location.front() != '#');
}

namespace {

// What is gathered before it goes to the sink: large enough that a list whose every entry
// changed costs few writes, small enough to stay out of the run's measure.
constexpr size_t kPiece = size_t{64} * 1024;

} // namespace

PlaylistWriter::PlaylistWriter(const Playlist &playlist, Sink sink) : m_playlist(playlist), m_sink(std::move(sink)) {}

void PlaylistWriter::Send(std::string_view piece)
{
    if (!m_bFailed && !piece.empty())
        m_bFailed = !m_sink(piece);
}

void PlaylistWriter::SendGathered()
{
    Send(m_gathered);
    m_gathered.clear();
}

void PlaylistWriter::Put(size_t entry, std::string_view location)
{
    const Playlist &playlist = m_playlist;
    if (location == playlist.Location(entry))
        return; // kept as the file spells it, with its references
    ++m_changed;
    const PlaylistEntry &at = playlist.entries[entry];
    const std::string_view before = std::string_view(playlist.bytes).substr(m_copied, at.offset - m_copied);
    if (before.size() > kPiece) {
        SendGathered();
        Send(before); // from the kept bytes, without a copy
    } else {
        m_gathered += before;
    }
    // A project's entry may be an attribute's value, which a quote of either kind would end;
    // one in a title's XML is such a value there, and that XML is the project's text.
    if (playlist.IsXml() && playlist.TwiceEscaped(entry)) {
        std::string inTitle;
        AppendXmlText(location, inTitle, true);
        AppendXmlText(inTitle, m_gathered, true);
    } else if (playlist.IsXml())
        AppendXmlText(location, m_gathered, playlist.format == PlaylistFormat::Mlt);
    else
        m_gathered += location;
    m_copied = at.offset + at.length;
    if (m_gathered.size() >= kPiece)
        SendGathered();
}

bool PlaylistWriter::Finish()
{
    SendGathered();
    Send(std::string_view(m_playlist.bytes).substr(m_copied));
    m_copied = m_playlist.bytes.size();
    return !m_bFailed;
}

std::string WritePlaylist(const Playlist &playlist, const std::vector<std::string> &locations)
{
    std::string bytes;
    bytes.reserve(playlist.bytes.size());
    PlaylistWriter writer(playlist, [&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    for (size_t i = 0; i < playlist.entries.size(); ++i)
        writer.Put(i, locations[i]);
    writer.Finish();
    return bytes;
}
