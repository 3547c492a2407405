#include "tools/host/path_components.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// Whether one of the eight bytes of `word` is `c`'s byte in `repeated` (c * 0x0101...).
bool HasByte(std::uint64_t word, std::uint64_t repeated)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    const std::uint64_t x = word ^ repeated;
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

// The position of the last separator of `path`, or npos. A run asks it of every path it
// meets, several times: the bytes are looked at eight at a time from the end, and one at
// a time only in the word that holds a separator.
size_t LastSeparator(std::string_view path)
{
    constexpr std::uint64_t kSlashes = 0x2F2F2F2F2F2F2F2Fu, kBackslashes = 0x5C5C5C5C5C5C5C5Cu;
    size_t end = path.size();
    while (end >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, path.data() + end - sizeof word, sizeof word);
        if (HasByte(word, kSlashes) || HasByte(word, kBackslashes))
            break;
        end -= sizeof word;
    }
    for (size_t i = end; i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

} // namespace

SplitPath SplitComponents(std::string_view path)
{
    SplitPath split;
    size_t i = 0;
    while (i < path.size() && IsPathSeparator(path[i]))
        ++i;
    split.leadingSeparators = i;
    while (i < path.size()) {
        size_t end = i;
        while (end < path.size() && !IsPathSeparator(path[end]))
            ++end;
        split.components.push_back({path.substr(i, end - i), i});
        i = end;
        while (i < path.size() && IsPathSeparator(path[i]))
            ++i;
    }
    return split;
}

bool SameComponent(std::string_view a, std::string_view b, FileNaming naming)
{
    if (!naming.ignoresCase)
        return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

size_t CommonTrailingComponents(std::string_view a, std::string_view b, FileNaming naming)
{
    // From the ends backwards, a component at a time, without splitting either path: a
    // search compares one path with every file of the same name.
    size_t common = 0;
    size_t endA = a.size(), endB = b.size();
    for (;;) {
        while (endA > 0 && IsPathSeparator(a[endA - 1]))
            --endA;
        while (endB > 0 && IsPathSeparator(b[endB - 1]))
            --endB;
        if (endA == 0 || endB == 0)
            return common;
        size_t startA = endA, startB = endB;
        while (startA > 0 && !IsPathSeparator(a[startA - 1]))
            --startA;
        while (startB > 0 && !IsPathSeparator(b[startB - 1]))
            --startB;
        if (!SameComponent(a.substr(startA, endA - startA), b.substr(startB, endB - startB), naming))
            return common;
        ++common;
        endA = startA;
        endB = startB;
    }
}

std::string_view LastComponent(std::string_view path)
{
    const size_t separator = LastSeparator(path);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view DirectoryPart(std::string_view path)
{
    const size_t separator = LastSeparator(path);
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string FoldedName(std::string_view name, FileNaming naming)
{
    std::string folded;
    AppendFolded(name, naming, folded);
    return folded;
}

void AppendFolded(std::string_view name, FileNaming naming, std::string &to)
{
    if (!naming.ignoresCase) {
        to += name;
        return;
    }
    for (const char c : name)
        to += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
