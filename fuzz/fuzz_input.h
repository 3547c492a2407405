// A fuzzer's input read as a sequence of small choices and byte strings. Reading past the
// end gives zeros and empty strings, so every input, however short, is a whole sequence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool Done() const { return m_position >= m_size; }

    uint8_t Byte() { return Done() ? 0 : m_data[m_position++]; }

    // A number from 0 to `count` - 1 (below 256 however large `count` is).
    size_t Below(size_t count) { return count == 0 ? 0 : Byte() % count; }

    // A little-endian 32-bit number.
    uint32_t Word()
    {
        uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8)
            word |= static_cast<uint32_t>(Byte()) << shift;
        return word;
    }

    // Up to `longest` bytes, as many as the next byte (two bytes when `longest` is above
    // 255) say, modulo `longest` + 1, and as many as the input still holds.
    std::string Bytes(size_t longest)
    {
        size_t wanted = Byte();
        if (longest > 255)
            wanted |= size_t{Byte()} << 8;
        const size_t length = std::min(wanted % (longest + 1), m_size - m_position);
        std::string bytes(reinterpret_cast<const char *>(m_data + m_position), length);
        m_position += length;
        return bytes;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};
