// Where moved media trees went: learned during a run from the answers to earlier
// paths (files that the user picked or that were found elsewhere), and remembered from
// earlier runs.
//
// When the user picks /new/A/b/x.wav for /old/A/b/x.wav, the two paths share the
// trailing part A/b/x.wav, so the tree that was at /old is now at /new: a later
// /old/A/c/y.wav is looked for at /new/A/c/y.wav.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "path_components.h"

// One moved tree: what was at `from` is at `to` now. Both end with a separator.
struct TreeMove {
    std::string from;
    std::string to;
};

class MovedRoots {
public:
    explicit MovedRoots(FileNaming naming) : m_naming(naming) {}

    // Learns the moved root that `picked`, where the file of `requested` turned out to
    // be, shows. Learns nothing, and answers false, when the two share no trailing
    // component (the user picked a file of another name) or when either root would be
    // empty. A tree may have gone to several places (a library split over two disks):
    // each is kept, and learning one again makes it the latest.
    bool Learn(std::string_view requested, std::string_view picked);

    // Takes a move remembered from an earlier run, older than all that this run learns.
    // False when `from` names no root (no component).
    bool Remember(const TreeMove &move);

    // The places where `path` may be now: under each moved root that `path` lies in,
    // the longest old root first and, between equal ones, the latest learned first. The
    // rest of the path is kept as it is and, where the system's separator differs, also
    // tried with its separators made the system's.
    std::vector<std::string> Candidates(std::string_view path) const;

    // The moves learned by Learn, in the order learned.
    std::vector<TreeMove> Learned() const;

private:
    struct Root {
        TreeMove move;
        size_t components; // of the old root
        size_t stamp;      // later learned, larger
        bool learned;      // in this run, not remembered
    };

    // The key of a root: its leading separators and its folded components.
    std::string KeyOf(size_t leadingSeparators, const std::vector<PathComponent> &components, size_t count) const;
    void Put(std::string key, Root root);

    FileNaming m_naming;
    std::vector<Root> m_roots;
    // The roots of each old root's key, as indices into m_roots.
    std::unordered_map<std::string, std::vector<size_t>> m_byKey;
    size_t m_nextStamp = 0;
    size_t m_deepest = 0; // the most components of any old root
};
