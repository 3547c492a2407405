// How the moved trees that the tool learned lie in the registry, in a key of their own
// beside the component's locations, below the current root:
//
//   Software\Brevant\Shared Tools\Korvane\Moves        the default category ("")
//   Software\Brevant\Shared Tools\Korvane\Moves\Video  the category "Video"
//
// Each move is one string value: its name is the old prefix, its data the new prefix, so a
// tree remembered as moved to two places keeps the later one. Its categories are keys as
// the locations' are (category_keys.h). The component never reads them; the tool's runs,
// list, prune and forget read and change them through these alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// The Moves key, below the current root.
inline constexpr std::string_view kMovesKey = "Software\\Brevant\\Shared Tools\\Korvane\\Moves";

// One stored move: what was under the prefix `from` is under `to` now.
struct StoredMove {
    std::string from;
    std::string to;
};

// The key of a category's moves, below the current root. The default category's key is
// the Moves key itself.
std::string MovesKeyPath(std::string_view category);

// Whether a category's moves can be stored and come back as the same category: its key
// below the Moves key is storable (IsStorableCategoryUnder).
bool IsStorableMovesCategory(std::string_view category);

// Puts into `categories` every category that the Moves key holds, as
// ReadCategoriesUnder lists them: the default category first, no deeper than a storable
// category, none without a Moves key. Creates nothing. ERROR_SUCCESS, or why the
// categories could not be listed.
LONG ReadStoredMoveCategories(std::vector<std::string> &categories);

// Puts into `moves` the moves stored for `category`, in the registry's order. A value
// whose name or text is empty is no move, and is left out. Creates nothing.
// ERROR_SUCCESS (also when the category's key does not exist, which holds no move), or
// why the key could not be read whole (and then `moves` is empty).
LONG ReadStoredMoves(std::string_view category, std::vector<StoredMove> &moves);

// Stores each of `moves` for `category`, creating its key when it does not exist; a move
// from a prefix stored already replaces it. ERROR_INVALID_PARAMETER, writing nothing, for
// a category that is not storable or a move with an empty prefix; otherwise ERROR_SUCCESS
// or the error of the first registry call that failed. The moves are one update only
// while the caller holds the registry update lock.
LONG WriteStoredMoves(std::string_view category, const std::vector<StoredMove> &moves);

// Deletes the move from `from` of `category`: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when
// none is stored (an empty `from` names none), or why it could not be deleted. Creates
// nothing.
LONG DeleteStoredMove(std::string_view category, const std::string &from);
