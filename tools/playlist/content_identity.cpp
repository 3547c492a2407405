#include "tools/playlist/content_identity.h"

#include <array>
#include <charconv>

namespace {

// The value of each byte as a hexadecimal digit, in either case; -1 for any other. A
// project holds thousands of digits, whose random run of digits and letters a test of
// each character's range would mispredict at every other one.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> digits{};
    for (signed char &digit : digits)
        digit = -1;
    for (int i = 0; i < 10; ++i)
        digits['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i)
        digits['a' + i] = digits['A' + i] = static_cast<signed char>(10 + i);
    return digits;
}();

int HexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

} // namespace

std::optional<Md5Digest> ParseMd5(std::string_view hex)
{
    Md5Digest digest{};
    if (hex.size() != 2 * digest.size())
        return std::nullopt;
    for (size_t i = 0; i < digest.size(); ++i) {
        const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        digest[i] = static_cast<unsigned char>(16 * high + low);
    }
    return digest;
}

std::optional<std::uint64_t> ParseSize(std::string_view digits)
{
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return size;
}
