/*
 * Keeps string views in a hash table with linear probing, where a null data pointer marks a free
 * slot. Find returns the matching slot or the free one where the text belongs. The characters are
 * not copied and must outlive the set.
 */
#include "text_set.h"

size_t TextSet::Find(std::string_view text, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (!slot.text.data() || (slot.hash == hash && slot.text == text))
            return i;
    }
}

void TextSet::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
    old.swap(m_slots);
    for (const Slot &slot : old)
        if (slot.text.data())
            m_slots[Find(slot.text, slot.hash)] = slot;
}

bool TextSet::Insert(std::string_view text)
{
    // The 49th text in 64 slots (196 > 192) doubles the table, so a free slot remains to end
    // Find's loop.
    if (4 * (m_size + 1) > 3 * m_slots.size())
        Grow();
    const size_t hash = HashOf(text);
    Slot &slot = m_slots[Find(text, hash)];
    if (slot.text.data())
        return false;
    // An empty text still needs a place that is not null, to tell its slot from a free one.
    slot = {hash, text.data() ? text : std::string_view("")};
    ++m_size;
    return true;
}

bool TextSet::Contains(std::string_view text) const
{
    if (m_slots.empty())
        return false;
    return m_slots[Find(text, HashOf(text))].text.data() != nullptr;
}
