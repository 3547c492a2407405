// The one question that a run asks for the entries of one old folder that the evidence
// could not settle (ambiguous or uncertain): which of the folders holding their candidates
// is where that folder went.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct FolderQuestion {
    // The folder where the entries were, as written, without its trailing separator.
    std::string oldFolder;
    // The file names of the entries asked for, in the playlist's order.
    std::vector<std::string> names;
    struct Option {
        std::string folder;    // with its trailing separator
        std::string described; // what tells it apart beyond its path: a candidate's tags; may be empty
    };
    std::vector<Option> options;
};

struct FolderAnswer {
    // The option taken; none: none of them holds the entries.
    std::optional<size_t> chosen;
    // No further question is asked in this run: the user skipped all the rest, or the
    // answer could not be read.
    bool askNoMore = false;
};
