// The words of a name (a folder's, a file's, a title), by which two names that differ in
// their punctuation, their case or a word added are told to be the same one renamed:
// "Greatest Hits" and "2019 - Greatest Hits", "01 - Intro" and "intro".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of `name`, their letter case folded, in the name's order, each as often as
// the name has it ("Blue Blue" is not "Blue Fire"): runs of letters and digits, any byte
// beyond ASCII counting as a letter.
std::vector<std::string> WordsOf(std::string_view name);

// Whether `word` is digits alone.
bool IsNumberWord(const std::string &word);

// Whether the words of one name are words of the other in the same order, and the fewer
// words are more than numbers: "Album 5" and "Album 5 (2020)", not "Album 5" and "Album 6
// (2020)", nor "2019" and "2019 - Live", nor "Iron Ocean" and "Ocean Iron".
bool NamesResemble(std::string_view a, std::string_view b);
// The same for names already made words (WordsOf).
bool WordsResemble(const std::vector<std::string> &a, const std::vector<std::string> &b);
