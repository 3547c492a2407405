// A playlist file as the tool reads and writes it back: every byte that is not an
// entry's location (header, comments, titles, lengths, byte order mark, line ends) is
// kept, so that a relinked playlist differs from the original only where a location
// changed.
//
// M3U and M3U8: one location per line; lines that start with '#' (#EXTM3U, #EXTINF, ...)
// and blank lines are kept as they are (m3u_playlist.h). PLS: an ini-style [playlist]
// section whose FileN= keys hold the locations; TitleN, LengthN, NumberOfEntries and
// every other line are kept (pls_playlist.h). XSPF: XML whose track locations are the
// entries (xspf_playlist.h); every other byte is kept. MLT XML, video editors' projects:
// the files that their producers name are the entries (mlt_project.h). Here: which format
// a file is, and the writing back, which is the same for all of them but for XML's escapes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/playlist/content_identity.h"

enum class PlaylistFormat { M3u, Pls, Xspf, Mlt };

// A list of millions keeps one for each entry through the run: 16 bytes.
struct PlaylistEntry {
    uint32_t line;   // its line's number, from 1
    uint32_t length; // of its location, as the file spells it
    size_t offset;   // where its location starts in the file's bytes
};

// What a reading says of a list whose entry lies beyond what PlaylistEntry counts.
constexpr std::string_view kBeyondEntryCounts =
    "not read (an entry of 4 GiB or more, or beyond its 4,294,967,295th line)";

// The entry at `line` whose location is `length` bytes from `offset`; none when its line's
// number or its length does not fit.
inline std::optional<PlaylistEntry> EntryAt(size_t line, size_t offset, size_t length)
{
    if (line > UINT32_MAX || length > UINT32_MAX)
        return std::nullopt;
    return PlaylistEntry{static_cast<uint32_t>(line), static_cast<uint32_t>(length), offset};
}

// The namespaces declared around an XSPF's tracks from the track that starts at `from`
// on, spelled as a start tag's attributes declare them (` xmlns="..." xmlns:x="..."`).
struct XspfScope {
    size_t from;
    std::string declarations;
};

struct Playlist {
    PlaylistFormat format = PlaylistFormat::M3u;
    // Whether its text is UTF-8 (an M3U8, an XSPF, an MLT project, or any playlist with a UTF-8 byte order
    // mark) rather than the system's own narrow text.
    bool utf8 = false;
    // The file's bytes as they were read, byte order mark and line ends included.
    std::string bytes;
    std::vector<PlaylistEntry> entries; // in the file's order
    // XSPF's and MLT's: whether each entry's location means what it spells (most of them),
    // and is read from the bytes; and the others' locations as XML means them, their
    // references and CDATA resolved, by entry in its order. M3U and PLS spell their
    // locations as they are.
    std::vector<bool> spelled;
    std::vector<std::pair<size_t, std::string>> decoded;
    // XSPF's only: the bases (xml:base) that its locations are under, each the nearest one
    // in scope resolved against those around it (the document's own folder still to come),
    // and the index of each entry's (none where no entry is under a base); bases[0] is "",
    // that of a location under none.
    std::vector<std::string> bases;
    std::vector<size_t> baseOf;
    // XSPF's only, for what a track says of its entries, read again from the bytes when
    // asked (entry_metadata.h): where each entry's track starts, the namespaces declared
    // around the tracks (scopes[0] from the first track on), and whether its elements are
    // in no namespace.
    std::vector<uint32_t> trackBefore; // how far before its location each entry's track starts
    std::vector<XspfScope> scopes;
    bool inNoNamespace = false;
    // MLT's only: the folder that its relative resources are under, as <mlt root="..."> says
    // (empty: none, the project's own folder); and what its producers say of the bytes of
    // their files, with the index there of each entry's (SIZE_MAX: none).
    std::string root;
    std::vector<ContentIdentity> identities;
    std::vector<size_t> identityOf;
    // MLT's only: the entries inside an XML document that the project holds as a text of its
    // own (a title's), in their order, whose new locations are escaped twice.
    std::vector<size_t> twiceEscaped;
    // MLT's only: the entries that name a folder, not a file (where the editor keeps what it
    // makes for the project), in their order.
    std::vector<size_t> folders;
    // What a reader should know of how the file was read, in a few words each: an XSPF
    // read without its namespace.
    std::vector<std::string> notes;

    bool IsXml() const { return format == PlaylistFormat::Xspf || format == PlaylistFormat::Mlt; }

    // The base that entry `i`'s location is under; empty: none but the playlist's folder.
    std::string_view Base(size_t i) const { return baseOf.empty() ? std::string_view() : bases[baseOf[i]]; }

    // Whether entry `i`'s location is escaped twice as the file holds it.
    bool TwiceEscaped(size_t i) const { return std::binary_search(twiceEscaped.begin(), twiceEscaped.end(), i); }

    // Whether entry `i` names a folder.
    bool NamesFolder(size_t i) const { return std::binary_search(folders.begin(), folders.end(), i); }

    // Where entry `i`'s track starts: XSPF's only.
    size_t TrackStart(size_t i) const { return entries[i].offset - trackBefore[i]; }

    // Entry `i`'s location: as the file spells it, or as XML means it; valid while the
    // playlist is unchanged.
    std::string_view Location(size_t i) const
    {
        if (IsXml() && !spelled[i]) {
            // A project decodes every entry: its text is the i-th.
            if (i < decoded.size() && decoded[i].first == i)
                return decoded[i].second;
            return std::lower_bound(decoded.begin(), decoded.end(), i,
                                    [](const auto &text, size_t entry) { return text.first < entry; })
                ->second;
        }
        return std::string_view(bytes).substr(entries[i].offset, entries[i].length);
    }
};

// Reads `content`, the bytes of the file `fileName`. The format is the one its header
// names (#EXTM3U, [playlist], or an XML document's first '<': an MLT project by its root
// <mlt>, else XSPF) or else its name's extension (.m3u, .m3u8, .pls, .xspf). None, with
// `problem` saying why in a few words, when it is no playlist: neither names a format, its
// text is UTF-16 or holds NUL bytes (which no playlist's text does), or it is XML but no
// XSPF or MLT project that ReadXspfEntries or ReadMltEntries takes.
std::optional<Playlist> ReadPlaylist(std::string content, std::string_view fileName, std::string &problem);

// The playlist's bytes with each entry's location replaced, handed to a sink in pieces as
// they are made, so that a run holds neither the new playlist whole nor every entry's new
// text until the end: Put for each entry in order, then Finish. What lies between the
// changed locations goes out straight from the kept bytes; the new locations and the short
// runs between them are gathered into pieces of about 64 KiB first. A location that is as
// the file has it (as XML means it, for XSPF and MLT) is kept as the file spells it, with
// its references: a playlist with nothing changed reaches the sink only at Finish. An XML
// location is escaped as XML text.
class PlaylistWriter {
public:
    // Takes a piece of the new playlist; false when it could not be written whole.
    using Sink = std::function<bool(std::string_view piece)>;

    PlaylistWriter(const Playlist &playlist, Sink sink);

    // The bytes up to entry `entry` and its new location. REQUIRES: entries in order.
    void Put(size_t entry, std::string_view location);
    // The bytes after the last entry. False when a piece could not be written, now or
    // before; nothing more goes to the sink after such a piece.
    bool Finish();
    // How many entries Put changed.
    size_t Changed() const { return m_changed; }

private:
    void Send(std::string_view piece);
    void SendGathered();

    const Playlist &m_playlist;
    Sink m_sink;
    std::string m_gathered;
    size_t m_copied = 0; // the playlist's bytes up to here have gone, or are gathered
    size_t m_changed = 0;
    bool m_bFailed = false;
};

// Whether `location` can be written as an entry's location of `playlist` and be read back
// as this one entry. An M3U or PLS line holds no line end and keeps no blank at its ends,
// and an M3U line that starts with '#' is a comment: a name that would need one of them,
// or holds any other control character, would change the list's lines or be read as
// another name. XML escapes a tab and a line end, holds no other control character, and
// keeps no blank at a location's ends either.
bool CarriesLocation(const Playlist &playlist, std::string_view location);

// The playlist's bytes with each entry's location replaced by `locations[i]`, as
// PlaylistWriter makes them. REQUIRES: one location per entry.
std::string WritePlaylist(const Playlist &playlist, const std::vector<std::string> &locations);

// Whether `fileName` is named as a playlist is (.m3u, .m3u8, .pls or .xspf, in any case).
bool HasPlaylistExtension(std::string_view fileName);
