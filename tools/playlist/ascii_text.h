// Plain ASCII text: spelled the same in UTF-8, in every system's narrow text and in the
// component's wide text, so that most names need no conversion either way.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Whether every byte of `text` is ASCII. Eight bytes at a time: a run asks it of every
// entry of a list, and of every new location it writes.
inline bool IsAscii(std::string_view text)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t seen = 0;
    size_t i = 0;
    for (; i + sizeof seen <= text.size(); i += sizeof seen) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        seen |= word;
    }
    for (; i < text.size(); ++i)
        seen |= static_cast<unsigned char>(text[i]);
    return (seen & kHighBits) == 0;
}
