// Whether a file system tells names apart by letter case, found out by looking: a share
// or a disk formatted for another system may ignore case where Linux does not.
#pragma once

#include <string>

#include "tools/host/path_components.h"

// Whether names that differ only in letter case name one file where `path` (something
// that exists, a path of this system) is: the path with its last name's letters in the
// other case is looked up once, and is the same file only there. False when that name has
// no letter to change, or when the system cannot tell.
bool IgnoresCaseAt(const std::string &path);

// `naming`, or `naming` ignoring case when the file system at `path` does (IgnoresCaseAt).
FileNaming NamingAt(const std::string &path, FileNaming naming);
