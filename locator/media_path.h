// Dividing a path into its directory part and its file-name part.
#pragma once

#include <string>
#include <string_view>

#include "platform/path_syntax.h"

// Sets `directoryPart` to everything up to and including the last separator of `syntax`
// (or the drive alone, where drives are: "C:" of "C:intro.avi"), and `fileNamePart` to
// everything after it. directoryPart followed by fileNamePart is the path again. A host's
// path is split in the syntax it was written in (WrittenPathSyntax: D:\clips\intro.avi
// looks for intro.avi on every system), a path that this system gave in its own.
void SplitMediaPath(std::string_view path, std::string &directoryPart, std::string &fileNamePart,
                    const PathSyntax &syntax);
