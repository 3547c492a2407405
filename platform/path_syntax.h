// How a path names its directories: the syntax of the running system's own paths, and the
// syntax in which a path that a host or a playlist keeps was written, which may have been
// on another system.
#pragma once

#include <string_view>

// The characters that separate a path's components, the one the system writes first, and
// whether a leading drive letter with its colon ("C:") belongs to the directory part.
struct PathSyntax {
    std::string_view separators;
    bool driveLetters;

    // Asked of every byte of every path split: a loop over the one or two separators that
    // the compiler unrolls, where a search of them would be a library call per byte.
    constexpr bool IsSeparator(char c) const
    {
        for (const char separator : separators)
            if (c == separator)
                return true;
        return false;
    }
    // The separator written between components.
    constexpr char Separator() const { return separators.front(); }
    bool operator==(const PathSyntax &) const = default;
};

// Linux's: '/' alone, since a Linux file name may hold a '\'.
inline constexpr PathSyntax kPosixPathSyntax{"/", false};
// Windows': '\' and '/' (a Windows name holds neither), drive letters.
inline constexpr PathSyntax kWindowsPathSyntax{"\\/", true};

// The syntax of the running system's own paths: of what exists here, of what a walk of a
// folder lists, of what the file-open dialog and the component answer, and of what the
// tool writes.
extern const PathSyntax kNativePathSyntax;

// The syntax in which `text`, a path that a host keeps or a playlist's entry, was written:
// a list written on Windows may be relinked elsewhere. Where `system`, the running
// system's syntax, has '\' as a separator, `system` itself. Elsewhere Windows' for a text
// that looks written there: one that starts with a drive letter and its colon ("D:\Music",
// "D:/Music", "C:intro.avi") or with two '\' (a server's share, "\\server\share"), or that
// holds a '\' and no '/' ("Music\intro.avi"); and `system` for every other text, so that a
// Linux name holding a '\' stays one name (an absolute Linux path, which starts with '/',
// is always read so). A reader that can look at what exists tests a text of Windows'
// syntax as a path of this system first: a Linux name may be any of these.
PathSyntax WrittenPathSyntax(std::string_view text, const PathSyntax &system = kNativePathSyntax);
