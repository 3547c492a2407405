// PLS playlists: an ini-style [playlist] section whose FileN= keys hold the locations;
// TitleN, LengthN, NumberOfEntries and every other line are no entries.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/playlist/playlist.h"

// A line's key NameN= (Name in any case, N one or more digits, blanks around it): N's
// digits, and where the value starts after its blanks (the line's end when it is empty).
struct PlsKey {
    std::string_view number;
    size_t value;
};

// The key `name`N of `line`; none when the line holds another key, or none.
std::optional<PlsKey> ReadPlsKey(std::string_view line, std::string_view name);

// Appends the entries of the PLS text `bytes`, whose lines start at `start` (after a
// byte order mark).
// False at an entry that PlaylistEntry cannot count (EntryAt).
bool ReadPlsEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries);
