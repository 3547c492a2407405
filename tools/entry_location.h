// A playlist entry's location as a path on this system, and a new path written back in
// the form the entry had: relative to the playlist's folder when it was relative, as a
// file:// URI (percent-encoded) when it was one.
#pragma once

#include <string>
#include <string_view>

#include "path_components.h"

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
};

// Reads `location` from a playlist in `playlistDirectory` (absolute, with its trailing
// separator).
EntryLocation ReadEntryLocation(std::string_view location, std::string_view playlistDirectory, FileNaming naming);

// The text for `newPath` in the form of `form`, for the same playlist folder.
std::string WriteEntryLocation(std::string newPath, const EntryLocation &form, std::string_view playlistDirectory,
                               FileNaming naming);

// Whether `path` is absolute on either kind of system: it starts with a separator, or
// with a drive letter, its colon and a separator. A list may come from the other one.
bool IsAbsoluteAnywhere(std::string_view path);
