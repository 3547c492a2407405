// How a path names its directories, and the syntax of the running system's own paths.
#pragma once

#include <string_view>

// The characters that separate a path's components, and whether a leading drive letter
// with its colon ("C:") belongs to the directory part.
struct PathSyntax {
    std::string_view separators;
    bool driveLetters;
};

// The syntax in which the running system, and so its file-open dialog, answers: on
// Windows '\' and '/' with drive letters; on Linux '/' alone, since a Linux file name may
// hold a '\'.
extern const PathSyntax kNativePathSyntax;
