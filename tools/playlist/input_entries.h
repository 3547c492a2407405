// The entries of a media list or playlist that `locate` reads from standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct InputEntry {
    std::string text;
    // A playlist's comment or directive ('#' at the start of its line): written out as it
    // is, never resolved.
    bool passThrough = false;
};

// One entry per line. Lines end with LF or CR LF, and the last one may have no end; a
// UTF-8 byte order mark before the first line is dropped. Lines that are empty or hold
// only blanks are skipped.
std::vector<InputEntry> SplitInputLines(std::string_view input);

// One path per NUL-terminated record, the last one possibly without its NUL; empty
// records are skipped. Every record is a path: a file name may start with '#'.
std::vector<InputEntry> SplitInputRecords(std::string_view input);
