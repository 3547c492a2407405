/*
 * Reads and writes the declared entries in the current user's registry, each call setting the
 * registry root first and then working under one RegistryUpdateLock.
 */
#include "tools/host/declared_gone.h"

#include "platform/registry_update_lock.h"
#include "store/gone_layout.h"
#include "store/registry_access.h"

LONG ReadDeclaredGone(const std::string &playlist, std::vector<std::string> &entries)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
    return ReadStoredGoneEntries(playlist, entries);
}

LONG KeepDeclaredGone(const std::vector<DeclaredGone> &playlists)
{
    if (playlists.empty())
        return ERROR_SUCCESS;
    SetRegistryRoot(HKEY_CURRENT_USER);
    RegistryUpdateLock together;
    if (!together.IsHeld())
        return together.Status();
    for (const DeclaredGone &declared : playlists) {
        // An entry left out does not fail the update, and a list left empty is still written, to
        // replace what was stored.
        std::vector<std::string> storable;
        for (const std::string &entry : declared.entries)
            if (IsStorableGoneEntry(entry))
                storable.push_back(entry);
        // A failed write returns before Commit, which is reached only once each playlist has been
        // written.
        if (const LONG written = WriteStoredGoneEntries(declared.playlist, storable); written != ERROR_SUCCESS)
            return written;
    }
    return together.Commit();
}
