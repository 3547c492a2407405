// MD5 (RFC 1321), for the hashes that video editors keep of their clips' bytes: an
// identity that they compare, not a protection, which MD5 no longer is.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using Md5Digest = std::array<unsigned char, 16>;

class Md5 {
public:
    // Takes `bytes` after those taken before.
    void Add(std::string_view bytes);
    // The digest of every byte taken. The hash is not to be used after.
    Md5Digest Finish();

private:
    void Block(const unsigned char *block);

    std::array<std::uint32_t, 4> m_state = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::array<unsigned char, 64> m_pending{};
    std::uint64_t m_count = 0; // bytes taken
};
