// The paths of a run's entries, 8 bytes each: a list of millions holds them through the
// run, and a view of 16 bytes each would cost it as much again. Each path is a place in
// one of the texts that the list knows of (a playlist's bytes, a text that holds an entry's
// location, or a block of the paths that the list keeps itself), the texts laid end to end
// in one range of places, and a length; the rare path of 64 KiB or more has its length
// kept apart.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/relink/kept_texts.h"

class PathList {
public:
    // Room for `count` paths, so that the places are not grown by doubling.
    void Reserve(size_t count) { m_places.reserve(count); }
    // Makes `text` one that paths may be views of: it must stay where it is while the list
    // lives.
    void Within(std::string_view text);
    // Adds `path`: a view of a text that the list knows of, or of `holder` (which then
    // becomes one, and must stay where it is while the list lives), is kept as its place;
    // any other path is copied. Throws std::length_error past 256 TiB of texts, which no
    // run reaches.
    void Add(std::string_view path, std::string_view holder = {});
    // Adds path `i` of `other` as its place in other's texts, which become this list's
    // too: `other` must stay as it is while this lives.
    void AddFrom(const PathList &other, size_t i);

    size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    // Path `i`: valid while the list lives.
    std::string_view operator[](size_t i) const;

private:
    static constexpr uint64_t kLengthBits = 16;
    static constexpr uint64_t kLongLength = (uint64_t{1} << kLengthBits) - 1; // kept apart
    static constexpr uint64_t kLongestPlace = (uint64_t{1} << (64 - kLengthBits)) - 1;

    // The text (an index of m_texts) that holds `path`, or m_texts.size().
    size_t TextOf(std::string_view path) const;
    size_t AddText(std::string_view text);
    void AddAt(size_t text, std::string_view path);
    std::string_view Copied(std::string_view path);

    std::vector<uint64_t> m_places; // a place's bits above kLengthBits, its length's below
    std::vector<std::string_view> m_texts;
    std::vector<uint64_t> m_starts;                   // the place where each text starts, in order
    uint64_t m_end = 0;                               // the place after the last text
    std::unordered_map<size_t, size_t> m_longLengths; // by path
    // The paths that are copied, one after another in blocks of 1 MiB that never move (each
    // a text of the list), so that no block is copied as they grow.
    KeptTexts m_copies{size_t{1} << 20, size_t{1} << 20};
    size_t m_block = SIZE_MAX; // the text of the last block; none yet
    // The list whose texts AddFrom made this one's last, and where they start here.
    const PathList *m_joined = nullptr;
    uint64_t m_joinedAt = 0;
};
