#include "tools/relink/kept_texts.h"

#include <algorithm>

std::string_view KeptTexts::Keep(std::string_view text)
{
    // A block's room is touched only as it is filled: the last one's rest costs no memory.
    // The blocks grow from 4 KiB to 1 MiB, so that a run of a few folders allocates little.
    if (text.size() > m_left) {
        const size_t block = size_t{4096} << std::min<size_t>(m_blocks.size(), 8);
        const size_t size = std::max(block, text.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_blocks.back().get();
        m_left = size;
    }
    char *const at = m_free;
    std::copy(text.begin(), text.end(), at);
    m_free += text.size();
    m_left -= text.size();
    return {at, text.size()};
}
