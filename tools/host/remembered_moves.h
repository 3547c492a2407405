// The moved trees that runs of the tool learned, kept for later runs in the current user's
// registry beside the component's locations, in their layout (store/move_layout.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/move_layout.h"

struct RememberedMoves {
    std::string category;
    std::vector<StoredMove> moves; // in the registry's order
};

// Puts into `remembered` the moves of every category (or of `category` alone, when it is
// given and stored) that has any, read as one state of the registry. Reading creates no
// key. ERROR_SUCCESS, also when none are stored, or why they could not be read (and then
// `remembered` is empty).
LONG ReadRememberedMoves(const std::optional<std::string> &category, std::vector<RememberedMoves> &remembered);

// Keeps `moves` for `category`, all of them in one update: ERROR_SUCCESS, or why they
// could not all be kept.
LONG RememberMoves(const std::string &category, const std::vector<StoredMove> &moves);

// Forgets the move from `from` of `category`: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when no
// such move is remembered, or why it could not be forgotten.
LONG ForgetMove(const std::string &category, const std::string &from);
