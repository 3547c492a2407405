// What a relink keeps of each entry's location between reading a playlist and writing it
// back: the form that a new path is written in (EntryLocation's, without its texts),
// whether the system can name it, and its path where that is not the entry's own text. A
// list of millions keeps this for every entry through the run, so an entry's record is a
// few bytes, and the texts that some entries have (a file URI's authority, a path made
// absolute or converted) are kept apart, one after another; each path is a place of 8
// bytes in its text or in those kept (path_list.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/playlist/entry_location.h"
#include "tools/relink/path_list.h"

class KeptLocations {
public:
    // Room for `count` entries read from `bytes` (which must stay where they are while
    // this lives), so that the records are not grown by doubling.
    void Reserve(size_t count, std::string_view bytes)
    {
        m_records.reserve(count);
        m_paths.Reserve(count);
        m_paths.Within(bytes);
    }
    // Keeps the next entry's `location`, read from its `text`, which must stay where it is
    // while this lives: the entry's bytes, or a text of its own. `unnamable`: the system cannot name it (its name has
    // no form in the system's text, or holds a NUL). `sequence`: a project's image sequence, whose path is the file
    // that stands for it.
    void Add(const EntryLocation &location, std::string_view text, bool unnamable, bool sequence);

    size_t size() const { return m_records.size(); }
    EntryLocation::Kind KindOf(size_t entry) const { return m_records[entry].kind; }
    bool Unnamable(size_t entry) const { return m_records[entry].unnamable; }
    bool HoldsNul(size_t entry) const { return m_records[entry].holdsNul; }
    bool Sequence(size_t entry) const { return m_records[entry].sequence; }
    bool ClimbsBack(size_t entry) const { return m_records[entry].climbsBack; }
    // The location as it was read, but for its path: the form that WriteEntryLocation takes.
    EntryLocation FormOf(size_t entry) const;
    // Each entry's path: its own text or the end of it, or the path kept for it. Valid
    // while this lives.
    const PathList &Paths() const { return m_paths; }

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
    };

    std::vector<Record> m_records;
    std::vector<std::string> m_authorities{std::string()}; // each once; [0] is none
    PathList m_paths;
};
