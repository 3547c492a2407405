#include "tools/host/remembered_moves.h"

#include "platform/registry_update_lock.h"
#include "store/registry_access.h"

LONG ReadRememberedMoves(const std::optional<std::string> &category, std::vector<RememberedMoves> &remembered)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    remembered.clear();
    // One state of the registry for the whole listing, as the locations' is read.
    const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
    std::vector<std::string> names;
    if (const LONG listed = ReadStoredMoveCategories(names); listed != ERROR_SUCCESS)
        return listed;
    for (const std::string &name : names) {
        if (category && name != *category)
            continue;
        RememberedMoves moves{name, {}};
        if (const LONG read = ReadStoredMoves(name, moves.moves); read != ERROR_SUCCESS) {
            remembered.clear();
            return read;
        }
        if (!moves.moves.empty())
            remembered.push_back(std::move(moves));
    }
    return ERROR_SUCCESS;
}

LONG RememberMoves(const std::string &category, const std::vector<StoredMove> &moves)
{
    if (moves.empty())
        return ERROR_SUCCESS;
    SetRegistryRoot(HKEY_CURRENT_USER);
    // All of them in one update, with one flush to the disk rather than one for each.
    RegistryUpdateLock together;
    if (!together.IsHeld())
        return together.Status();
    const LONG written = WriteStoredMoves(category, moves);
    return written == ERROR_SUCCESS ? together.Commit() : written;
}

LONG ForgetMove(const std::string &category, const std::string &from)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    return DeleteStoredMove(category, from);
}
