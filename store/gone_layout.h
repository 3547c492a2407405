// How the playlist entries that the user declared gone lie in the registry, in a key of
// the tool's own beside the Moves key, below the current root:
//
//   Software\Brevant\Shared Tools\Korvane\Gone
//
// Each playlist with such entries is one string value: its name is the playlist's
// absolute path with a '^' before each ASCII capital and each '^' doubled (the registry's
// names fold ASCII case, and a Linux path's case tells files apart), its data the entries'
// texts, as the playlist writes them, each ended by a line end (so an entry's text that
// holds one cannot be stored). The component never
// reads them; relink reads and changes them through these alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// The Gone key, below the current root.
inline constexpr std::string_view kGoneKey = "Software\\Brevant\\Shared Tools\\Korvane\\Gone";

// The name of the value of the playlist `playlist`.
std::string GoneValueName(std::string_view playlist);

// Whether an entry's text can be stored: it is not empty and holds no line end.
bool IsStorableGoneEntry(std::string_view entry);

// Puts into `entries` the entries declared gone of the playlist `playlist`, in their
// stored order. Creates nothing. ERROR_SUCCESS (also when none are stored), or why they
// could not be read (and then `entries` is empty).
LONG ReadStoredGoneEntries(const std::string &playlist, std::vector<std::string> &entries);

// Stores `entries` as the whole of the playlist's entries declared gone, replacing what
// was stored; none deletes its value. ERROR_INVALID_PARAMETER, writing nothing, for an
// empty playlist path or an entry that is not storable; otherwise ERROR_SUCCESS or the
// error of the registry call that failed.
LONG WriteStoredGoneEntries(const std::string &playlist, const std::vector<std::string> &entries);
