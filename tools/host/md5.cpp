/*
 * Computes an MD5 digest over bytes that arrive in pieces of any size. Add cuts the input into
 * 64-byte blocks, keeps an incomplete one in m_pending, and has Block mix each full one into
 * m_state. The fill of m_pending is not stored: it is m_count % 64. Finish sends the padding
 * through Add like more input, which changes the state, so one object gives one digest.
 */
#include "tools/host/md5.h"

#include <algorithm>
#include <cstring>

namespace {

// Each round's shifts, four to a round, and the sines' constants of RFC 1321.
constexpr std::uint32_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr std::uint32_t kSines[64] = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
                                      0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
                                      0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340,
                                      0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
                                      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
                                      0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
                                      0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
                                      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
                                      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
                                      0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
                                      0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `by` must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined; kShifts holds 4
// to 23.
std::uint32_t RotatedLeft(std::uint32_t value, std::uint32_t by) { return (value << by) | (value >> (32 - by)); }

} // namespace

void Md5::Block(const unsigned char *block)
{
    std::uint32_t words[16];
    for (size_t i = 0; i < 16; ++i) {
        const unsigned char *word = block + 4 * i;
        // Built low byte first, so the host's byte order does not matter and `block` needs no
        // alignment: 01 02 00 00 gives 0x0201.
        words[i] = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
                   static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (std::uint32_t step = 0; step < 64; ++step) {
        const std::uint32_t round = step / 16;
        std::uint32_t mixed = 0, word = 0;
        // Each round reads all sixteen words once, in its own order: steps 16, 17 and 18 take
        // words 1, 6 and 11.
        switch (round) {
        case 0: mixed = (b & c) | (~b & d), word = step; break;
        case 1: mixed = (d & b) | (~d & c), word = (5 * step + 1) % 16; break;
        case 2: mixed = b ^ c ^ d, word = (3 * step + 5) % 16; break;
        default: mixed = c ^ (b | ~d), word = (7 * step) % 16; break;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        // The sum wraps modulo 2^32, as the algorithm needs; `a` is still the old value here, so
        // it is replaced only afterwards.
        b += RotatedLeft(a + mixed + kSines[step] + words[word], kShifts[round][step % 4]);
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Add(std::string_view bytes)
{
    if (bytes.empty())
        return; // an empty view may have no bytes to point at, which memcpy must not be given
    size_t pending = static_cast<size_t>(m_count % 64);
    m_count += bytes.size();
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t left = bytes.size();
    if (pending > 0) {
        const size_t taken = std::min(left, 64 - pending);
        std::memcpy(m_pending.data() + pending, at, taken);
        at += taken;
        left -= taken;
        pending += taken;
        // Returns before the last memcpy, which writes from the start of m_pending and would
        // overwrite the bytes gathered there.
        if (pending < 64)
            return;
        Block(m_pending.data());
    }
    for (; left >= 64; at += 64, left -= 64)
        Block(at);
    std::memcpy(m_pending.data(), at, left);
}

Md5Digest Md5::Finish()
{
    // Taken before the padding goes through Add, which raises m_count.
    const std::uint64_t bits = m_count * 8;
    // A 1 bit, zeros up to 8 bytes short of a block's end, and the length in bits.
    const size_t pending = static_cast<size_t>(m_count % 64);
    // With 3 bytes pending, 53 of padding and 8 of length fill one block; with 60 pending the
    // length no longer fits, and 60 + 60 + 8 = 128 fills two.
    const size_t padding = pending < 56 ? 56 - pending : 120 - pending;
    // Room for the longest case, 56 bytes pending: 64 of padding and 8 of length.
    unsigned char tail[72] = {0x80};
    for (int i = 0; i < 8; ++i)
        tail[padding + static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    Add(std::string_view(reinterpret_cast<const char *>(tail), padding + 8));
    Md5Digest digest{};
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<unsigned char>(m_state[i / 4] >> (8 * (i % 4)));
    return digest;
}
