// Texts kept one after another in blocks that never move, for the keys of a run's maps of
// hundreds of thousands of folders: a key costs its bytes, not a string's heap block of
// its own beside it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class KeptTexts {
public:
    // A copy of `text`, valid while this lives.
    std::string_view Keep(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr; // in the last block
    size_t m_left = 0;
};
