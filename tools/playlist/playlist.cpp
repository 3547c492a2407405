#include "tools/playlist/playlist.h"

#include <algorithm>
#include <cctype>

#include "tools/playlist/xspf_playlist.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && StartsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One line of the file: where its text starts and ends, before its line end (LF, CR LF,
// or a lone CR, as old Mac editors wrote).
struct Line {
    size_t number, start, end;
};

// Calls take(line) for each line of `bytes` from `start`.
template <typename Take> void ForEachLine(std::string_view bytes, size_t start, Take take)
{
    size_t number = 1;
    // The next LF and the next CR are each searched for again only once a line passes
    // them: a file with only one of the two is not searched to its end for every line.
    size_t nextLf = 0, nextCr = 0;
    bool searched = false;
    while (start < bytes.size()) {
        if (!searched || nextLf < start)
            nextLf = std::min(bytes.find('\n', start), bytes.size());
        if (!searched || nextCr < start)
            nextCr = std::min(bytes.find('\r', start), bytes.size());
        searched = true;
        size_t end = std::min(nextLf, nextCr);
        if (!take(Line{number++, start, end}))
            return;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::optional<PlaylistFormat> FormatOf(std::string_view bytes, size_t start, std::string_view fileName)
{
    std::optional<PlaylistFormat> format;
    ForEachLine(bytes, start, [&](const Line &line) {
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

// The location that `line` holds, from its first character that is not a blank up to
// its last; none for a comment or directive.
std::optional<size_t> M3uLocation(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return std::nullopt;
    return first;
}

// FileN=location, the key in any case, N one or more digits.
std::optional<size_t> PlsLocation(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || !StartsWithIgnoringCase(line.substr(first), "file"))
        return std::nullopt;
    size_t position = first + 4;
    const size_t digits = position;
    while (position < line.size() && std::isdigit(static_cast<unsigned char>(line[position])))
        ++position;
    const size_t equals = line.find_first_not_of(" \t", position);
    if (position == digits || equals == std::string_view::npos || line[equals] != '=')
        return std::nullopt;
    const size_t start = line.find_first_not_of(" \t", equals + 1);
    if (start == std::string_view::npos)
        return std::nullopt;
    return start;
}

} // namespace

bool HasPlaylistExtension(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".m3u") || EndsWithIgnoringCase(fileName, ".m3u8") ||
           EndsWithIgnoringCase(fileName, ".pls") || EndsWithIgnoringCase(fileName, ".xspf");
}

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
        problem = "not a playlist (no #EXTM3U or [playlist] header, no XML, and not named .m3u, .m3u8, .pls or .xspf)";
        return std::nullopt;
    }
    Playlist playlist;
    playlist.format = *format;
    if (*format == PlaylistFormat::Xspf) {
        playlist.utf8 = true;
        if (!ReadXspfEntries(content, playlist.entries, playlist.decoded, problem))
            return std::nullopt;
        playlist.bytes = std::move(content);
        return playlist;
    }
    playlist.utf8 = start > 0 || EndsWithIgnoringCase(fileName, ".m3u8");
    playlist.bytes = std::move(content);
    const std::string_view bytes = playlist.bytes;
    ForEachLine(bytes, start, [&](const Line &line) {
        const std::string_view text = bytes.substr(line.start, line.end - line.start);
        const std::optional<size_t> first = *format == PlaylistFormat::M3u ? M3uLocation(text) : PlsLocation(text);
        if (first) {
            const size_t last = text.find_last_not_of(" \t");
            playlist.entries.push_back({line.number, line.start + *first, last + 1 - *first});
        }
        return true;
    });
    return playlist;
}

PlaylistWriter::PlaylistWriter(const Playlist &playlist, std::string &out) : m_playlist(playlist), m_out(out)
{
    m_out.reserve(m_out.size() + playlist.bytes.size() + playlist.bytes.size() / 8);
}

void PlaylistWriter::Put(size_t entry, std::string_view location)
{
    const Playlist &playlist = m_playlist;
    if (playlist.format == PlaylistFormat::Xspf && location == playlist.decoded[entry])
        return; // kept as the file spells it, with its references
    const PlaylistEntry &at = playlist.entries[entry];
    m_out.append(playlist.bytes, m_copied, at.offset - m_copied);
    if (playlist.format == PlaylistFormat::Xspf)
        AppendXmlText(location, m_out);
    else
        m_out += location;
    m_copied = at.offset + at.length;
}

void PlaylistWriter::Finish() { m_out.append(m_playlist.bytes, m_copied); }

std::string WritePlaylist(const Playlist &playlist, const std::vector<std::string> &locations)
{
    std::string bytes;
    PlaylistWriter writer(playlist, bytes);
    for (size_t i = 0; i < playlist.entries.size(); ++i)
        writer.Put(i, locations[i]);
    writer.Finish();
    return bytes;
}
