// What a relink keeps of each entry's location between reading a playlist and writing it
// back: the form that a new path is written in (EntryLocation's, without its texts),
// whether the system can name it, and its path where that is not the entry's own text. A
// list of millions keeps this for every entry through the run, so an entry's record is a
// few bytes, and the texts that some entries have (a file URI's authority, a path made
// absolute or converted) are kept apart, one after another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/playlist/entry_location.h"

class KeptLocations {
public:
    // Room for `count` entries, so that the records are not grown by doubling.
    void Reserve(size_t count) { m_records.reserve(count); }
    // Keeps the next entry's `location`, read from its `text`. `unnamable`: the system
    // cannot name it (its name has no form in the system's text, or holds a NUL). `sequence`:
    // a project's image sequence, whose path is the file that stands for it.
    void Add(const EntryLocation &location, std::string_view text, bool unnamable, bool sequence);

    size_t size() const { return m_records.size(); }
    EntryLocation::Kind KindOf(size_t entry) const { return m_records[entry].kind; }
    bool Unnamable(size_t entry) const { return m_records[entry].unnamable; }
    bool HoldsNul(size_t entry) const { return m_records[entry].holdsNul; }
    bool Sequence(size_t entry) const { return m_records[entry].sequence; }
    bool ClimbsBack(size_t entry) const { return m_records[entry].climbsBack; }
    // The location as it was read, but for its path: the form that WriteEntryLocation takes.
    EntryLocation FormOf(size_t entry) const;
    // Its path: the entry's own `text`, or the path kept for it. Valid while this lives
    // and no entry is added.
    std::string_view PathOf(size_t entry, std::string_view text) const;

private:
    struct Record {
        EntryLocation::Kind kind;
        char separator;
        uint16_t authority; // an index of m_authorities
        bool relative : 1;
        bool percentEncoded : 1;
        bool holdsNul : 1;
        bool climbsBack : 1;
        bool unnamable : 1;
        bool sequence : 1;
        bool keptPath : 1; // its path is not its text, and is in m_paths
    };
    // Where a kept path starts in m_paths; it ends where the next one starts.
    struct KeptPath {
        size_t entry, offset;
    };

    std::vector<Record> m_records;
    std::vector<std::string> m_authorities{std::string()}; // each once; [0] is none
    std::string m_paths;
    std::vector<KeptPath> m_keptPaths; // by entry
};
