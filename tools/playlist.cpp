/*
 * Takes a playlist apart into lines and their ends, notes where each location sits, and puts it
 * together again with other locations. ReadPlaylist strips the byte order mark, splits the text,
 * settles the format and then lets one finder per format fill the entries. WritePlaylist relies on
 * what that leaves: one line end per line, and at most one entry per line, in ascending order.
 * Given the locations it read, it reproduces the original bytes.
 */
#include "playlist.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first, as std::equal reads as many characters of the text as the
    // prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    // Without the size test the subtraction would wrap around for a text shorter than the suffix.
    return text.size() >= suffix.size() && StartsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits `content` into lines, each with the end it had: LF, CR LF, or a lone CR (as
// old Mac editors wrote).
void SplitLines(std::string_view content, Playlist &playlist)
{
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            playlist.lines.emplace_back(content.substr(start));
            // A last line without an end gets an empty one, so that both vectors keep the same
            // length. Content that ends with a line end adds no empty line after it.
            playlist.lineEnds.emplace_back();
            return;
        }
        // CR LF must be taken as one end of length 2, or its LF would count as a further, empty
        // line.
        const size_t endLength = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1;
        playlist.lines.emplace_back(content.substr(start, end - start));
        playlist.lineEnds.emplace_back(content.substr(end, endLength));
        start = end + endLength;
    }
}

std::optional<PlaylistFormat> FormatOf(const Playlist &playlist, std::string_view fileName)
{
    // Only the first line that is not blank can be a header. It outranks the name: a file called
    // x.pls that starts with #EXTM3U is read as M3U.
    for (const std::string &line : playlist.lines) {
        const std::string_view text = Trimmed(line);
        if (text.empty())
            continue;
        if (StartsWithIgnoringCase(text, "#EXTM3U"))
            return PlaylistFormat::M3u;
        if (StartsWithIgnoringCase(text, "[playlist]"))
            return PlaylistFormat::Pls;
        break;
    }
    if (EndsWithIgnoringCase(fileName, ".pls"))
        return PlaylistFormat::Pls;
    if (EndsWithIgnoringCase(fileName, ".m3u") || EndsWithIgnoringCase(fileName, ".m3u8"))
        return PlaylistFormat::M3u;
    return std::nullopt;
}

void FindM3uEntries(Playlist &playlist)
{
    for (size_t i = 0; i < playlist.lines.size(); ++i) {
        const std::string &line = playlist.lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const size_t last = line.find_last_not_of(" \t");
        // Blanks around the location stay outside it and so survive rewriting, while inner ones
        // belong to it: "  a b.wav " gives offset 2 and "a b.wav".
        playlist.entries.push_back({i, first, line.substr(first, last - first + 1)});
    }
}

// FileN=location, the key in any case, N one or more digits.
void FindPlsEntries(Playlist &playlist)
{
    for (size_t i = 0; i < playlist.lines.size(); ++i) {
        const std::string &line = playlist.lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || !StartsWithIgnoringCase(std::string_view(line).substr(first), "file"))
            continue;
        // Skips the four letters of "file". In "File12 = a.wav" the digits run from 4 to 6, the
        // equals sign is at 7 and the location starts at 9.
        size_t position = first + 4;
        const size_t digits = position;
        while (position < line.size() && std::isdigit(static_cast<unsigned char>(line[position])))
            ++position;
        const size_t equals = line.find_first_not_of(" \t", position);
        // A key without digits, such as "File=" or "Filename=", is no entry.
        if (position == digits || equals == std::string::npos || line[equals] != '=')
            continue;
        const size_t start = line.find_first_not_of(" \t", equals + 1);
        // A key with an empty value gives no entry, so its line is written back as it is.
        if (start == std::string::npos)
            continue;
        const size_t last = line.find_last_not_of(" \t");
        playlist.entries.push_back({i, start, line.substr(start, last - start + 1)});
    }
}

} // namespace

bool HasPlaylistExtension(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".m3u") || EndsWithIgnoringCase(fileName, ".m3u8") ||
           EndsWithIgnoringCase(fileName, ".pls");
}

std::optional<Playlist> ReadPlaylist(std::string_view content, std::string_view fileName, std::string &problem)
{
    // This also turns away UTF-16 text, whose ASCII characters each contain a zero byte.
    if (content.find('\0') != std::string_view::npos) {
        problem = "not a playlist (it holds binary data)";
        return std::nullopt;
    }
    Playlist playlist;
    // Removed before the split, since it would otherwise stand in front of the header and keep it
    // from matching. For content shorter than the mark, substr just gives what there is.
    if (content.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        playlist.byteOrderMark = kUtf8ByteOrderMark;
        content.remove_prefix(kUtf8ByteOrderMark.size());
    }
    SplitLines(content, playlist);
    const std::optional<PlaylistFormat> format = FormatOf(playlist, fileName);
    if (!format) {
        problem = "not a playlist (no #EXTM3U or [playlist] header, and not named .m3u, .m3u8 or .pls)";
        return std::nullopt;
    }
    playlist.format = *format;
    if (*format == PlaylistFormat::M3u)
        FindM3uEntries(playlist);
    else
        FindPlsEntries(playlist);
    return playlist;
}

std::string WritePlaylist(const Playlist &playlist, const std::vector<std::string> &locations)
{
    std::string bytes = playlist.byteOrderMark;
    // Index of the next entry to write, and of its location too. One pass is enough because the
    // entries are in line order.
    size_t next = 0;
    for (size_t i = 0; i < playlist.lines.size(); ++i) {
        const std::string &line = playlist.lines[i];
        if (next < playlist.entries.size() && playlist.entries[next].line == i) {
            const PlaylistEntry &entry = playlist.entries[next];
            bytes.append(line, 0, entry.offset);
            bytes += locations[next];
            // Resumes after the old location, whatever the new one's length: in "File1=a.wav" the
            // offset is 6, so everything from index 11 on is kept, here nothing.
            bytes.append(line, entry.offset + entry.location.size());
            ++next;
        } else {
            bytes += line;
        }
        // Restores each line's own end, so a file with mixed line ends stays mixed.
        bytes += playlist.lineEnds[i];
    }
    return bytes;
}
