// Additions that a save could not write, kept for the user's next process.
//
// A save that cannot be made (a holder of the update lock that makes no progress, a
// storage failure) leaves the additions in the process's store, for its next save; a
// process that ends first would lose them. So a failed save also writes them to a file of
// this process's own in a folder of the user's (kept_additions_folder.h), replaced whole
// each time; the next load of any process merges every such file it finds into its store,
// whose next save writes them. A save that succeeds removes this process's file and the
// files its store merged, and a file written by this process that holds what it merged
// takes their place, so that they do not pile up.
//
// Only a save that the lock or the storage kept from being made (ERROR_BUSY, a full disk,
// a failure of the storage) keeps its additions so: one that the registry refused for what
// it holds (a key that takes no new sub-key, a value refused, a store that may only be
// read) would be refused again in every later process, and keeping it there would make
// every later save fail with it. The caller is told, as before, and the additions stay in
// the process's store alone. When such a save held additions merged from files, those files
// are set aside, renamed to begin with kRefusedAdditionsPrefix, and merged no more: which
// addition the registry refused is not told, and the files are kept for the user to see.
//
// A file is merged only when it is whole and sound: the user's own regular file (not a
// link, not writable by others), at most kKeptAdditionsLimit bytes, in the format below,
// every category one that a save can store and every location non-empty. Anything else is
// left where it is, unread and unremoved, and changes nothing else of the load.
//
// The format, for a process of either build: the line "korvane kept additions 1", then
// for each location "<category bytes> <location bytes>" in decimal on a line of its own,
// followed by the category's and the location's bytes and a line end, then the line "end".
//
// All of these run with the SharedStateLock held, after (and outside) the registry's update
// lock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kept_additions_folder.h"
#include "platform/platform.h"
#include "store/shared_state_lock.h"

// The largest file merged: far more than the additions of any one process.
inline constexpr size_t kKeptAdditionsLimit = 64 << 20;

// Whether a save that failed with `status` could succeed later with the same additions.
bool IsKeptForLater(LONG status);

// One location of a file of kept additions.
struct KeptAddition {
    std::string category;
    std::string location;
    bool operator==(const KeptAddition &) const = default;
};

// The file's bytes for `additions`.
std::string FormatKeptAdditions(const std::vector<KeptAddition> &additions);

// Reads the bytes of a file: true, with its additions in `additions`, when it is sound.
bool ParseKeptAdditions(std::string_view bytes, std::vector<KeptAddition> &additions);

// Appends to the store the locations of every other process's sound file, each unless its
// category holds it already, and remembers the files, for the next save to remove.
void MergeKeptAdditions() KORVANE_REQUIRES(g_sharedStateMutex);

// After a save that failed with `status`: when IsKeptForLater(status), writes the store's
// additions to this process's file and, once it is in place, removes the files merged
// (whose locations it holds); otherwise sets the merged files aside. ERROR_SUCCESS, or why
// they could not be kept (and then nothing is removed).
LONG KeepAdditions(LONG status) KORVANE_REQUIRES(g_sharedStateMutex);

// After a save that wrote every addition: removes this process's file and the files
// merged.
void ForgetKeptAdditions() KORVANE_REQUIRES(g_sharedStateMutex);
