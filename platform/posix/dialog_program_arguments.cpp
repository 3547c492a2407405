/*
 * Turns a dialog request into the argument list for zenity or for kdialog, with the program's name
 * as the first element. Both builders pass filter texts through the same two helpers, which
 * replace the characters that would act as separators, and then join them in the order each
 * program expects.
 */
#include "posix/dialog_program_arguments.h"

#include <algorithm>

namespace {

// A display text as both programs can take it: neither splits a name at anything else.
std::string FilterName(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '|' || c == '\n' || c == '\r'; }, ' ');
    return name;
}

// The patterns of one choice, blank-separated; a blank of a pattern would split it in two.
std::string BlankSeparatedPatterns(const std::vector<std::string> &patterns)
{
    std::string joined;
    for (const std::string &pattern : patterns) {
        if (!joined.empty()) {
            joined += ' ';
        }
        std::string glob = pattern;
        // '?' matches any one character, so "my file*" becomes "my?file*" and still matches the
        // blank.
        std::replace(glob.begin(), glob.end(), ' ', '?');
        joined += glob;
    }
    return joined;
}

} // namespace

std::vector<std::string> BuildZenityArguments(const FileDialogRequest &request)
{
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (!request.openFileDialog) {
        arguments.emplace_back("--save");
    }
    if (!request.title.empty()) {
        // Joined with '=', a title that begins with a dash stays a value.
        arguments.push_back("--title=" + request.title);
    }
    if (!request.initialFileName.empty()) {
        arguments.push_back("--filename=" + request.initialFileName);
    }
    for (const FileTypeFilter &filter : request.filters) {
        // "Text" with *.txt and *.md gives "--file-filter=Text | *.txt *.md".
        arguments.push_back("--file-filter=" + FilterName(filter.display) + " | " +
                            BlankSeparatedPatterns(filter.patterns));
    }
    return arguments;
}

std::vector<std::string> BuildKdialogArguments(const FileDialogRequest &request)
{
    std::vector<std::string> arguments = {"kdialog"};
    if (!request.title.empty()) {
        arguments.emplace_back("--title");
        arguments.push_back(request.title);
    }
    arguments.emplace_back(request.openFileDialog ? "--getopenfilename" : "--getsavefilename");
    // Ends the options: what follows is taken by position, even if a filter begins with a dash.
    arguments.emplace_back("--");
    // Given even without a name, because the filters must come second.
    arguments.push_back(request.initialFileName.empty() ? "." : "./" + request.initialFileName);
    std::string filterLines;
    for (const FileTypeFilter &filter : request.filters) {
        if (!filterLines.empty()) {
            filterLines += '\n';
        }
        // The reverse of zenity's order, one filter per line: "*.txt *.md|Text".
        filterLines += BlankSeparatedPatterns(filter.patterns) + "|" + FilterName(filter.display);
    }
    if (!filterLines.empty()) {
        arguments.push_back(filterLines);
    }
    return arguments;
}
