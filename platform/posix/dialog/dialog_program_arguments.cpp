#include "platform/posix/dialog/dialog_program_arguments.h"

#include <algorithm>

namespace {

// A display text as both programs can take it: neither splits a name at anything else.
std::string FilterName(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '|' || c == '\n' || c == '\r'; }, ' ');
    return name;
}

// The patterns of one choice, blank-separated. A blank of a pattern would split it in two,
// and a line break would end kdialog's line of the choice; '?' matches either.
std::string BlankSeparatedPatterns(const std::vector<std::string> &patterns)
{
    std::string joined;
    for (const std::string &pattern : patterns) {
        if (!joined.empty()) {
            joined += ' ';
        }
        std::string glob = pattern;
        std::replace_if(
            glob.begin(), glob.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; }, '?');
        joined += glob;
    }
    return joined;
}

// The start of the dialog as a path: the file name under the start directory, or the
// directory alone; relative to the working directory when there is no start directory.
// A relative start is written with "./", so that a name starting with ':' is not read as
// one of kdialog's keywords.
std::string StartPath(const FileDialogRequest &request)
{
    std::string start = request.startDirectory.empty() ? "." : request.startDirectory;
    if (start.front() != '/' && start.compare(0, 2, "./") != 0 && start != ".") {
        start.insert(0, "./");
    }
    if (!request.initialFileName.empty()) {
        if (start.back() != '/') {
            start += '/';
        }
        start += request.initialFileName;
    }
    return start;
}

} // namespace

std::vector<std::string> BuildZenityArguments(const FileDialogRequest &request)
{
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (!request.openFileDialog) {
        arguments.emplace_back("--save");
    }
    if (!request.title.empty()) {
        arguments.push_back("--title=" + request.title);
    }
    if (!request.startDirectory.empty()) {
        // A path ending in '/' opens that directory with the name field empty.
        std::string start = StartPath(request);
        if (request.initialFileName.empty() && start.back() != '/') {
            start += '/';
        }
        arguments.push_back("--filename=" + start);
    } else if (!request.initialFileName.empty()) {
        arguments.push_back("--filename=" + request.initialFileName);
    }
    for (const FileTypeFilter &filter : request.filters) {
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
    arguments.emplace_back("--");
    arguments.push_back(StartPath(request));
    std::string filterLines;
    for (const FileTypeFilter &filter : request.filters) {
        if (!filterLines.empty()) {
            filterLines += '\n';
        }
        filterLines += BlankSeparatedPatterns(filter.patterns) + "|" + FilterName(filter.display);
    }
    if (!filterLines.empty()) {
        arguments.push_back(filterLines);
    }
    return arguments;
}
