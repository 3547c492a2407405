// XSPF playlists: XML in UTF-8 whose root is <playlist> in the namespace
// http://xspf.org/ns/0/, read with Expat. Each <location> of a playlist/trackList/track
// is an entry (a track may have several); its span in the bytes is kept with its text as
// XML means it, character references, entities and CDATA sections resolved, so that
// everything else is written back byte for byte. A location is a URI reference under the
// nearest xml:base in scope (on any element from the root to the location itself).
// Where each entry's track starts is kept too, with the namespaces declared around it,
// so that what the track says of the entry can be read again when asked.
//
// Players write, and their own test lists hold, documents of the same elements in no
// namespace at all: such a document, whose root is <playlist> in none, is read as one of
// XSPF's whose elements are all in none, with a note that says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/playlist/entry_metadata.h"
#include "tools/playlist/playlist.h"

// The entries of the XSPF document `bytes` (a UTF-8 byte order mark included) into
// `playlist`: its entries, with `decoded[i]` entry i's text, its bases, where its tracks
// start and its notes. A location's surrounding whitespace is not part of it; an empty location, and one that
// holds markup (an element, a comment), is no entry: it stays as it is. False, with
// `problem` saying why in a few words, when `bytes` is not well-formed XML (the error and
// its line), not XSPF, declares an encoding other than UTF-8, or declares an entity.
bool ReadXspfEntries(std::string_view bytes, Playlist &playlist, std::string &problem);

// What the track of the XSPF `playlist`'s entry `entry` says of it: its <creator>,
// <title>, <album> and <duration> (milliseconds), each the first of its name among the
// track's own children, its text as XML means it. The track is read again from the
// playlist's bytes, under the namespaces declared around it, up to its end.
EntryMetadata ReadXspfTrackMetadata(const Playlist &playlist, size_t entry);

// Appends `text` as an element's character data: '&', '<' and '>' escaped, and a tab or
// line end as a character reference, which no parser turns into another; with `quotes`,
// both quotes escaped too, so that it may stand as an attribute's value as well.
void AppendXmlText(std::string_view text, std::string &to, bool quotes = false);
