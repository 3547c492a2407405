/*
 * Cuts a path at the later of two points: after its drive or after its last separator.
 */
#include "locator/media_path.h"

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

void SplitMediaPath(std::string_view path, std::string &directoryPart, std::string &fileNamePart,
                    const PathSyntax &syntax)
{
    size_t split = 0;
    if (syntax.driveLetters && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':')
        split = 2;
    const size_t lastSeparator = path.find_last_of(syntax.separators);
    // In C:\a.avi the separator at 2 moves the split from 2 to 3; a bare a.avi keeps 0.
    if (lastSeparator != std::string_view::npos && lastSeparator + 1 > split)
        split = lastSeparator + 1;
    directoryPart.assign(path.substr(0, split));
    fileNamePart.assign(path.substr(split));
}
