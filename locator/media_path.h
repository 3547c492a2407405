// Dividing a path into its directory part and its file-name part.
#pragma once

#include <string>
#include <string_view>

#include "platform/path_syntax.h"

// The syntax of the paths that hosts keep: Windows' separators, '\' and '/', and drive
// letters, on every platform, so that a project written on Windows can be relinked
// elsewhere (D:\clips\intro.avi looks for intro.avi).
inline constexpr PathSyntax kMediaPathSyntax{"\\/", true};

// Sets `directoryPart` to everything up to and including the last separator (or the
// drive alone: "C:" of "C:intro.avi"), and `fileNamePart` to everything after it.
// directoryPart followed by fileNamePart is the path again.
void SplitMediaPath(std::string_view path, std::string &directoryPart, std::string &fileNamePart,
                    const PathSyntax &syntax = kMediaPathSyntax);
