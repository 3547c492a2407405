/*
 * Maps the component's answer to a Resolution, and a Resolution to the word, the yes-or-no answers
 * and the tab-separated lines that the tool prints. The functions keep no state: both line
 * builders take their word from ResolutionWord, and NeedsTheUser starts from IsResolved.
 */
#include "tools/relink/resolution.h"

Resolution ResolutionOfLocateResult(HRESULT result)
{
    switch (result) {
    case LOCATE_S_PATH_VALID: return Resolution::Valid;
    case LOCATE_S_FOUND: return Resolution::Found;
    case LOCATE_S_USER_LOCATED: return Resolution::Picked;
    // Failure codes land here too, as does a success code not named above. Moved, Uncertain,
    // Ambiguous, Remote and Gone are never given here.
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
    case Resolution::Uncertain: return "uncertain";
    case Resolution::Ambiguous: return "ambiguous";
    case Resolution::Missing: return "missing";
    case Resolution::Remote: return "remote";
    case Resolution::Gone: return "gone";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn of an enumerator without a word.
    return "missing";
}

bool IsResolved(Resolution resolution)
{
    switch (resolution) {
    case Resolution::Valid:
    case Resolution::Found:
    case Resolution::Picked:
    case Resolution::Moved:
    case Resolution::Remote: return true;
    default: return false;
    }
}

bool NeedsTheUser(Resolution resolution) { return !IsResolved(resolution) && resolution != Resolution::Gone; }

std::string ResultLine(std::string_view path, Resolution resolution, char terminator)
{
    std::string line(path);
    line += '\t';
    line += ResolutionWord(resolution);
    line += terminator;
    return line;
}

std::string CandidatesLine(std::string_view given, Resolution resolution, const std::vector<std::string> &candidates,
                           char terminator)
{
    std::string line(given);
    line += '\t';
    line += ResolutionWord(resolution);
    // Without candidates the line is the same as ResultLine's.
    for (const std::string &candidate : candidates) {
        line += '\t';
        line += candidate;
    }
    line += terminator;
    return line;
}
