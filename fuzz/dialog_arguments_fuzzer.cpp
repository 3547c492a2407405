// From a host's filter, title, file name and start directory to the argument vectors of
// Linux's dialog programs. Host texts reach a program as parts of arguments of their own,
// never through a shell. The vectors are read back here the way each program reads its
// command line, and what it reads must be what the host asked for: each text whole, in the
// one argument meant for it, nothing taken for an option, and every file-type choice as
// the host gave it, but for the characters that would have split it, which the program
// then reads as characters that match them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_filter.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/posix/dialog/dialog_program_arguments.h"

namespace {

using Arguments = std::vector<std::string>;

// Host texts come through the class library as zero-terminated strings.
std::string HostText(const std::string &bytes) { return bytes.substr(0, bytes.find('\0')); }

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckChoices(const std::vector<FileTypeFilter> &choices)
{
    std::string canonical;
    for (const FileTypeFilter &choice : choices) {
        Require(!choice.display.empty() && choice.display.find('|') == std::string::npos,
                "a display text is not empty and holds no '|'");
        Require(!choice.patterns.empty(), "a choice has a pattern");
        for (const std::string &pattern : choice.patterns) {
            Require(!pattern.empty() && pattern.find_first_of("|;") == std::string::npos,
                    "a pattern is not empty and holds no '|' or ';'");
            Require(!IsBlank(pattern.front()) && !IsBlank(pattern.back()), "a pattern has no blanks around it");
        }
        canonical += choice.display + "|";
        for (size_t i = 0; i < choice.patterns.size(); ++i)
            canonical += (i ? ";" : "") + choice.patterns[i];
        canonical += "|";
    }
    Require(ParseDialogFilter(canonical + "|") == choices, "the choices, written as a filter, read back as themselves");
}

// Whether `read` is `asked` as the program shows it: the same characters, where only those
// of `splitting` may have become `stand-in`.
bool SameBut(std::string_view read, std::string_view asked, std::string_view splitting, char standIn)
{
    if (read.size() != asked.size())
        return false;
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i] != asked[i] && !(read[i] == standIn && splitting.find(asked[i]) != std::string_view::npos))
            return false;
    }
    return true;
}

// A choice as a program read it: a name, and patterns that it split at blanks. A name
// may show a blank for a '|' or a line break, a pattern a '?' (which matches any
// character) for a blank or a line break.
void RequireReadBack(const std::vector<FileTypeFilter> &read, const std::vector<FileTypeFilter> &asked)
{
    Require(read.size() == asked.size(), "the program reads as many choices as the host gave");
    for (size_t i = 0; i < read.size(); ++i) {
        Require(SameBut(read[i].display, asked[i].display, "|\n\r", ' '), "a choice's name reads back as given");
        Require(read[i].patterns.size() == asked[i].patterns.size(), "a choice reads back with all its patterns");
        for (size_t j = 0; j < read[i].patterns.size(); ++j) {
            Require(SameBut(read[i].patterns[j], asked[i].patterns[j], " \n\r", '?'),
                    "a pattern reads back as one that matches what the host gave");
        }
    }
}

// The path a program starts in must name the host's file under the host's directory: its
// directory part is the start directory (with "./" before a relative one, and a '/' before
// the name), else the working directory.
void RequireStart(std::string_view read, const FileDialogRequest &request, std::string_view bareDirectory)
{
    std::string_view directory = read;
    if (!request.initialFileName.empty()) {
        Require(read.size() >= request.initialFileName.size() &&
                    read.substr(read.size() - request.initialFileName.size()) == request.initialFileName,
                "the start ends in the host's file name, whole");
        directory.remove_suffix(request.initialFileName.size());
    }
    if (request.startDirectory.empty()) {
        Require(directory == bareDirectory, "without a start directory the working directory is the start");
        return;
    }
    if (!StartsWith(request.startDirectory, "/") && !StartsWith(read, request.startDirectory))
        directory.remove_prefix(std::min<size_t>(2, directory.size())); // the "./" of a relative start
    if (directory.size() > request.startDirectory.size() && directory.back() == '/')
        directory.remove_suffix(1);
    Require(directory == request.startDirectory, "the start lies in the host's start directory, given whole");
}

void CheckZenity(const FileDialogRequest &request)
{
    const Arguments arguments = BuildZenityArguments(request);
    Require(arguments.size() >= 2 && arguments[0] == "zenity" && arguments[1] == "--file-selection",
            "zenity's file selection is asked for");
    bool save = false;
    std::string title, fileName;
    int titles = 0, fileNames = 0;
    std::vector<FileTypeFilter> read;
    for (size_t i = 2; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--save") {
            save = true;
        } else if (StartsWith(argument, "--title=")) {
            title = argument.substr(8), ++titles;
        } else if (StartsWith(argument, "--filename=")) {
            fileName = argument.substr(11), ++fileNames;
        } else if (StartsWith(argument, "--file-filter=")) {
            // zenity takes the name up to the first '|', trims it, and splits the rest at blanks.
            const std::string_view filter = argument.substr(14);
            const size_t bar = filter.find('|');
            Require(bar != std::string_view::npos && bar > 0 && filter[bar - 1] == ' ' &&
                        StartsWith(filter.substr(bar), "| "),
                    "a choice's name and patterns are divided by \" | \"");
            FileTypeFilter choice{std::string(filter.substr(0, bar - 1)), Split(filter.substr(bar + 2), ' ')};
            read.push_back(std::move(choice));
        } else {
            Require(false, "every argument is one of the options asked for");
        }
    }
    Require(save == !request.openFileDialog, "a save dialog is asked for exactly when the host wants one");
    Require(titles == (request.title.empty() ? 0 : 1) && title == request.title, "the title reads back whole, once");
    const bool start = !request.startDirectory.empty() || !request.initialFileName.empty();
    Require(fileNames == (start ? 1 : 0), "the start is given once, when there is one");
    if (start)
        RequireStart(fileName, request, "");
    RequireReadBack(read, request.filters);
}

void CheckKdialog(const FileDialogRequest &request)
{
    const Arguments arguments = BuildKdialogArguments(request);
    Require(!arguments.empty() && arguments[0] == "kdialog", "kdialog is asked for");
    // Options up to "--", then the start and the filter.
    size_t i = 1;
    std::string title;
    int titles = 0, modes = 0;
    bool save = false;
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (arguments[i] == "--title" && i + 1 < arguments.size()) {
            title = arguments[++i], ++titles;
        } else if (arguments[i] == "--getopenfilename" || arguments[i] == "--getsavefilename") {
            save = arguments[i] == "--getsavefilename", ++modes;
        } else {
            Require(false, "every argument before \"--\" is one of the options asked for");
        }
    }
    Require(modes == 1 && save == !request.openFileDialog, "one dialog of the kind the host wants");
    Require(titles == (request.title.empty() ? 0 : 1) && title == request.title, "the title reads back whole, once");
    Require(i + 1 < arguments.size() && arguments.size() <= i + 3, "a start, and at most a filter, follow \"--\"");
    Require(StartsWith(arguments[i + 1], "/") || StartsWith(arguments[i + 1], "."),
            "the start is a path, never one of kdialog's keywords");
    RequireStart(arguments[i + 1], request, request.initialFileName.empty() ? "." : "./");
    std::vector<FileTypeFilter> read;
    if (i + 2 < arguments.size()) {
        // kdialog reads one choice per line, its patterns up to the first '|' and then its name.
        for (const std::string &line : Split(arguments[i + 2], '\n')) {
            const size_t bar = line.find('|');
            Require(bar != std::string::npos, "a filter line divides its patterns from its name by '|'");
            read.push_back({line.substr(bar + 1), Split(std::string_view(line).substr(0, bar), ' ')});
        }
    }
    RequireReadBack(read, request.filters);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    FileDialogRequest request;
    request.openFileDialog = (input.Byte() & 1) == 0;
    request.title = HostText(input.Bytes(255));
    request.initialFileName = HostText(input.Bytes(255));
    request.filters = ParseDialogFilter(HostText(input.Bytes(4096)));
    request.startDirectory = HostText(input.Bytes(255));
    CheckChoices(request.filters);
    CheckZenity(request);
    CheckKdialog(request);
    return 0;
}
