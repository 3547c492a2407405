// Where moved media trees went, learned during one run of `locate` from the answers to
// earlier paths: the files that the user picked or that were found elsewhere.
//
// When the user picks /new/A/b/x.wav for /old/A/b/x.wav, the two paths share the
// trailing part A/b/x.wav, so the tree that was at /old is now at /new: a later
// /old/A/c/y.wav is looked for at /new/A/c/y.wav. Paths are compared by their
// components, which '\' and '/' both separate: a media list may come from Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the running system names files: its own separator, and whether it tells names
// apart by letter case.
struct FileNaming {
    char separator;
    bool ignoresCase;
};

class MovedRoots {
public:
    explicit MovedRoots(FileNaming naming) : m_naming(naming) {}

    // Learns the moved root that `picked`, where the file of `requested` turned out to
    // be, shows. Learns nothing, and answers false, when the two share no trailing
    // component (the user picked a file of another name) or when either root would be
    // empty.
    bool Learn(std::string_view requested, std::string_view picked);

    // The places where `path` may be now, by what was learned: under each moved root
    // that `path` lies in, the longest old root first and, between equal ones, the latest
    // learned first. The rest of the path is kept as it is and, where the system's
    // separator differs, also tried with its separators made the system's.
    std::vector<std::string> Candidates(std::string_view path) const;

private:
    struct Root {
        // The old root: its leading separators (none for "D:\", one for "/old") and its
        // components.
        size_t leadingSeparators;
        std::vector<std::string> components;
        // The new root as the picked path spells it, with its trailing separator.
        std::string replacement;
    };

    bool SameComponent(std::string_view a, std::string_view b) const;

    FileNaming m_naming;
    std::vector<Root> m_roots; // in the order learned
};
