#include "tools/playlist/entry_metadata.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "tools/host/host_system.h"
#include "tools/playlist/ascii_text.h"
#include "tools/playlist/playlist_lines.h"
#include "tools/playlist/pls_playlist.h"
#include "tools/playlist/xspf_playlist.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Where the first line of `bytes` starts: after a byte order mark.
size_t FirstLineStart(std::string_view bytes)
{
    return bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? kUtf8ByteOrderMark.size() : 0;
}

// Whether `text` is well-formed UTF-8: each sequence of the length its first byte says,
// in its shortest form, and neither a surrogate nor beyond U+10FFFF.
bool IsUtf8(std::string_view text)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length, and the range of its second byte, which tells the
        // overlong forms, the surrogates and what lies beyond U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// A text of the playlist as UTF-8, without blanks at its ends; empty when it is no text
// (bytes of a UTF-8 playlist that are no UTF-8, or of a system's text that have no
// character there).
std::string TextOf(const Playlist &playlist, std::string_view text)
{
    text = Trimmed(text);
    std::string utf8;
    if (playlist.utf8 || IsAscii(text))
        utf8 = text;
    else if (!SystemTextToUtf8(text, utf8))
        return {};
    return IsUtf8(utf8) ? utf8 : std::string();
}

// "Artist - Title", split at its first " - "; a text without one is a title alone.
void TakeArtistAndTitle(const Playlist &playlist, std::string_view text, EntryMetadata &metadata)
{
    text = Trimmed(text);
    const size_t dash = text.find(" - ");
    if (dash == std::string_view::npos) {
        metadata.title = TextOf(playlist, text);
        return;
    }
    metadata.artist = TextOf(playlist, text.substr(0, dash));
    metadata.title = TextOf(playlist, text.substr(dash + 3));
}

bool IsDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A length in seconds: digits, with a decimal part after a point or without. None for
// any other text (a sign, an exponent, minutes), and for 0 and -1, which players write
// for a length they do not know.
std::optional<double> SecondsOf(std::string_view text)
{
    text = Trimmed(text);
    const size_t point = text.find('.');
    if (!IsDigits(text.substr(0, point)) || (point != std::string_view::npos && !IsDigits(text.substr(point + 1))))
        return std::nullopt;
    double seconds = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || seconds == 0 || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

// #EXTINF:<seconds>[ attributes],<text>: the attributes (tvg-id="..." and the like) end
// at the first comma outside double quotes, and the text is "Artist - Title" or a title.
void ReadExtinf(const Playlist &playlist, std::string_view info, EntryMetadata &metadata)
{
    info = info.substr(std::min(info.find_first_not_of(" \t"), info.size()));
    const size_t lengthEnd = std::min(info.find_first_of(" \t,"), info.size());
    metadata.seconds = SecondsOf(info.substr(0, lengthEnd));
    bool quoted = false;
    for (size_t i = lengthEnd; i < info.size(); ++i) {
        if (info[i] == '"') {
            quoted = !quoted;
        } else if (info[i] == ',' && !quoted) {
            TakeArtistAndTitle(playlist, info.substr(i + 1), metadata);
            return;
        }
    }
}

// What the M3U's lines from `from` up to the line of the location at `location` say:
// the last #EXTINF among them, the last #EXTART (whose artist is taken over the
// #EXTINF's) and the last #EXTALB.
EntryMetadata M3uMetadata(const Playlist &playlist, size_t from, size_t location)
{
    // Only the bytes before the location are looked at: the lines are not searched for
    // their ends past it, to the end of a file of millions of entries.
    const std::string_view bytes = std::string_view(playlist.bytes).substr(0, location);
    std::optional<std::string_view> info;
    std::string_view artist, album;
    ForEachLine(bytes, from, [&](const PlaylistLine &line) {
        if (line.end == bytes.size())
            return false; // the entry's own line, up to its location
        const std::string_view text = Trimmed(bytes.substr(line.start, line.end - line.start));
        if (StartsWithIgnoringCase(text, "#EXTINF:"))
            info = text.substr(8);
        else if (StartsWithIgnoringCase(text, "#EXTART:"))
            artist = text.substr(8);
        else if (StartsWithIgnoringCase(text, "#EXTALB:"))
            album = text.substr(8);
        return true;
    });
    EntryMetadata metadata;
    if (info)
        ReadExtinf(playlist, *info, metadata);
    std::string named = TextOf(playlist, artist);
    if (!named.empty())
        metadata.artist = std::move(named);
    metadata.album = TextOf(playlist, album);
    return metadata;
}

// The number N of the key `name`N that `line` holds; none for another line, and for an
// N too large to be any entry's.
std::optional<size_t> PlsKeyNumber(std::string_view line, std::string_view name)
{
    const std::optional<PlsKey> key = ReadPlsKey(line, name);
    if (!key)
        return std::nullopt;
    size_t number = 0;
    const auto [end, error] = std::from_chars(key->number.data(), key->number.data() + key->number.size(), number);
    if (error != std::errc())
        return std::nullopt;
    return number;
}

// The value of the key `name` on the PLS line that starts at `start`.
std::string_view PlsValue(std::string_view bytes, size_t start, std::string_view name)
{
    const std::string_view line = bytes.substr(start, bytes.find_first_of("\r\n", start) - start);
    return line.substr(ReadPlsKey(line, name)->value);
}

} // namespace

ContentIdentity IdentityOf(const Playlist &playlist, size_t entry)
{
    if (playlist.identityOf.empty())
        return {};
    const size_t identity = playlist.identityOf[entry];
    return identity == SIZE_MAX ? ContentIdentity{} : playlist.identities[identity];
}

EntryMetadataReader::EntryMetadataReader(const Playlist &playlist) : m_playlist(playlist) {}

EntryMetadata EntryMetadataReader::Of(size_t entry)
{
    const Playlist &playlist = m_playlist;
    const std::string_view bytes = playlist.bytes;
    if (playlist.format == PlaylistFormat::Xspf)
        return ReadXspfTrackMetadata(playlist, entry);
    if (playlist.format == PlaylistFormat::Mlt) {
        EntryMetadata metadata;
        metadata.identity = IdentityOf(playlist, entry);
        return metadata;
    }
    if (playlist.format == PlaylistFormat::M3u) {
        const PlaylistEntry *before = entry == 0 ? nullptr : &playlist.entries[entry - 1];
        const size_t from = before ? before->offset + before->length : FirstLineStart(bytes);
        return M3uMetadata(playlist, from, playlist.entries[entry].offset);
    }
    // A PLS's TitleN and LengthN may be anywhere in it: the first question indexes them.
    if (!m_bIndexed)
        IndexPlsKeys();
    const size_t location = playlist.entries[entry].offset;
    const size_t endBefore = bytes.find_last_of("\r\n", location); // of the line before
    const size_t lineStart = std::max(endBefore == std::string_view::npos ? 0 : endBefore + 1, FirstLineStart(bytes));
    const std::optional<size_t> number = PlsKeyNumber(bytes.substr(lineStart, location - lineStart), "file");
    EntryMetadata metadata;
    if (!number)
        return metadata;
    const auto first = [&](const std::vector<KeyedLine> &lines) {
        const auto line = std::lower_bound(lines.begin(), lines.end(), KeyedLine{*number, 0});
        return line != lines.end() && line->first == *number ? std::optional<size_t>(line->second) : std::nullopt;
    };
    if (const std::optional<size_t> title = first(m_titles))
        TakeArtistAndTitle(playlist, PlsValue(bytes, *title, "title"), metadata);
    if (const std::optional<size_t> length = first(m_lengths))
        metadata.seconds = SecondsOf(PlsValue(bytes, *length, "length"));
    return metadata;
}

void EntryMetadataReader::IndexPlsKeys()
{
    const std::string_view bytes = m_playlist.bytes;
    // Most lists give each entry its title and length.
    m_titles.reserve(m_playlist.entries.size());
    m_lengths.reserve(m_playlist.entries.size());
    ForEachLine(bytes, FirstLineStart(bytes), [&](const PlaylistLine &line) {
        const std::string_view text = bytes.substr(line.start, line.end - line.start);
        // Told apart by their first letter before their keys are read: a third of the
        // lines are FileN.
        const size_t first = text.find_first_not_of(" \t");
        const char letter = first == std::string_view::npos ? '\0' : static_cast<char>(text[first] | 0x20);
        if (letter == 't') {
            if (const std::optional<size_t> title = PlsKeyNumber(text, "title"))
                m_titles.emplace_back(*title, line.start);
        } else if (letter == 'l') {
            if (const std::optional<size_t> length = PlsKeyNumber(text, "length"))
                m_lengths.emplace_back(*length, line.start);
        }
        return true;
    });
    // By N, and of one N the first line first, as they were met; most lists number their
    // entries in their order, and are in order already.
    for (std::vector<KeyedLine> *lines : {&m_titles, &m_lengths})
        if (!std::is_sorted(lines->begin(), lines->end()))
            std::sort(lines->begin(), lines->end());
    m_bIndexed = true;
}
