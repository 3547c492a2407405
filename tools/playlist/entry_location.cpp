#include "tools/playlist/entry_location.h"

#include "tools/playlist/uri_reference.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

// Whether `path`, written in `syntax`, is absolute: it starts with a separator, or with a
// drive letter, its colon and a separator where drives are.
bool IsAbsolute(std::string_view path, const PathSyntax &syntax)
{
    return (!path.empty() && syntax.IsSeparator(path[0])) ||
           (syntax.driveLetters && HasDriveLetter(path) && path.size() > 2 && syntax.IsSeparator(path[2]));
}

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

// An absolute path of this system as a URI's path: '/' between its components, and a
// drive's path after a '/' of its own (/C:/Media/x.avi), percent-encoded. A '\' that is
// no separator here is part of a name, and encoded as one.
std::string EncodedAbsolutePath(std::string path, FileNaming naming)
{
    std::replace_if(
        path.begin(), path.end(), [&](char c) { return naming.syntax.IsSeparator(c); }, '/');
    if (naming.syntax.driveLetters && HasDriveLetter(path))
        path.insert(0, 1, '/');
    return PercentEncoded(path);
}

// A decoded URI path as a path of this system: /C:/Media/x.avi names C:\Media\x.avi.
std::string SystemPath(std::string path, FileNaming naming)
{
    if (path.size() >= 3 && path[0] == '/' && HasDriveLetter(std::string_view(path).substr(1)))
        path.erase(0, 1);
    if (naming.syntax.Separator() != '/')
        std::replace(path.begin(), path.end(), '/', naming.syntax.Separator());
    return path;
}

std::string LexicallyNormal(std::string_view path, const PathSyntax &syntax);

// Whether one of `path`'s components is "." or "..": most entries have none, and are
// read without being split.
bool HasDotComponent(std::string_view path, const PathSyntax &syntax)
{
    for (size_t i = path.find('.'); i != std::string_view::npos; i = path.find('.', i + 1)) {
        if (i > 0 && !syntax.IsSeparator(path[i - 1]))
            continue;
        const size_t end = i + 1 < path.size() && path[i + 1] == '.' ? i + 2 : i + 1;
        if (end == path.size() || syntax.IsSeparator(path[end]))
            return true;
    }
    return false;
}

// Whether `path` has a ".." after a name, which the system follows through that name:
// one that is missing, or a link, makes the text name another file than its components
// do ("old/Album/../x" opens nothing once old/Album has moved).
bool ClimbsBack(std::string_view path, const PathSyntax &syntax)
{
    if (!HasDotComponent(path, syntax))
        return false;
    bool named = false;
    for (const PathComponent &component : SplitComponents(path, syntax).components) {
        if (component.text == ".." && named)
            return true;
        named = named || (component.text != "." && component.text != "..");
    }
    return false;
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
    std::string decoded = PercentDecoded(rest);
    entry.holdsNul = decoded.find('\0') != std::string::npos;
    entry.path = SystemPath(std::move(decoded), naming);
    entry.climbsBack = ClimbsBack(entry.path, naming.syntax);
    entry.path = LexicallyNormal(entry.path, naming.syntax);
    entry.percentEncoded = true;
    return true;
}

// `parts` one after another with `separator` between them.
std::string Separated(const std::vector<std::string_view> &parts, char separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

// Whether the relative `text`, read back as a list's entry is read, names `parts` again.
// A Linux name may hold a '\', which a text without a '/' reads as Windows' separator,
// and may start as a drive does ("C:x") or a server's share ("\\x").
bool ReadsBackAs(std::string_view text, const std::vector<std::string_view> &parts, FileNaming naming)
{
    const PathSyntax syntax = WrittenSyntax(text, naming);
    if (IsAbsolute(text, syntax))
        return false;
    std::vector<PathComponent> read = SplitComponents(text, syntax).components;
    if (!read.empty() && read.front().text == "." && (parts.empty() || parts.front() != "."))
        read.erase(read.begin());
    return std::equal(read.begin(), read.end(), parts.begin(), parts.end(),
                      [](const PathComponent &component, std::string_view part) { return component.text == part; });
}

// `path` relative to `directory` (both absolute paths of this system, `directory` with its
// trailing separator), with ".." where it lies outside, its separators `separator`; none
// when they share no root (another drive, another server). Where `separator` would make
// the text read as other names, it has the system's own separator, and "./" before it
// when its first name would read as a drive or a share.
bool RelativePath(std::string_view path, std::string_view directory, FileNaming naming, char separator,
                  std::string &relative)
{
    const SplitPath to = SplitComponents(path, naming.syntax), from = SplitComponents(directory, naming.syntax);
    if (to.leadingSeparators != from.leadingSeparators || to.components.empty())
        return false;
    const bool drives = naming.syntax.driveLetters && (HasDriveLetter(path) || HasDriveLetter(directory));
    size_t common = 0;
    while (common < from.components.size() && common + 1 < to.components.size() &&
           SameComponent(from.components[common].text, to.components[common].text, naming))
        ++common;
    if (drives && common == 0)
        return false;
    std::vector<std::string_view> parts(from.components.size() - common, "..");
    for (size_t i = common; i < to.components.size(); ++i)
        parts.push_back(to.components[i].text);
    const char own = naming.syntax.Separator();
    for (const std::string &candidate :
         {Separated(parts, separator), Separated(parts, own), std::string(".") + own + Separated(parts, own)}) {
        if (ReadsBackAs(candidate, parts, naming)) {
            relative = candidate;
            return true;
        }
    }
    return false;
}

// `directory` (absolute, a path of this system with its trailing separator) joined with
// `location`, relative and written in `syntax`, "." and ".." taken away as a player joining
// the two would, and every separator the system's: a list written on Windows names its
// folders with '\'.
std::string Joined(std::string_view directory, std::string_view location, const PathSyntax &syntax, FileNaming naming)
{
    const SplitPath base = SplitComponents(directory, naming.syntax);
    std::vector<std::string_view> kept;
    const auto keep = [&](const std::vector<PathComponent> &components) {
        for (const PathComponent &component : components) {
            if (component.text == ".")
                continue;
            if (component.text == ".." && !kept.empty() && kept.back() != ".." && !HasDriveLetter(kept.back())) {
                kept.pop_back();
                continue;
            }
            kept.push_back(component.text);
        }
    };
    keep(base.components);
    keep(SplitComponents(location, syntax).components);
    return std::string(base.leadingSeparators, naming.syntax.Separator()) + Separated(kept, naming.syntax.Separator());
}

// The absolute `path`, written in `syntax`, with its "." and ".." components taken away by
// its text alone, as the joining of a relative one does: what the path names is tested
// and relinked by its own components, so that a ".." cannot climb out of a moved tree
// into a file that a move never touched. ".." above the root stays at the root; a drive
// and a server's share are never climbed out of. As it is when it has neither.
std::string LexicallyNormal(std::string_view path, const PathSyntax &syntax)
{
    if (!HasDotComponent(path, syntax))
        return std::string(path);
    const SplitPath split = SplitComponents(path, syntax);
    size_t floor = 0; // components that are the root's own
    if (!split.components.empty() && split.leadingSeparators == 0 && syntax.driveLetters &&
        HasDriveLetter(split.components.front().text))
        floor = 1;
    else if (split.leadingSeparators >= 2 && syntax.driveLetters)
        floor = 2;
    std::vector<std::string_view> kept;
    for (const PathComponent &component : split.components) {
        if (component.text == ".")
            continue;
        if (component.text == "..") {
            if (kept.size() > floor)
                kept.pop_back();
            continue;
        }
        kept.push_back(component.text);
    }
    const size_t rootEnd = split.components.empty() ? path.size() : split.components.front().offset;
    std::string normal(path.substr(0, floor == 1 ? 0 : rootEnd));
    if (floor == 1) {
        normal += kept.front();
        normal += syntax.Separator();
        kept.erase(kept.begin());
    }
    return normal + Separated(kept, syntax.Separator());
}

// The path that the list's `text` names, made absolute against the playlist's folder
// `directory`. A text that only Windows writes is read as Windows wrote it, unless read as
// a path of this system it names what is there: a Linux name may hold a '\', and may
// start as a drive does.
void ReadPath(std::string_view text, std::string_view directory, FileNaming naming, const PathExistence &exists,
              EntryLocation &entry)
{
    const PathSyntax written = WrittenSyntax(text, naming);
    if (written != naming.syntax) {
        const bool absolute = IsAbsolute(text, naming.syntax);
        std::string here =
            absolute ? LexicallyNormal(text, naming.syntax) : Joined(directory, text, naming.syntax, naming);
        if (exists(here)) {
            entry.climbsBack = ClimbsBack(text, naming.syntax);
            entry.relative = !absolute;
            entry.path = std::move(here);
            return;
        }
    }
    entry.relative = !IsAbsolute(text, written);
    entry.climbsBack = ClimbsBack(text, written);
    entry.path = entry.relative ? Joined(directory, text, written, naming) : LexicallyNormal(text, written);
}

} // namespace

EntryLocation ReadEntryLocation(std::string_view location, std::string_view playlistDirectory, FileNaming naming,
                                const PathExistence &exists, LocationSyntax syntax)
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
        if (HasUriScheme(location)) {
            entry.kind = EntryLocation::Kind::Remote;
            entry.path = std::string(location);
            return entry;
        }
        entry.percentEncoded = true;
        std::string decoded = PercentDecoded(location);
        entry.holdsNul = decoded.find('\0') != std::string::npos;
        ReadPath(SystemPath(std::move(decoded), naming), playlistDirectory, naming, exists, entry);
        return entry;
    }
    if (IsUrl(location)) {
        entry.kind = EntryLocation::Kind::Remote;
        entry.path = std::string(location);
        return entry;
    }
    ReadPath(location, playlistDirectory, naming, exists, entry);
    if (entry.relative) {
        const bool slashed = location.find('/') != std::string_view::npos;
        const bool backslashed = location.find('\\') != std::string_view::npos && !slashed;
        entry.separator = backslashed || (naming.syntax.Separator() == '\\' && !slashed) ? '\\' : '/';
    }
    return entry;
}

std::string WriteEntryLocation(std::string newPath, const EntryLocation &form, std::string_view playlistDirectory,
                               FileNaming naming)
{
    if (form.kind == EntryLocation::Kind::FileUri)
        return "file://" + form.authority + EncodedAbsolutePath(std::move(newPath), naming);
    std::string relative;
    if (form.relative && RelativePath(newPath, playlistDirectory, naming, form.separator, relative)) {
        if (!form.percentEncoded)
            return relative;
        // A first component with a ':' would read as a scheme: "./" keeps it a path.
        const std::string_view first = std::string_view(relative).substr(0, relative.find('/'));
        return (first.find(':') != std::string_view::npos ? "./" : "") + PercentEncoded(relative);
    }
    return form.percentEncoded ? EncodedAbsolutePath(std::move(newPath), naming) : newPath;
}
