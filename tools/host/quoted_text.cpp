#include "tools/host/quoted_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

void AppendEscaped(char c, std::string &to)
{
    switch (c) {
    case '\n': to += "\\n"; break;
    case '\r': to += "\\r"; break;
    case '\t': to += "\\t"; break;
    default: {
        const unsigned char byte = static_cast<unsigned char>(c);
        to += '\\';
        to += static_cast<char>('0' + (byte >> 6));
        to += static_cast<char>('0' + ((byte >> 3) & 7));
        to += static_cast<char>('0' + (byte & 7));
    }
    }
}

} // namespace

bool HasControlCharacter(std::string_view text)
{
    // Every field of every report line and every path written is looked through: eight
    // bytes at a time, a word's bytes tested together for one below 0x20 or a DEL. A byte
    // below 0x20 borrows into its high bit, which is clear in a byte below 0x80; a borrow
    // into the bytes above comes only from such a byte, so a word is never taken for one
    // that holds none. A DEL is the zero byte of the word XOR DELs, found the same way.
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const std::uint64_t del = word ^ (0x7F * kOnes);
        if ((((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kHighs)
            return true;
    }
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), [](char c) { return IsControl(c); });
}

bool HasControlCharacterOtherThan(std::string_view text, std::string_view allowed)
{
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return IsControl(c) && allowed.find(c) == std::string_view::npos; });
}

void AppendQuoted(std::string_view text, std::string &to)
{
    // A text that starts with '"' is quoted too, so that a quoted text reads back as one.
    if (!HasControlCharacter(text) && (text.empty() || text.front() != '"')) {
        to += text;
        return;
    }
    to += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            to += '\\';
            to += c;
        } else if (IsControl(c)) {
            AppendEscaped(c, to);
        } else {
            to += c;
        }
    }
    to += '"';
}

std::string QuotedText(std::string_view text)
{
    std::string quoted;
    AppendQuoted(text, quoted);
    return quoted;
}

std::string EscapedControls(std::string_view message)
{
    std::string escaped;
    for (const char c : message) {
        if (IsControl(c))
            AppendEscaped(c, escaped);
        else
            escaped += c;
    }
    return escaped;
}
