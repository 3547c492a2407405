// An XSPF location under an xml:base: read as a reader that honours the base reads it,
// and written so that such a reader finds the new file.
#pragma once

#include <string>
#include <string_view>

#include "tools/playlist/entry_location.h"

// Whether the location `text` depends on its base: a relative reference that is no path
// from the root ("/x") and no network-path reference ("//host/x"). A location with a
// scheme, and a path from the root under a local base, name the same file under any base.
bool DependsOnBase(std::string_view text);

// The folder of this system that `base` (an XSPF's base, resolved as far as the document
// goes: xml:base) names for a playlist in `playlistDirectory` (absolute, in UTF-8, with its
// trailing separator): what its last '/' ends, in UTF-8 with its trailing separator. Empty
// when the base is no local folder (a URL of another scheme, another host's file).
std::string BaseFolder(std::string_view base, std::string_view playlistDirectory, FileNaming naming,
                       const PathExistence &exists);

// The location for `newPath` (a path of this system, in UTF-8) under a base whose local
// folder is `baseFolder` (BaseFolder; empty: none): relative to that folder and
// percent-encoded when the new path lies under it, and else an absolute file:// URI, which
// no base changes.
std::string WriteUnderBase(std::string newPath, std::string_view baseFolder, FileNaming naming);
