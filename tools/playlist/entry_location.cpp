#include "tools/playlist/entry_location.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

// A scheme ("http:", "rtsp:") before "//": a URL, not a path. A drive letter is one
// letter, so "C://x" is a path.
bool IsUrl(std::string_view text)
{
    const size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(text[0]))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return IsAsciiLetter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// A URI's scheme ("http:", "urn:") at the start of a URI reference, before any '/', '?'
// or '#'. A drive letter is one letter, so "C:\x" is a path.
bool HasScheme(std::string_view reference)
{
    const size_t colon = reference.find_first_of(":/?#");
    if (colon == std::string_view::npos || reference[colon] != ':' || colon < 2 || !IsAsciiLetter(reference[0]))
        return false;
    return std::all_of(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return IsAsciiLetter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX becomes its byte; a '%' without two hex digits after it stays as it is.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string PercentEncoded(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (IsAsciiLetter(c) || std::isdigit(byte) || std::string_view("-._~/:").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

// An absolute path as a URI's path: '/' between its components, and a drive's path
// after a '/' of its own (/C:/Media/x.avi), percent-encoded.
std::string EncodedAbsolutePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (HasDriveLetter(path))
        path.insert(0, 1, '/');
    return PercentEncoded(path);
}

// A decoded URI path as a path of this system: /C:/Media/x.avi names C:\Media\x.avi.
std::string SystemPath(std::string path, FileNaming naming)
{
    if (path.size() >= 3 && path[0] == '/' && HasDriveLetter(std::string_view(path).substr(1)))
        path.erase(0, 1);
    if (naming.separator != '/')
        std::replace(path.begin(), path.end(), '/', naming.separator);
    return path;
}

// file:///path, file://localhost/path, file:/path. None for another host's file.
bool ReadFileUri(std::string_view location, FileNaming naming, EntryLocation &entry)
{
    std::string_view rest = location.substr(5); // after "file:"
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view authority = rest.substr(0, slash);
        if (!authority.empty() && !(authority.size() == 9 && StartsWithIgnoringCase(authority, "localhost")))
            return false;
        entry.authority = std::string(authority);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    entry.kind = EntryLocation::Kind::FileUri;
    entry.path = SystemPath(PercentDecoded(rest), naming);
    entry.percentEncoded = true;
    return true;
}

// `path` relative to `directory` (both absolute, `directory` with its trailing
// separator), with ".." where it lies outside; none when they share no root (another
// drive, another server).
bool RelativePath(std::string_view path, std::string_view directory, FileNaming naming, char separator,
                  std::string &relative)
{
    const SplitPath to = SplitComponents(path), from = SplitComponents(directory);
    if (to.leadingSeparators != from.leadingSeparators || to.components.empty())
        return false;
    const bool drives = HasDriveLetter(path) || HasDriveLetter(directory);
    size_t common = 0;
    while (common < from.components.size() && common + 1 < to.components.size() &&
           SameComponent(from.components[common].text, to.components[common].text, naming))
        ++common;
    if (drives && common == 0)
        return false;
    relative.clear();
    for (size_t i = common; i < from.components.size(); ++i) {
        relative += "..";
        relative += separator;
    }
    for (size_t i = common; i < to.components.size(); ++i) {
        relative += to.components[i].text;
        if (i + 1 < to.components.size())
            relative += separator;
    }
    return true;
}

// `directory` (absolute, with its trailing separator) joined with the relative
// `location`, "." and ".." taken away as a player joining the two would, and every
// separator the system's: a list written on Windows names its folders with '\'.
std::string Joined(std::string_view directory, std::string_view location, FileNaming naming)
{
    const std::string whole = std::string(directory) + std::string(location);
    const SplitPath split = SplitComponents(whole);
    std::vector<std::string_view> kept;
    for (const PathComponent &component : split.components) {
        if (component.text == ".")
            continue;
        if (component.text == ".." && !kept.empty() && kept.back() != ".." && !HasDriveLetter(kept.back())) {
            kept.pop_back();
            continue;
        }
        kept.push_back(component.text);
    }
    std::string joined(split.leadingSeparators, naming.separator);
    for (size_t i = 0; i < kept.size(); ++i) {
        joined += kept[i];
        if (i + 1 < kept.size())
            joined += naming.separator;
    }
    return joined;
}

} // namespace

bool IsAbsoluteAnywhere(std::string_view path)
{
    return (!path.empty() && IsPathSeparator(path[0])) ||
           (HasDriveLetter(path) && path.size() > 2 && IsPathSeparator(path[2]));
}

EntryLocation ReadEntryLocation(std::string_view location, std::string_view playlistDirectory, FileNaming naming,
                                LocationSyntax syntax)
{
    EntryLocation entry;
    if (StartsWithIgnoringCase(location, "file:")) {
        if (!ReadFileUri(location, naming, entry)) {
            entry.kind = EntryLocation::Kind::Remote;
            entry.path = std::string(location);
        }
        return entry;
    }
    if (syntax == LocationSyntax::UriReference) {
        if (HasScheme(location)) {
            entry.kind = EntryLocation::Kind::Remote;
            entry.path = std::string(location);
            return entry;
        }
        entry.percentEncoded = true;
        std::string path = SystemPath(PercentDecoded(location), naming);
        entry.relative = !IsAbsoluteAnywhere(path);
        entry.path = entry.relative ? Joined(playlistDirectory, path, naming) : std::move(path);
        return entry;
    }
    if (IsUrl(location)) {
        entry.kind = EntryLocation::Kind::Remote;
        entry.path = std::string(location);
        return entry;
    }
    if (IsAbsoluteAnywhere(location)) {
        entry.path = std::string(location);
        return entry;
    }
    entry.relative = true;
    const bool slashed = location.find('/') != std::string_view::npos;
    const bool backslashed = location.find('\\') != std::string_view::npos && !slashed;
    entry.separator =
        backslashed || (naming.separator == '\\' && location.find('/') == std::string_view::npos) ? '\\' : '/';
    entry.path = Joined(playlistDirectory, location, naming);
    return entry;
}

std::string WriteEntryLocation(std::string newPath, const EntryLocation &form, std::string_view playlistDirectory,
                               FileNaming naming)
{
    if (form.kind == EntryLocation::Kind::FileUri)
        return "file://" + form.authority + EncodedAbsolutePath(std::move(newPath));
    std::string relative;
    if (form.relative && RelativePath(newPath, playlistDirectory, naming, form.separator, relative)) {
        if (!form.percentEncoded)
            return relative;
        // A first component with a ':' would read as a scheme: "./" keeps it a path.
        const std::string_view first = std::string_view(relative).substr(0, relative.find('/'));
        return (first.find(':') != std::string_view::npos ? "./" : "") + PercentEncoded(relative);
    }
    return form.percentEncoded ? EncodedAbsolutePath(std::move(newPath)) : newPath;
}
