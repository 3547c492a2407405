// The playlist entries that the user declared gone in relink's dialogs, kept for later
// runs in the current user's registry beside the moved trees, in their layout
// (store/gone_layout.h): a rerun does not ask for them again.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// Puts into `entries` the texts of the entries of `playlist` (its absolute path) declared
// gone. ERROR_SUCCESS, also when none are, or why they could not be read (and then
// `entries` is empty).
LONG ReadDeclaredGone(const std::string &playlist, std::vector<std::string> &entries);

// One playlist's entries declared gone, all of them: none forgets the playlist's.
struct DeclaredGone {
    std::string playlist;
    std::vector<std::string> entries;
};

// Keeps each of `playlists` in one update: ERROR_SUCCESS, or why they could not all be
// kept. Entries that cannot be stored (a text with a line end) are left out.
LONG KeepDeclaredGone(const std::vector<DeclaredGone> &playlists);
