// A set of texts that someone else keeps (views), for a walk's many paths: the entries
// lie in one array, found by open addressing, so that adding a path costs no allocation
// of its own and looking one up touches one or two places in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TextSet {
public:
    // Adds `text`, which must outlive the set and be shorter than 4 GiB; false when it
    // was there already.
    bool Insert(std::string_view text);
    bool Contains(std::string_view text) const;
    size_t Size() const { return m_size; }

private:
    // Sixteen bytes: a walk's set has a slot for each of its files and a third again.
    struct Slot {
        const char *data = nullptr; // null when the slot is free
        std::uint32_t size = 0;
        std::uint32_t hash = 0; // the text's hash, cut to its low half
        std::string_view Text() const { return {data, size}; }
    };
    static std::uint32_t HashOf(std::string_view text)
    {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    }
    // The slot that holds `text`, or the free one where it would go.
    size_t Find(std::string_view text, std::uint32_t hash) const;
    void Grow();

    std::vector<Slot> m_slots; // a power of two of them, at most three quarters used
    size_t m_size = 0;
};
