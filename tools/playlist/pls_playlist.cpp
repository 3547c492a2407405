/*
 * Picks the locations out of a PLS text: the shared line loop passes each line to PlsLocation,
 * which takes the value's start from ReadPlsKey. Section headers are not checked, so a FileN= line
 * counts wherever it stands.
 */
#include "tools/playlist/pls_playlist.h"

#include <algorithm>
#include <cctype>

#include "tools/playlist/playlist_lines.h"

namespace {

// FileN=location, the location not empty.
std::optional<size_t> PlsLocation(std::string_view line)
{
    const std::optional<PlsKey> key = ReadPlsKey(line, "file");
    if (!key || key->value == line.size())
        return std::nullopt;
    return key->value;
}

} // namespace

std::optional<PlsKey> ReadPlsKey(std::string_view line, std::string_view name)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || !StartsWithIgnoringCase(line.substr(first), name))
        return std::nullopt;
    size_t position = first + name.size();
    const size_t digits = position;
    while (position < line.size() && std::isdigit(static_cast<unsigned char>(line[position])))
        ++position;
    const size_t equals = line.find_first_not_of(" \t", position);
    // At least one digit must stand right after the name: "File=x" has none, and "Files1=x" stops
    // at the 's'.
    if (position == digits || equals == std::string_view::npos || line[equals] != '=')
        return std::nullopt;
    // "File1=a.mp3" gives number "1" and value 6.
    return PlsKey{line.substr(digits, position - digits),
                  std::min(line.find_first_not_of(" \t", equals + 1), line.size())};
}

bool ReadPlsEntries(std::string_view bytes, size_t start, std::vector<PlaylistEntry> &entries)
{
    return ReadLineEntries(bytes, start, PlsLocation, entries);
}
