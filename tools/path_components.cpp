/*
 * Splits paths and compares their components as plain text, without asking the file system.
 * SplitComponents records each component with its offset, which lets callers cut the original
 * string at a component's start, and CommonTrailingComponents compares two such splits from their
 * ends. Case matters or not according to the FileNaming passed in.
 */
#include "path_components.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kSeparators = "\\/";

} // namespace

// Both separators count on every system, so a path written on another one still splits.
bool IsPathSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

SplitPath SplitComponents(std::string_view path)
{
    SplitPath split;
    size_t i = 0;
    while (i < path.size() && IsPathSeparator(path[i]))
        ++i;
    split.leadingSeparators = i;
    while (i < path.size()) {
        const size_t end = std::min(path.find_first_of(kSeparators, i), path.size());
        // "/old/A" gives "old" at 1 and "A" at 5. The loop after this skips a whole run of
        // separators, so doubled or trailing ones yield no empty component.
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
        // The casts matter: std::tolower is undefined for a negative char.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

size_t CommonTrailingComponents(std::string_view a, std::string_view b, FileNaming naming)
{
    const SplitPath left = SplitComponents(a), right = SplitComponents(b);
    size_t common = 0;
    while (common < left.components.size() && common < right.components.size() &&
           SameComponent(left.components[left.components.size() - 1 - common].text,
                         right.components[right.components.size() - 1 - common].text, naming))
        ++common;
    return common;
}

std::string_view LastComponent(std::string_view path)
{
    const size_t separator = path.find_last_of(kSeparators);
    // A path that ends with a separator has an empty last component.
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view DirectoryPart(std::string_view path)
{
    const size_t separator = path.find_last_of(kSeparators);
    // The separator stays with the directory, so this part followed by LastComponent gives the
    // path back.
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string FoldedName(std::string_view name, FileNaming naming)
{
    std::string folded(name);
    if (naming.ignoresCase)
        for (char &c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}
