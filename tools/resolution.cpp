/*
 * Maps a locate result code to a resolution, and a resolution to its word in a tab-separated
 * output line.
 */
#include "resolution.h"

// No result code yields Moved, so a caller has to choose that one itself.
Resolution ResolutionOfLocateResult(HRESULT result)
{
    switch (result) {
    case LOCATE_S_PATH_VALID: return Resolution::Valid;
    case LOCATE_S_FOUND: return Resolution::Found;
    case LOCATE_S_USER_LOCATED: return Resolution::Picked;
    default: return Resolution::Missing;
    }
}

std::string_view ResolutionWord(Resolution resolution)
{
    switch (resolution) {
    case Resolution::Valid: return "valid";
    case Resolution::Found: return "found";
    case Resolution::Picked: return "picked";
    case Resolution::Moved: return "moved";
    case Resolution::Missing: return "missing";
    }
    return "missing";
}

std::string ResultLine(std::string_view path, Resolution resolution, char terminator)
{
    std::string line(path);
    line += '\t';
    line += ResolutionWord(resolution);
    // A NUL terminator counts in size(), so write the line by its length.
    line += terminator;
    return line;
}
