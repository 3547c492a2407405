// The entries of relink's playlists that the user declined in the dialogs: read for each
// playlist before the run, so that it asks no more for them, and kept after it, each
// playlist's as they are then (an entry found again, or no longer in the list, drops out).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

class DeclinedEntries {
public:
    // Reads those of each of `playlists` (absolute paths, in the run's order):
    // ERROR_SUCCESS, or why they could not all be read (the others are read all the same).
    LONG Read(const std::vector<std::string> &playlists);

    // Whether the user declined the entry `text` of the `playlist`th playlist before.
    bool DeclinedBefore(size_t playlist, std::string_view text) const;

    // The entry `text` of the `playlist`th playlist is gone after this run.
    void Gone(size_t playlist, std::string_view text);

    // Keeps every playlist's whose entries gone changed, in one update: ERROR_SUCCESS, or
    // why they could not be kept.
    LONG Keep() const;

private:
    struct Playlist {
        std::string path;
        std::set<std::string, std::less<>> before, after;
    };
    std::vector<Playlist> m_playlists;
};
