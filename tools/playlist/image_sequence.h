// Image sequences as projects name them: one entry for many files. A numbered one spells
// its frames' number printf's way ("shot_%05d.png", "%d.jpg"), where to begin after a
// query ("shot_%05d.png?begin=101"); ".all.png" is every .png of its folder. The engine
// looks for one file that stands for the sequence, and the pattern follows it to its
// new folder, spelled as it was.
#pragma once

#include <string>
#include <string_view>

// Whether `path` (a project's resource) names an image sequence.
bool IsImageSequence(std::string_view path);

// The file of this system that stands for the sequence `pattern` (a path of this system):
// a numbered one's first frame, from the number its begin= says (0 without one) on, as a
// player looks for it, up to 100 numbers on; ".all.<ext>"'s first file of that extension by
// name. Where its folder holds none of them: the first frame begin= says, or else the
// pattern itself, which then names nothing that is there.
std::string StandInOfSequence(const std::string &pattern);

// The sequence `pattern` in the folder of `standIn`, the file that now stands for it.
std::string SequenceBeside(std::string_view standIn, std::string_view pattern);
