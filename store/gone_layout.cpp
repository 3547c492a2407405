/*
 * Keeps a playlist's gone entries as one registry text, joined with '\n' on writing and split
 * there on reading. Both directions take the value's name from GoneValueName, so changing its
 * escaping would orphan lists already stored. A write replaces the whole list: to change one
 * entry, read the list, edit it and pass all of it back.
 */
#include "store/gone_layout.h"

#include <algorithm>

#include "store/registry_access.h"

namespace {

std::string FoldedAscii(std::string_view name)
{
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace

// Keeps paths that differ only in ASCII case apart: "/a/B^" becomes "/a/^B^^", but "/a/b^" becomes
// "/a/b^^".
std::string GoneValueName(std::string_view playlist)
{
    std::string name;
    for (const char c : playlist) {
        if (c == '^' || (c >= 'A' && c <= 'Z'))
            name += '^';
        name += c;
    }
    return name;
}

bool IsStorableGoneEntry(std::string_view entry)
{
    return !entry.empty() && entry.find_first_of("\r\n") == std::string_view::npos;
}

LONG ReadStoredGoneEntries(const std::string &playlist, std::vector<std::string> &entries)
{
    entries.clear();
    if (playlist.empty())
        return ERROR_SUCCESS;
    RegistryKey key;
    const LONG opened = OpenRegistryKeyToRead(std::string(kGoneKey).c_str(), key);
    if (opened != ERROR_SUCCESS)
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : opened;
    // The registry's names fold ASCII case: so does the match.
    const std::string wanted = FoldedAscii(GoneValueName(playlist));
    std::string stored;
    const LONG read = ReadRegistryTexts(key.Get(), [&](std::string_view name, std::string_view text) {
        if (FoldedAscii(name) == wanted)
            stored = text;
    });
    if (read != ERROR_SUCCESS)
        return read;
    // Only text ended by '\n' counts: "a\n\nb\nc" gives "a" and "b", skipping the empty piece and
    // the unended "c".
    for (size_t start = 0, end; (end = stored.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start)
            entries.push_back(stored.substr(start, end - start));
    return ERROR_SUCCESS;
}

LONG WriteStoredGoneEntries(const std::string &playlist, const std::vector<std::string> &entries)
{
    // One unstorable entry refuses the whole list before the registry is touched; an inner '\n'
    // would read back as two entries.
    if (playlist.empty() || !std::all_of(entries.begin(), entries.end(), IsStorableGoneEntry))
        return ERROR_INVALID_PARAMETER;
    RegistryKey key;
    if (entries.empty()) {
        // Opened, not created, so clearing a list adds no key; a missing key or value already
        // means no entries.
        const LONG opened = OpenRegistryKeyToChange(std::string(kGoneKey).c_str(), key);
        if (opened == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        const LONG deleted =
            opened == ERROR_SUCCESS ? DeleteRegistryValue(key.Get(), GoneValueName(playlist).c_str()) : opened;
        return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
    }
    if (const LONG created = CreateRegistryKey(std::string(kGoneKey).c_str(), key); created != ERROR_SUCCESS)
        return created;
    std::string text;
    for (const std::string &entry : entries)
        text += entry + '\n';
    return WriteRegistryText(key.Get(), GoneValueName(playlist).c_str(), text);
}
