#include "tools/relink/text_set.h"

size_t TextSet::Find(std::string_view text, std::uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (!slot.data || (slot.hash == hash && slot.Text() == text))
            return i;
    }
}

void TextSet::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
    old.swap(m_slots);
    // The texts are distinct: each goes to the first free slot from its hash's, without
    // comparing it with those it passes.
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.data)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].data)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

bool TextSet::Insert(std::string_view text)
{
    if (4 * (m_size + 1) > 3 * m_slots.size())
        Grow();
    const std::uint32_t hash = HashOf(text);
    Slot &slot = m_slots[Find(text, hash)];
    if (slot.data)
        return false;
    // An empty text still needs a place that is not null, to tell its slot from a free one.
    slot = {text.data() ? text.data() : "", static_cast<std::uint32_t>(text.size()), hash};
    ++m_size;
    return true;
}

bool TextSet::Contains(std::string_view text) const
{
    if (m_slots.empty())
        return false;
    return m_slots[Find(text, HashOf(text))].data != nullptr;
}
