// The lines of a line-based playlist (M3U, PLS), and the few text tests that reading
// one needs: shared by the format dispatch and each line-based format.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/playlist/playlist.h"

// Whether `text` starts with `prefix`, an ASCII letter's case aside: the keys and
// directives are ASCII, and no locale's own case (a Turkish 'I') makes a byte one of them.
inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

inline bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && StartsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

inline std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One line of the file: where its text starts and ends, before its line end (LF, CR LF,
// or a lone CR, as old Mac editors wrote).
struct PlaylistLine {
    size_t number, start, end;
};

// Calls take(line) for each line of `bytes` from `start`, until it answers false.
template <typename Take> void ForEachLine(std::string_view bytes, size_t start, Take take)
{
    size_t number = 1;
    // The next LF and the next CR are each searched for again only once a line passes
    // them: a file with only one of the two is not searched to its end for every line.
    size_t nextLf = 0, nextCr = 0;
    bool searched = false;
    while (start < bytes.size()) {
        if (!searched || nextLf < start)
            nextLf = std::min(bytes.find('\n', start), bytes.size());
        if (!searched || nextCr < start)
            nextCr = std::min(bytes.find('\r', start), bytes.size());
        searched = true;
        size_t end = std::min(nextLf, nextCr);
        if (!take(PlaylistLine{number++, start, end}))
            return;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// An entry for each line of `bytes` from `start` that holds a location: where
// locationStart(line's text) says it starts, up to the line's last character that is
// not a blank. False at an entry that PlaylistEntry cannot count (EntryAt).
template <typename LocationStart>
bool ReadLineEntries(std::string_view bytes, size_t start, LocationStart locationStart,
                     std::vector<PlaylistEntry> &entries)
{
    bool counted = true;
    ForEachLine(bytes, start, [&](const PlaylistLine &line) {
        const std::string_view text = bytes.substr(line.start, line.end - line.start);
        const std::optional<size_t> first = locationStart(text);
        if (first) {
            const size_t last = text.find_last_not_of(" \t");
            const std::optional<PlaylistEntry> entry = EntryAt(line.number, line.start + *first, last + 1 - *first);
            counted = entry.has_value();
            if (counted)
                entries.push_back(*entry);
        }
        return counted;
    });
    return counted;
}
