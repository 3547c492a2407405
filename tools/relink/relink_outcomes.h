// How a run resolved each of its entries. A run of millions keeps this for every entry
// until the last one is settled, so it is kept small: a resolution's byte for each entry,
// and a path or candidates only for the entries that have them (most of a list's entries
// open as they were given, and have neither).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/relink/resolution.h"

struct RelinkOutcome {
    Resolution resolution = Resolution::Missing;
    // The path that opens now; for an entry not resolved, the path as given (with
    // trustNames, an uncertain entry's answer). Empty where it is the path as given.
    std::string path;
    // What was not taken: an uncertain entry's answer, an ambiguous entry's candidates.
    std::vector<std::string> candidates;

    // The path that opens now, or stays, for the entry whose path was `given`.
    std::string_view PathOf(std::string_view given) const { return path.empty() ? given : std::string_view(path); }
};

class RelinkOutcomes {
public:
    // `count` entries, each missing until set.
    explicit RelinkOutcomes(size_t count = 0) : m_resolutions(count, Resolution::Missing) {}

    size_t size() const { return m_resolutions.size(); }
    Resolution ResolutionOf(size_t entry) const { return m_resolutions[entry]; }
    // Entry `entry`'s outcome, a copy of what it holds.
    RelinkOutcome operator[](size_t entry) const;
    // Its outcome moved out; the entry keeps its resolution and loses the rest.
    RelinkOutcome Take(size_t entry);
    bool HasCandidates(size_t entry) const;
    const std::vector<std::string> &CandidatesOf(size_t entry) const;

    // The outcome of the entry whose path was `given`: a path that is `given` is not kept.
    void Set(size_t entry, RelinkOutcome outcome, std::string_view given);
    void SetResolution(size_t entry, Resolution resolution) { m_resolutions[entry] = resolution; }

private:
    struct Detail {
        std::string path;
        std::vector<std::string> candidates;
    };

    std::vector<Resolution> m_resolutions;
    std::unordered_map<size_t, Detail> m_details; // only for the entries that have a path or candidates
};
