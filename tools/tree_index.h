// The files under the folders that the user asked to search, by name, and the choice
// among same-named files for an entry that went missing.
//
// A missing /old/Music/Artist/Album/Track 09.flac takes the file named Track 09.flac
// that shares the most trailing components with it (Album/Track 09.flac beats another
// album's Track 09.flac), and only when no other shares as many: between equals the
// tool cannot tell, and a wrong link is worse than none. A file whose name is unique
// under the searched folders is taken on its name alone.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "path_components.h"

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

    // One file found under a searched folder, by its full path.
    void Add(std::string path);

    SearchChoice Choose(std::string_view missingPath) const;

    size_t Size() const { return m_size; }

private:
    FileNaming m_naming;
    std::unordered_map<std::string, std::vector<std::string>> m_byName; // by folded name
    size_t m_size = 0;
};
