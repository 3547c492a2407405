// A playlist entry's location as a path on this system, and a new path written back in
// the form the entry had: relative to the playlist's folder when it was relative, as a
// file:// URI (percent-encoded) when it was one. In a list whose every location is a URI
// reference, a path is percent-encoded too, and written with '/'.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/host/path_components.h"

// How a list spells its locations: each a path or a URL (M3U, PLS), or each a URI
// reference, which a path is only as a relative or absolute reference (XSPF).
enum class LocationSyntax { PathOrUrl, UriReference };

// A run holds one for each entry of its lists: the texts first and the small fields
// together, so that none is padded.
struct EntryLocation {
    enum class Kind : unsigned char { Path, FileUri, Remote };
    // The path that the location names, made absolute against the playlist's folder;
    // for a remote location (a URL of another scheme or host), the text as it is.
    std::string path;
    // A file URI's authority as written ("" or "localhost", in its case).
    std::string authority;
    Kind kind = Kind::Path;
    bool relative = false;
    // The separator that a relative location used, for writing it back in its style.
    char separator = '/';
    // Whether its path was percent-decoded, and is written back percent-encoded: a file
    // URI's, or any path of a list of URI references. Such a path is spelled in UTF-8.
    bool percentEncoded = false;
    // Whether a percent-escape decoded to a NUL, which no name holds: the system would
    // read the path only up to it. Such a location names no file and is not relinked.
    bool holdsNul = false;
    // Whether its text has a ".." after a name ("old/Album/../x"): its path is what its
    // components name, which the system may not open by that text; it is written back
    // without the "..", as the path it named, once resolved.
    bool climbsBack = false;
};

// Whether something is at a path of this system (PathExists).
using PathExistence = std::function<bool(const std::string &path)>;

// Reads `location` from a playlist in `playlistDirectory` (absolute, with its trailing
// separator; in UTF-8 for a list of URI references, whose relative paths it completes).
// A list may have been written on another system: a location is read in the syntax that it
// was written in (WrittenPathSyntax), so that on Linux "D:\Music\x.flac", "\\server\x.flac"
// and "Music\x.flac" name Windows' folders, and "Music/AC\DC/x.flac" a Linux name with a
// '\'. A location that Windows alone would write is first looked for, with `exists`, as a
// path of this system, whose reading wins when something is there. An absolute path's "."
// and ".." are taken away by its text, as a relative one's are in joining it to the
// playlist's folder, before anything is looked for.
EntryLocation ReadEntryLocation(std::string_view location, std::string_view playlistDirectory, FileNaming naming,
                                const PathExistence &exists, LocationSyntax syntax = LocationSyntax::PathOrUrl);

// The text for `newPath`, a path of this system, in the form of `form`, for the same
// playlist folder (both in UTF-8 when the form is percent-encoded). The text names
// `newPath` again when read as ReadEntryLocation reads it.
std::string WriteEntryLocation(std::string newPath, const EntryLocation &form, std::string_view playlistDirectory,
                               FileNaming naming);
