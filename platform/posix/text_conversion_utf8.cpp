// Narrow text on Linux is UTF-8. An unpaired surrogate has no UTF-8 form; like Windows'
// UTF-8 conversion, it becomes U+FFFD, and the conversion reports itself inexact.
#include "platform/text_conversion.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// `c` must be at most U+10FFFF and no surrogate, as nothing here checks it: ConvertWideToNarrow
// joins pairs and replaces lone surrogates before it calls.
void AppendUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The top four bits go into the lead byte, then six bits into each following one: U+20AC
        // becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(char32_t c, WideString &out)
{
    if (c < 0x10000) {
        out += static_cast<WCHAR>(c);
    } else {
        // What is left after the subtraction fits in 20 bits, ten for each half: U+1F600 leaves
        // 0xF600, which gives D83D and DE00.
        c -= 0x10000;
        out += static_cast<WCHAR>(0xD800 + (c >> 10));
        out += static_cast<WCHAR>(0xDC00 + (c & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one UTF-8 sequence at `in[i]`, advancing `i`; gives U+FFFD and false for a
// malformed, overlong or surrogate-encoding sequence (consuming one byte).
bool DecodeUtf8(std::string_view in, size_t &i, char32_t &c)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        c = kReplacement;
        ++i;
        return false;
    }
    // Checked before the loop below, which would otherwise read past the end of a text cut off
    // inside a sequence.
    if (i + length > in.size()) {
        c = kReplacement;
        ++i;
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            c = kReplacement;
            ++i;
            return false;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // `minimum` catches overlong forms: C0 80 decodes to 0, which is below the 0x80 that two bytes
    // must reach.
    if (c < minimum || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
        c = kReplacement;
        ++i;
        return false;
    }
    i += length;
    return true;
}

} // namespace

bool ConvertWideToNarrow(WideStringView wide, std::string &narrow)
{
    narrow.clear();
    narrow.reserve(wide.size());
    bool exact = true;
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        // A high surrogate in last place has no partner to look at, so it falls to the branch
        // below.
        if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
            exact = false;
        }
        AppendUtf8(c, narrow);
    }
    return exact;
}

bool ConvertNarrowToWide(std::string_view narrow, WideString &wide)
{
    wide.clear();
    // Enough for any input: a sequence never gives more units than it has bytes, four bytes giving
    // two.
    wide.reserve(narrow.size());
    bool exact = true;
    // DecodeUtf8 moves `i` on by at least one byte even when it fails, so the loop ends.
    for (size_t i = 0; i < narrow.size();) {
        char32_t c;
        exact &= DecodeUtf8(narrow, i, c);
        AppendUtf16(c, wide);
    }
    return exact;
}
