#include "tools/playlist/content_identity.h"

#include <charconv>

std::optional<Md5Digest> ParseMd5(std::string_view hex)
{
    Md5Digest digest{};
    if (hex.size() != 2 * digest.size())
        return std::nullopt;
    for (size_t i = 0; i < digest.size(); ++i) {
        // from_chars takes a sign and reads on past two digits: each pair is checked first.
        const auto digit = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        };
        if (!digit(hex[2 * i]) || !digit(hex[2 * i + 1]))
            return std::nullopt;
        unsigned value = 0;
        std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        digest[i] = static_cast<unsigned char>(value);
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
