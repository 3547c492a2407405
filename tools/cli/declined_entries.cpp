/*
 * Holds two sets for each playlist, the entries declined before the run and those gone after it,
 * and stores only the playlists where they differ. Read comes first, because the other methods
 * find a playlist by its position in the list that Read was given.
 */
#include "tools/cli/declined_entries.h"

#include "tools/host/declared_gone.h"

LONG DeclinedEntries::Read(const std::vector<std::string> &playlists)
{
    LONG status = ERROR_SUCCESS;
    for (const std::string &path : playlists) {
        std::vector<std::string> entries;
        if (const LONG read = ReadDeclaredGone(path, entries); read != ERROR_SUCCESS)
            status = read;
        // Added even when reading failed, with whatever was read, so that later positions still
        // match the run's playlists.
        m_playlists.push_back({path, {entries.begin(), entries.end()}, {}});
    }
    return status;
}

bool DeclinedEntries::DeclinedBefore(size_t playlist, std::string_view text) const
{
    const auto &before = m_playlists[playlist].before;
    return before.find(text) != before.end();
}

void DeclinedEntries::Gone(size_t playlist, std::string_view text) { m_playlists[playlist].after.emplace(text); }

LONG DeclinedEntries::Keep() const
{
    std::vector<DeclaredGone> changed;
    // An entry in `before` that Gone never named makes the sets differ, and so drops out of what
    // is kept.
    for (const Playlist &playlist : m_playlists)
        if (playlist.after != playlist.before)
            changed.push_back({playlist.path, {playlist.after.begin(), playlist.after.end()}});
    return KeepDeclaredGone(changed);
}
