#include "store/location_list.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace {

// The bits of a text's hash that the index keeps, and places the text by.
std::uint32_t HashBits(std::string_view text)
{
    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(hash >> 32 ^ hash);
}

// An index of this many slots holds the first entries; it doubles when half full.
constexpr size_t kFirstIndexSize = 16;

} // namespace

std::string_view LocationList::operator[](size_t index) const
{
    const size_t start = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_texts).substr(start, m_ends[index] - start);
}

size_t LocationList::FindSlot(std::string_view text, std::uint32_t bits) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = bits & mask;; slot = (slot + 1) & mask) {
        const Slot &candidate = m_slots[slot];
        if (candidate.entry == 0 || (candidate.hash == bits && (*this)[candidate.entry - 1] == text))
            return slot;
    }
}

bool LocationList::Contains(std::string_view text) const
{
    return !m_slots.empty() && m_slots[FindSlot(text, HashBits(text))].entry != 0;
}

void LocationList::GrowIndexIfFull()
{
    if ((size() + 1) * 2 <= m_slots.size())
        return;
    std::vector<Slot> grown(m_slots.empty() ? kFirstIndexSize : m_slots.size() * 2);
    const size_t mask = grown.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.entry == 0)
            continue;
        size_t position = slot.hash & mask;
        while (grown[position].entry != 0)
            position = (position + 1) & mask;
        grown[position] = slot;
    }
    m_slots.swap(grown);
}

void LocationList::Append(std::string_view text)
{
    // Entry numbers plus one must fit a slot.
    if (size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::bad_alloc();
    // Everything that can fail comes first: the room for the text, its end and its slot.
    if (m_ends.size() == m_ends.capacity())
        m_ends.reserve(m_ends.capacity() * 2 + 1);
    if (m_texts.size() + text.size() > m_texts.capacity())
        m_texts.reserve(std::max(m_texts.size() + text.size(), m_texts.capacity() * 2));
    GrowIndexIfFull();

    const std::uint32_t bits = HashBits(text);
    const size_t slot = FindSlot(text, bits);
    m_texts.append(text);
    m_ends.push_back(m_texts.size());
    // A repeat of an entry keeps the index on the first: Contains needs only one of them.
    if (m_slots[slot].entry == 0)
        m_slots[slot] = {static_cast<std::uint32_t>(size()), bits};
}
