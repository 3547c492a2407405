// What a playlist says of an entry beside its location: how long it lasts, who made it,
// its title and its album, so that a file found for it can be weighed against its own
// tags. M3U: the #EXTINF, #EXTART and #EXTALB directives between the entry and the one
// before it; PLS: the TitleN and LengthN of the entry's FileN; XSPF: the <creator>,
// <title>, <album> and <duration> of the entry's track; an MLT project: the size and hash
// its producer keeps of the entry's file. Entries that `locate` reads from standard input
// say nothing beside their path.
//
// It is read from the playlist's bytes when asked, not kept when the playlist is read: a
// run asks of few entries, only where a choice needs it, and a list of millions of
// entries would otherwise hold all their texts through the run. The reading keeps only
// where each XSPF entry's track starts, as the XML around it cannot be read backwards.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/playlist/playlist.h"

struct EntryMetadata {
    // The entry's length; none when the playlist says none, or says -1 or 0, which players
    // write for a length they do not know.
    std::optional<double> seconds;
    // UTF-8, as the playlist spells them after its own decoding (an XSPF's references and
    // CDATA resolved, a playlist in the system's text converted), without blanks at
    // their ends; empty when the playlist says nothing, or nothing that is text.
    std::string artist, title, album;
    // What the project says of the bytes of the entry's file; initialised, so that a list of
    // the fields before it may leave it out.
    ContentIdentity identity = {};
};

// What `playlist` keeps of the bytes of entry `entry`'s file, as Of says it: nothing
// but for a project's entries, read without the rest of what the playlist says.
ContentIdentity IdentityOf(const Playlist &playlist, size_t entry);

// Reads what `playlist` says of its entries, one entry when asked. The playlist must
// stay as it is while this lives. Not to be shared between threads: a PLS's first
// question makes the reader's index of its keys.
class EntryMetadataReader {
public:
    explicit EntryMetadataReader(const Playlist &playlist);

    // What the playlist says of entry `entry`. A field that is malformed is left empty
    // (a length that is no number, a text that is not UTF-8); reading never fails.
    EntryMetadata Of(size_t entry);

private:
    // A PLS's TitleN or LengthN line: N, and where the line starts.
    using KeyedLine = std::pair<size_t, size_t>;

    void IndexPlsKeys();

    const Playlist &m_playlist;
    bool m_bIndexed = false;
    std::vector<KeyedLine> m_titles, m_lengths; // by N, each N's first line first
};
