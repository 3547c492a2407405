// Files that a process keeps for the user's later processes, in a folder of the user's own
// (kept_additions_folder.h): written whole or not at all, and read only when they are what
// such a file must be, so that a file somebody else planted or damaged steers nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// Which file a name stood for when it was read: a later file under the same name is
// another.
struct PrivateFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const PrivateFileIdentity &) const = default;
};

// The names of the files in `folder` that begin with `prefix` (the folder's own names,
// without the folder); none when it cannot be listed.
std::vector<std::string> ListFilesNamed(const std::string &folder, std::string_view prefix);

// Reads the file `path` whole into `bytes`: ERROR_SUCCESS; ERROR_FILE_NOT_FOUND when there
// is none; ERROR_INVALID_OWNER for a file that is not the user's alone (Linux: another
// user's, or one others may write); ERROR_BADDB for what is not a regular file (a link is
// not followed); ERROR_NOT_ENOUGH_MEMORY, reading nothing, for one longer than `limit`
// bytes; ERROR_CANTREAD when it cannot be read.
LONG ReadPrivateFile(const std::string &path, size_t limit, std::string &bytes, PrivateFileIdentity &identity);

// Makes `path` hold `bytes`, the user's alone (0600): written beside it, flushed to the
// disk and then put in its place, so that a reader finds the old file or the new one,
// whole, whatever happens meanwhile. ERROR_SUCCESS, or why it is not in place (and then
// the old one stays).
LONG ReplacePrivateFile(const std::string &path, std::string_view bytes);

// Removes `path` when it is still the file `identity` names: true when it is gone (or was
// already).
bool RemovePrivateFile(const std::string &path, const PrivateFileIdentity &identity);

// Renames `path` to `newPath` when it is still the file `identity` names: true when it
// was renamed.
bool RenamePrivateFile(const std::string &path, const PrivateFileIdentity &identity, const std::string &newPath);

// Removes the new files that ReplacePrivateFile left in `folder` where a process was
// killed while it wrote one (".new-*"): each once its writer holds it no more (a writer
// holds its new file from the moment it is made until it is in place); an empty one, which
// a writer may have made a moment ago and not yet taken, only once it is an hour old
// (kAbandonedEmptyFileAgeSeconds). A link or a folder of that name is left.
void RemoveAbandonedNewFiles(const std::string &folder);
inline constexpr long long kAbandonedEmptyFileAgeSeconds = 60LL * 60;

// Removes `path`, a file that this process alone writes: true when it is gone (or was
// already).
bool RemoveOwnPrivateFile(const std::string &path);
