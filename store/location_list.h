// LocationList: the remembered locations of one category, oldest first.
//
// Entries are only ever appended. Beside the ordered entries the list keeps an index of
// the texts it holds, so that the test for an equal entry stays cheap however long the
// list grows: adding n distinct locations costs O(n) in all.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

class LocationList {
public:
    LocationList() = default;
    LocationList(const LocationList &) = delete;
    LocationList &operator=(const LocationList &) = delete;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Index 0 is the oldest entry, size() - 1 the newest.
    const std::string &operator[](size_t index) const { return m_entries[index]; }

    // Whether an entry equal byte for byte to `text` is in the list.
    bool Contains(std::string_view text) const { return m_index.contains(text); }

    // Appends `text` as the newest entry, whatever the list holds already: lists filled
    // from stored data keep what was stored, repeats and empty entries included.
    // Throws std::bad_alloc, and then leaves the list as it was.
    void Append(std::string text);

private:
    // A deque never moves its elements when it grows, so the views in the index stay
    // valid for the list's whole life.
    std::deque<std::string> m_entries;
    std::unordered_set<std::string_view> m_index;
};
