/*
 * Tells URI references with a scheme from those without, and joins the latter to a base by cutting
 * the base's text at the right slash and appending the reference unchanged. HasUriScheme decides
 * for both other functions.
 */
#include "tools/playlist/uri_reference.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool HasUriScheme(std::string_view reference)
{
    // Whichever delimiter comes first decides: "a/b:c" stops at the '/', so its later colon makes
    // no scheme.
    const size_t colon = reference.find_first_of(":/?#");
    if (colon == std::string_view::npos || reference[colon] != ':' || colon < 2 || !IsAsciiLetter(reference[0]))
        return false;
    return std::all_of(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return IsAsciiLetter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool IsFileUri(std::string_view reference)
{
    // A colon at 4 also ensures the four characters compared next.
    return HasUriScheme(reference) && reference.find(':') == 4 &&
           std::equal(reference.begin(), reference.begin() + 4, "file",
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string ResolvedUriReference(std::string_view base, std::string_view reference)
{
    if (base.empty() || HasUriScheme(reference))
        return std::string(reference);
    // The base without its query or fragment, which no reference's path keeps.
    base = base.substr(0, base.find_first_of("?#"));
    // Where the base's path starts: after its scheme and its authority ("//host").
    size_t pathStart = 0;
    if (HasUriScheme(base))
        pathStart = base.find(':') + 1;
    if (base.substr(pathStart, 2) == "//")
        pathStart = std::min(base.size(), base.find('/', pathStart + 2));
    // Tested before the single '/', which would match "//other/x" too and keep the base's host.
    if (reference.substr(0, 2) == "//")
        return std::string(base.substr(0, HasUriScheme(base) ? base.find(':') + 1 : 0)) + std::string(reference);
    if (!reference.empty() && reference.front() == '/')
        return std::string(base.substr(0, pathStart)) + std::string(reference);
    const size_t lastSlash = base.rfind('/');
    // A last slash before pathStart belongs to the "//" of the authority, not to a path.
    if (lastSlash == std::string_view::npos || lastSlash < pathStart) {
        // A base of an authority alone ("http://host") has the root as its path.
        if (pathStart > 0 && pathStart == base.size() && base.substr(0, pathStart).find("//") != std::string_view::npos)
            return std::string(base) + "/" + std::string(reference);
        return std::string(base.substr(0, pathStart)) + std::string(reference);
    }
    return std::string(base.substr(0, lastSlash + 1)) + std::string(reference);
}
