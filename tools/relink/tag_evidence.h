// What a candidate file says of itself (its tags and length), weighed against what the
// playlist says of the entry (#EXTINF's length and "artist - title", #EXTART, #EXTALB,
// an XSPF track's creator, title, album and duration): the evidence that tells apart
// same-named files that the folders cannot, and that contradicts a file the folders
// would let through.
//
// A field counts only where both say something. Lengths agree within kLengthSlack, as
// players round them to whole seconds. An artist or an album agrees when every word of one
// is a word of the other (name_words.h); a title only when both have the same words, but
// for numbers and the words that mark a version ("Live", "Remastered"), as a title of a
// word or two is found within many others. A title that the file's name holds refuses
// nothing, as many playlists carry a file's name where its title would be ("Track 01" for
// "Track 01.flac") and the tags may call it otherwise. One field that disagrees
// contradicts the file, whatever the others say.
#pragma once

#include <string_view>

#include "tools/host/media_tags.h"
#include "tools/playlist/entry_metadata.h"

struct TagJudgement {
    // Something that both say disagrees.
    bool contradicted = false;
    // How many of the fields that both say agree: the length, the title, the artist and
    // the album.
    int agreeing = 0;
    // Both the title and the length agree: what tells one recording from every other,
    // wherever its folders put it.
    bool titleAndLength = false;
    // The project's size and hash of the entry's file are this file's: its very bytes,
    // whatever else is said.
    bool identical = false;
};

inline constexpr double kLengthSlack = 2.0; // seconds

// Whether the playlist says anything that a file's tags, or its bytes, could be weighed
// against.
bool SaysAnything(const EntryMetadata &said);

// `own`: the candidate's tags; `fileName`: its name.
TagJudgement WeighTags(const EntryMetadata &said, const MediaTags &own, std::string_view fileName);
