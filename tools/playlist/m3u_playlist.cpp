#include "tools/playlist/m3u_playlist.h"

#include <optional>

#include "tools/playlist/playlist_lines.h"

namespace {

// The location that `line` holds, from its first character that is not a blank up to
// its last; none for a comment or directive.
std::optional<size_t> M3uLocation(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return std::nullopt;
    return first;
}

} // namespace

bool ReadM3uEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries)
{
    return ReadLineEntries(bytes, start, M3uLocation, entries);
}
