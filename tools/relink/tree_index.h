// The files under the folders that the user asked to search, by name, and the choice
// among same-named files for an entry that went missing.
//
// A missing /old/Music/Artist/Album/Track 09.flac takes the file named Track 09.flac
// that shares the most trailing components with it (Album/Track 09.flac beats another
// album's Track 09.flac), and only when no other shares as many: between equals the
// tool cannot tell, and a wrong link is worse than none. A file whose name is unique
// under the searched folders is taken on its name alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/host/path_components.h"
#include "tools/relink/text_set.h"

struct SearchChoice {
    enum class Kind { NoCandidate, Chosen, Ambiguous };
    Kind kind = Kind::NoCandidate;
    std::string chosen;
    // When ambiguous: the files that fit equally well.
    std::vector<std::string> candidates;
};

class TreeIndex {
public:
    explicit TreeIndex(FileNaming naming) : m_naming(naming) {}

    // From now on names that differ only in letter case are one name: the searched
    // folders were found to be on a file system that ignores case.
    void IgnoreCase() { m_naming.ignoresCase = true; }

    // One file found under a searched folder, by its full path (of this system).
    // REQUIRES: each file is added once (no searched folder lies in another).
    void Add(std::string_view path);

    // The choice for `missingPath`, an entry's path as written. Names compare as the
    // index's naming says, or whatever their case for an entry written on Windows.
    SearchChoice Choose(std::string_view missingPath) const;

    // Whether the walk found a file of exactly this spelling: a lookup that spares the
    // run an existence test for each entry under a searched folder.
    bool Holds(std::string_view path) const { return m_paths.Contains(path); }

    // The file that the walk found at `path` when names are compared whatever their case,
    // as the walk spelled it; none when it found no such file, or several (a system that
    // tells cases apart may hold both "Album" and "album").
    std::optional<std::string_view> SpelledIgnoringCase(std::string_view path) const;

private:
    // Copies `path` into the index's own text, where it stays for the index's life.
    std::string_view Keep(std::string_view path);

    // How the index folds the names it finds files by: whatever the system's own rule.
    static constexpr FileNaming kFolding{kNativePathSyntax, true};

    FileNaming m_naming;
    // The paths' text, one after another in large blocks, where the views below point: a
    // tree's many paths cost a few allocations and lie close together.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0, m_blockSize = 0;
    std::unordered_map<std::string_view, std::vector<std::string_view>> m_byName; // by name, case folded
    TextSet m_paths;
};
