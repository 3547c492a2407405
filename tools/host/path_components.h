// A media path seen as its components. A path of this system (one that exists here, that a
// walk lists, that the component or the dialog answers, that the tool writes) is split by
// the system's own syntax; a path as written (a playlist's entry, a path given to the tool)
// by the syntax that it was written in, which for a list written on Windows and relinked on
// Linux is Windows' (platform/path_syntax.h has the one rule).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_syntax.h"

// How the running system names files: the syntax of its paths, and whether it tells
// names apart by letter case.
struct FileNaming {
    const PathSyntax &syntax;
    bool ignoresCase;
};

// The syntax in which `text`, a path as a list or a person wrote it, was written on a
// system that names files as `naming` says.
inline PathSyntax WrittenSyntax(std::string_view text, FileNaming naming)
{
    return WrittenPathSyntax(text, naming.syntax);
}

// How the names of `written`, a path as written, compare with this system's: a text
// written on Windows (WrittenSyntax) named files on a system that ignores letter case, so
// its names match whatever their case here too; any other text as `naming` says.
inline FileNaming NamingOfWritten(std::string_view written, FileNaming naming)
{
    if (!naming.ignoresCase && WrittenSyntax(written, naming) != naming.syntax)
        return {naming.syntax, true};
    return naming;
}

struct PathComponent {
    std::string_view text;
    size_t offset; // where it starts in the path
};

// A path as its leading separators and its components; repeated separators within the
// path make no empty components.
struct SplitPath {
    size_t leadingSeparators = 0;
    std::vector<PathComponent> components;
};

SplitPath SplitComponents(std::string_view path, const PathSyntax &syntax);

// Whether two components name the same file under `naming`.
bool SameComponent(std::string_view a, std::string_view b, FileNaming naming);

// How many components `written` (a path as written) and `path` (a path of this system)
// share at their ends: 1 when only the file name is the same, 2 when its folder's name is
// too, and so on. Names compare as NamingOfWritten says.
size_t CommonTrailingComponents(std::string_view written, std::string_view path, FileNaming naming);

// The component of `path` that ends at `end` (none but separators after it), walking
// back: the component, and `end` moved to its start; empty when none is left.
std::string_view ComponentBefore(std::string_view path, const PathSyntax &syntax, size_t &end);

// The last component of `path` (its file name); empty when there is none.
std::string_view LastComponent(std::string_view path, const PathSyntax &syntax);

// `path` up to and including the separator before its last component; empty when it
// has no separator.
std::string_view DirectoryPart(std::string_view path, const PathSyntax &syntax);

// `path` with letter case folded when `naming` ignores it, for keys that compare names
// as the system does.
std::string FoldedName(std::string_view name, FileNaming naming);
void AppendFolded(std::string_view name, FileNaming naming, std::string &to);
