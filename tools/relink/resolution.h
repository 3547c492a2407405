// How the tool resolved one entry of a media list or playlist, and the words it uses
// for that in its output and reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <korvane/korvane.h>

enum class Resolution : unsigned char {
    Valid,     // the path itself exists
    Found,     // found by the component under a remembered directory, or by a search
    Picked,    // picked by the user in the locate dialog
    Moved,     // under a tree that moved, by what this run learned or an earlier one
    Uncertain, // a file of the same name in a folder of another name: not taken
    Ambiguous, // a search found several files that fit equally well: not taken
    Missing,   // not resolved
    Remote,    // not a file of this system (a URL): left as it is
    Gone,      // not resolved, and declared gone by the user in the dialog, now or before
};

inline constexpr Resolution kAllResolutions[] = {Resolution::Valid,   Resolution::Found,     Resolution::Picked,
                                                 Resolution::Moved,   Resolution::Uncertain, Resolution::Ambiguous,
                                                 Resolution::Missing, Resolution::Remote,    Resolution::Gone};

// The resolution that the component's answer to Locate stands for. Every answer but the
// three success codes leaves the path unresolved.
Resolution ResolutionOfLocateResult(HRESULT result);

// The word that names a resolution: valid, found, picked, moved, uncertain, ambiguous,
// missing, remote, gone.
std::string_view ResolutionWord(Resolution resolution);

// Whether an entry so resolved leads to its file now; every other one makes the run's
// exit status 1.
bool IsResolved(Resolution resolution);

// Whether an entry so resolved leaves something for the user to do: one that is not
// resolved, unless the user declared it gone.
bool NeedsTheUser(Resolution resolution);

// One line of `locate`'s output: the path, a tab, the resolution's word, and the
// terminator (a line end, or NUL). Always these two columns, so that a reader may split
// them at the first tab; what was not taken goes to the report (CandidatesLine).
std::string ResultLine(std::string_view path, Resolution resolution, char terminator);

// One line of `locate`'s report for an entry whose candidates were not taken: the path as
// given, a tab, the resolution's word, a tab before each candidate, and the terminator.
std::string CandidatesLine(std::string_view given, Resolution resolution, const std::vector<std::string> &candidates,
                           char terminator);
