// Whether a file system tells names apart by letter case, found out by looking: a share
// or a disk formatted for another system may ignore case where Linux does not.
#pragma once

#include <optional>
#include <string>

// Whether names that differ only in letter case name one file where the file `path` (a
// path of this system, of something that exists) is: the path with its last name's
// letters in the other case is looked up once, and is the same file only there. None when
// that name has no letter to change, or when `path` names nothing. The name looked at is
// the file's own, so that the file system asked is the one that holds it, not the one
// that a folder it is mounted on is in.
std::optional<bool> IgnoresCaseAt(const std::string &path);
