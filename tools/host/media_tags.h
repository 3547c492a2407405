// What a media file says of itself, read from its own tags and audio properties: what a
// relink can weigh a candidate file by against what a playlist says of its entry.
#pragma once

#include <optional>
#include <string>

struct MediaTags {
    // In UTF-8; empty when the file has no such tag (several values of one are joined by a
    // space). The artist is the track's own, never the album's artist in its place.
    std::string title, artist, album;
    // The duration, to the millisecond where the file gives it; none when it says 0 or
    // nothing.
    std::optional<double> seconds;
};

// The tags of the file at `path` (a path of this system in its narrow text, as every path
// of the tool is), read without decoding its audio: the duration is what its headers
// state. The format is told by what the file holds, whatever its name says. None when it
// is not media that TagLib reads: a file of another kind, a damaged one or one cut off
// within its headers, or no regular file at all (missing, a folder, a pipe or a device,
// which is never read, so that no read waits on another program).
std::optional<MediaTags> ReadMediaTags(const std::string &path);
