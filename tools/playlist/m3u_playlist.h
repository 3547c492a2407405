// M3U and M3U8 playlists: one location per line; lines that start with '#' (#EXTM3U,
// #EXTINF, ...) and blank lines are no entries.
#pragma once

#include <string_view>
#include <vector>

#include "tools/playlist/playlist.h"

// Appends the entries of the M3U text `bytes`, whose lines start at `start` (after a
// byte order mark).
// False at an entry that PlaylistEntry cannot count (EntryAt).
bool ReadM3uEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries);
