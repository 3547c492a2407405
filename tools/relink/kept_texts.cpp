#include "tools/relink/kept_texts.h"

#include <algorithm>

std::string_view KeptTexts::Keep(std::string_view text, std::string_view *started)
{
    // A block's room is touched only as it is filled: the last one's rest costs no memory.
    if (text.size() > m_left) {
        const size_t size = std::max(m_nextBlock, text.size());
        m_nextBlock = std::min(m_nextBlock * 2, m_largestBlock);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_blocks.back().get();
        m_left = size;
        if (started)
            *started = {m_free, size};
    }
    char *const at = m_free;
    std::copy(text.begin(), text.end(), at);
    m_free += text.size();
    m_left -= text.size();
    return {at, text.size()};
}
