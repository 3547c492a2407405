// Texts kept one after another in blocks that never move: for the keys of a run's maps of
// hundreds of thousands of folders, and for the paths that a list of a run's entries keeps
// itself, a text costs its bytes, not a string's heap block of its own beside it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class KeptTexts {
public:
    // Blocks of `firstBlock` bytes, each one after it twice the one before up to
    // `largestBlock` (or as large as a text that needs more): a few texts cost little, and
    // many cost few blocks.
    explicit KeptTexts(size_t firstBlock = 4096, size_t largestBlock = size_t{1} << 20)
        : m_nextBlock(firstBlock),
          m_largestBlock(largestBlock)
    {
    }

    // A copy of `text`, valid while this lives. Where a new block was started for it,
    // `started` (when given) is set to the whole of that block's room, which holds it and
    // the texts kept after it until the next block; else it is left as it was.
    std::string_view Keep(std::string_view text, std::string_view *started = nullptr);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr; // in the last block
    size_t m_left = 0;
    size_t m_nextBlock;
    size_t m_largestBlock;
};
