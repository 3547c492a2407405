// PLS playlists: an ini-style [playlist] section whose FileN= keys hold the locations;
// TitleN, LengthN, NumberOfEntries and every other line are no entries.
#pragma once

#include <string_view>
#include <vector>

#include "tools/playlist/playlist.h"

// Appends the entries of the PLS text `bytes`, whose lines start at `start` (after a
// byte order mark).
void ReadPlsEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries);
