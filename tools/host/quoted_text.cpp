#include "tools/host/quoted_text.h"

#include <algorithm>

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
    // Every field of every report line is looked through: a lambda, which the compiler
    // folds into the loop, rather than a call for each byte.
    return std::any_of(text.begin(), text.end(), [](char c) { return IsControl(c); });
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
