#include "platform/path_syntax.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

PathSyntax WrittenPathSyntax(std::string_view text, const PathSyntax &system)
{
    // Windows reads both separators and drives in every text; an absolute path of this
    // system is the most common text by far, and is told at its first byte.
    if (system.IsSeparator('\\') || (!text.empty() && system.IsSeparator(text.front())))
        return system;
    const bool drive = text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':';
    const bool share = text.starts_with("\\\\");
    const bool backslashedOnly =
        text.find('\\') != std::string_view::npos && text.find_first_of(system.separators) == std::string_view::npos;
    return drive || share || backslashedOnly ? kWindowsPathSyntax : system;
}
