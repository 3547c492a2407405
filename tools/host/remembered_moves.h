// The moved trees that runs of the tool learned, kept for later runs in the tool's own
// key beside the component's locations:
//
//   Software\Brevant\Shared Tools\Korvane\Moves        the default category ("")
//   Software\Brevant\Shared Tools\Korvane\Moves\Video  the category "Video"
//
// Each move is one string value: its name is the old prefix, its data the new prefix.
// A tree remembered as moved to two places keeps the later one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/relink/moved_roots.h"
#include "platform/platform.h"

struct RememberedMoves {
    std::string category;
    std::vector<TreeMove> moves;
};

// The moves of every category (or of `category` alone) that has any. Reading creates no
// key.
std::vector<RememberedMoves> ReadRememberedMoves(const std::optional<std::string> &category);

// Keeps `moves` for `category`: ERROR_SUCCESS, or why they could not all be kept (as
// RegistryProblem tells it).
LONG RememberMoves(const std::string &category, const std::vector<TreeMove> &moves);

// Forgets the move from `from` of `category`; false when none was remembered or it could
// not be deleted.
bool ForgetMove(const std::string &category, const std::string &from);

// The lines that `korvane list` shows for the remembered moves (after the locations),
// marking a new prefix that no longer exists.
void PrintRememberedMoves(const std::optional<std::string> &category);

// What `korvane prune` does for the moves: forgets (or, on a dry run, names) those
// whose new prefix no longer exists, counting them in `removed` and `failed`.
void PruneRememberedMoves(const std::optional<std::string> &category, bool dryRun, size_t &removed, size_t &failed);
