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
size_t LastSeparator(std::string_view path, const PathSyntax &syntax)
{
    const auto holdsSeparator = [&](std::uint64_t word) {
        for (const char separator : syntax.separators)
            if (HasByte(word, 0x0101010101010101u * static_cast<unsigned char>(separator)))
                return true;
        return false;
    };
    size_t end = path.size();
    while (end >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, path.data() + end - sizeof word, sizeof word);
        if (holdsSeparator(word))
            break;
        end -= sizeof word;
    }
    for (size_t i = end; i > 0; --i)
        if (syntax.IsSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

} // namespace

std::string_view ComponentBefore(std::string_view path, const PathSyntax &syntax, size_t &end)
{
    while (end > 0 && syntax.IsSeparator(path[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !syntax.IsSeparator(path[start - 1]))
        --start;
    const std::string_view component = path.substr(start, end - start);
    end = start;
    return component;
}

SplitPath SplitComponents(std::string_view path, const PathSyntax &syntax)
{
    SplitPath split;
    size_t i = 0;
    while (i < path.size() && syntax.IsSeparator(path[i]))
        ++i;
    split.leadingSeparators = i;
    while (i < path.size()) {
        size_t end = i;
        while (end < path.size() && !syntax.IsSeparator(path[end]))
            ++end;
        split.components.push_back({path.substr(i, end - i), i});
        i = end;
        while (i < path.size() && syntax.IsSeparator(path[i]))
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

size_t CommonTrailingComponents(std::string_view written, std::string_view path, FileNaming naming)
{
    // From the ends backwards, a component at a time, without splitting either path: a
    // search compares one path with every file of the same name. Each path is read in its
    // own syntax: a list written on Windows names the folders of a Linux tree with '\'.
    const PathSyntax writtenSyntax = WrittenSyntax(written, naming);
    const FileNaming names = NamingOfWritten(written, naming);
    size_t common = 0;
    size_t endWritten = written.size(), endPath = path.size();
    for (;;) {
        const std::string_view a = ComponentBefore(written, writtenSyntax, endWritten);
        const std::string_view b = ComponentBefore(path, naming.syntax, endPath);
        if (a.empty() || b.empty() || !SameComponent(a, b, names))
            return common;
        ++common;
    }
}

std::string_view LastComponent(std::string_view path, const PathSyntax &syntax)
{
    const size_t separator = LastSeparator(path, syntax);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view DirectoryPart(std::string_view path, const PathSyntax &syntax)
{
    const size_t separator = LastSeparator(path, syntax);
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
