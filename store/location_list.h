// LocationList: the remembered locations of one category, oldest first.
//
// Entries are only ever appended. A process may hold a great many of them, so the list
// keeps them compactly: the texts one after another in one buffer, the end of each in an
// array, and an index of the texts it holds (open addressing over entry numbers) so that
// the test for an equal entry stays cheap however long the list grows: adding n distinct
// locations costs O(n) in all, and each costs little more than its text in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LocationList {
public:
    LocationList() = default;
    ~LocationList() = default;
    LocationList(const LocationList &) = delete;
    LocationList &operator=(const LocationList &) = delete;

    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // Index 0 is the oldest entry, size() - 1 the newest. The view is good until the next Append.
    std::string_view operator[](size_t index) const;

    // Whether an entry equal byte for byte to `text` is in the list.
    bool Contains(std::string_view text) const;

    // Appends `text` as the newest entry, whatever the list holds already: lists filled
    // from stored data keep what was stored, repeats and empty entries included.
    // Throws std::bad_alloc, and then leaves the list as it was.
    void Append(std::string_view text);

private:
    // A slot of the index: an entry number plus one (0: empty), and bits of its text's hash,
    // which place it and spare most comparisons of texts that only share a slot.
    struct Slot {
        std::uint32_t entry = 0;
        std::uint32_t hash = 0;
    };

    // The slot that holds `text`, or the empty slot where it would go.
    size_t FindSlot(std::string_view text, std::uint32_t bits) const;
    // Makes the index room for one more entry; throws std::bad_alloc, changing nothing.
    void GrowIndexIfFull();

    std::string m_texts;
    std::vector<size_t> m_ends;
    // A power of two in size, at most half full.
    std::vector<Slot> m_slots;
};
