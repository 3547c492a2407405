#include "tools/playlist/pls_playlist.h"

#include <cctype>
#include <optional>

#include "tools/playlist/playlist_lines.h"

namespace {

// FileN=location, the key in any case, N one or more digits.
std::optional<size_t> PlsLocation(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || !StartsWithIgnoringCase(line.substr(first), "file"))
        return std::nullopt;
    size_t position = first + 4;
    const size_t digits = position;
    while (position < line.size() && std::isdigit(static_cast<unsigned char>(line[position])))
        ++position;
    const size_t equals = line.find_first_not_of(" \t", position);
    if (position == digits || equals == std::string_view::npos || line[equals] != '=')
        return std::nullopt;
    const size_t start = line.find_first_not_of(" \t", equals + 1);
    if (start == std::string_view::npos)
        return std::nullopt;
    return start;
}

} // namespace

void ReadPlsEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries)
{
    ReadLineEntries(bytes, start, PlsLocation, entries);
}
