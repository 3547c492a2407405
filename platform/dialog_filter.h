// The file-type filter that hosts hand to the file dialog, in the class library's form:
// "Video (*.avi;*.mpg)|*.avi;*.mpg|Text|*.txt||".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One choice of the dialog's file-type list: the text shown, and the patterns of the files
// it shows.
struct FileTypeFilter {
    std::string display;
    std::vector<std::string> patterns;

    bool operator==(const FileTypeFilter &) const = default;
};

// Reads a host's filter into the dialog's file-type choices. Both platform dialogs take
// their choices from here, so a filter means the same on both.
//
// The filter is a sequence of elements, each ended by '|'; the first empty element (the
// closing "||" gives one) ends the filter, and so does the end of the text, where the last
// element may lack its '|'. Elements pair up as a display text and a pattern list, whose
// patterns are separated by ';' with blanks around them ignored. Only complete pairs are
// choices: a display text without a pattern list, or whose list holds no pattern, is left
// out. An empty filter, or one that is only "|", gives no choices. Never fails: any text is
// a filter, at worst one without choices.
std::vector<FileTypeFilter> ParseDialogFilter(std::string_view filter);
