/*
 * Stores path moves as registry values, one key per category, by applying the shared category and
 * registry helpers to the Moves key. Only WriteStoredMoves creates a key. Writing and deleting
 * first check that the category is storable; reading does not.
 */
#include "store/move_layout.h"

#include <algorithm>

#include "store/category_keys.h"
#include "store/registry_access.h"

std::string MovesKeyPath(std::string_view category) { return CategoryKeyPathUnder(kMovesKey, category); }

bool IsStorableMovesCategory(std::string_view category) { return IsStorableCategoryUnder(kMovesKey, category); }

LONG ReadStoredMoveCategories(std::vector<std::string> &categories)
{
    return ReadCategoriesUnder(kMovesKey, categories);
}

LONG ReadStoredMoves(std::string_view category, std::vector<StoredMove> &moves)
{
    moves.clear();
    RegistryKey key;
    const LONG opened = OpenRegistryKeyToRead(MovesKeyPath(category).c_str(), key);
    if (opened != ERROR_SUCCESS)
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : opened;
    // Both views are copied because the next value read reuses the buffers behind them.
    const LONG read = ReadRegistryTexts(key.Get(), [&moves](std::string_view from, std::string_view to) {
        if (!from.empty() && !to.empty())
            moves.push_back({std::string(from), std::string(to)});
    });
    // A pass that fails midway may have added moves already, so the partial list is dropped.
    if (read != ERROR_SUCCESS)
        moves.clear();
    return read;
}

LONG WriteStoredMoves(std::string_view category, const std::vector<StoredMove> &moves)
{
    const bool anEmptyPrefix = std::any_of(moves.begin(), moves.end(),
                                           [](const StoredMove &move) { return move.from.empty() || move.to.empty(); });
    if (!IsStorableMovesCategory(category) || anEmptyPrefix)
        return ERROR_INVALID_PARAMETER;
    // Keeps an empty list from creating an empty category key.
    if (moves.empty())
        return ERROR_SUCCESS;
    RegistryKey key;
    if (const LONG created = CreateRegistryKey(MovesKeyPath(category).c_str(), key); created != ERROR_SUCCESS)
        return created;
    // Given A to B and then A to C, the second write replaces the first; a failure keeps those
    // already written.
    for (const StoredMove &move : moves)
        if (const LONG written = WriteRegistryText(key.Get(), move.from.c_str(), move.to); written != ERROR_SUCCESS)
            return written;
    return ERROR_SUCCESS;
}

LONG DeleteStoredMove(std::string_view category, const std::string &from)
{
    // The empty name is the key's default value, which holds no move.
    if (from.empty() || !IsStorableMovesCategory(category))
        return ERROR_FILE_NOT_FOUND;
    RegistryKey key;
    // A category without a key answers ERROR_FILE_NOT_FOUND here, as a missing value does below.
    if (const LONG opened = OpenRegistryKeyToChange(MovesKeyPath(category).c_str(), key); opened != ERROR_SUCCESS)
        return opened;
    return DeleteRegistryValue(key.Get(), from.c_str());
}
