// A media path seen as its components, which '\' and '/' both separate: a list written
// on Windows names its files with '\', one written here with '/', and either may be
// relinked on either system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the running system names files: its own separator, and whether it tells names
// apart by letter case.
struct FileNaming {
    char separator;
    bool ignoresCase;
};

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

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

SplitPath SplitComponents(std::string_view path);

// Whether two components name the same file under `naming`.
bool SameComponent(std::string_view a, std::string_view b, FileNaming naming);

// How many components the two paths share at their ends: 1 when only the file name is
// the same, 2 when its folder's name is too, and so on.
size_t CommonTrailingComponents(std::string_view a, std::string_view b, FileNaming naming);

// The last component of `path` (its file name); empty when there is none.
std::string_view LastComponent(std::string_view path);

// `path` up to and including the separator before its last component; empty when it
// has no separator.
std::string_view DirectoryPart(std::string_view path);

// `path` with letter case folded when `naming` ignores it, for keys that compare names
// as the system does.
std::string FoldedName(std::string_view name, FileNaming naming);
void AppendFolded(std::string_view name, FileNaming naming, std::string &to);
