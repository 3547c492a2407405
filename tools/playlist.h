// A playlist file as the tool reads and writes it back: every byte that is not an
// entry's location (header, comments, titles, lengths, byte order mark, line ends) is
// kept, so that a relinked playlist differs from the original only where a location
// changed.
//
// M3U and M3U8: one location per line; lines that start with '#' (#EXTM3U, #EXTINF, ...)
// and blank lines are kept as they are. PLS: an ini-style [playlist] section whose
// FileN= keys hold the locations; TitleN, LengthN, NumberOfEntries and every other line
// are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PlaylistFormat { M3u, Pls };

struct PlaylistEntry {
    size_t line;          // its line's number, from 1
    size_t offset;        // where its location starts in the file's bytes
    std::string location; // as the file spells it
};

struct Playlist {
    PlaylistFormat format = PlaylistFormat::M3u;
    // Whether its text is UTF-8 (an M3U8, or any playlist with a UTF-8 byte order mark)
    // rather than the system's own narrow text.
    bool utf8 = false;
    // The file's bytes as they were read, byte order mark and line ends included.
    std::string bytes;
    std::vector<PlaylistEntry> entries; // in the file's order
};

// Reads `content`, the bytes of the file `fileName`. The format is the one its header
// names (#EXTM3U, [playlist]) or else its name's extension (.m3u, .m3u8, .pls). None,
// with `problem` saying why in a few words, when it is no playlist: neither names a
// format, or it holds NUL bytes (which no playlist's text does).
std::optional<Playlist> ReadPlaylist(std::string content, std::string_view fileName, std::string &problem);

// The playlist's bytes with each entry's location replaced by `locations[i]`.
// REQUIRES: one location per entry.
std::string WritePlaylist(const Playlist &playlist, const std::vector<std::string> &locations);

// Whether `fileName` is named as a playlist is (.m3u, .m3u8 or .pls, in any case).
bool HasPlaylistExtension(std::string_view fileName);
