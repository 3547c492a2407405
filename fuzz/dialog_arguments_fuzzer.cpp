// From a host's filter, title and file name to the argument vectors of Linux's dialog
// programs. Host texts reach a program as parts of arguments of their own, never through a
// shell; what has to hold is that each text stays inside its own argument and that the
// program reads each file-type choice back as the one the host gave.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_filter.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "posix/dialog_program_arguments.h"

namespace {

using Arguments = std::vector<std::string>;

// Host texts come through the class library as zero-terminated strings.
std::string HostText(std::string bytes) { return bytes.substr(0, bytes.find('\0')); }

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

// What a dialog program sees of one choice: the patterns it splits at blanks, and the name.
void CheckProgramChoice(const FileTypeFilter &choice, std::string_view patternField, std::string_view nameField)
{
    Require(nameField.size() == choice.display.size() && nameField.find_first_of("|\n\r") == std::string::npos,
            "a choice's name keeps its length and holds nothing that would split it");
    const std::vector<std::string> patterns = Split(patternField, ' ');
    Require(patterns.size() == choice.patterns.size(), "the program reads as many patterns as the choice has");
    for (size_t i = 0; i < patterns.size(); ++i) {
        Require(patterns[i].size() == choice.patterns[i].size() &&
                    patterns[i].find_first_of("|\n\r") == std::string::npos,
                "a pattern keeps its length and holds nothing that would split it");
    }
}

void CheckZenity(const FileDialogRequest &request)
{
    const Arguments arguments = BuildZenityArguments(request);
    Arguments expected = {"zenity", "--file-selection"};
    if (!request.openFileDialog)
        expected.emplace_back("--save");
    if (!request.title.empty())
        expected.push_back("--title=" + request.title);
    if (!request.initialFileName.empty())
        expected.push_back("--filename=" + request.initialFileName);
    Require(arguments.size() == expected.size() + request.filters.size(), "one argument per text and per choice");
    Require(Arguments(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(expected.size())) == expected,
            "the title and the file name are single arguments, unchanged");
    const std::string_view prefix = "--file-filter=";
    for (size_t i = 0; i < request.filters.size(); ++i) {
        const std::string_view filter = arguments[expected.size() + i];
        Require(filter.substr(0, prefix.size()) == prefix, "each choice is a --file-filter= argument");
        // zenity takes the name up to the first '|'; the patterns follow " | ".
        const size_t bar = filter.find('|');
        Require(bar != std::string_view::npos && bar >= prefix.size() + 1 && filter.substr(bar - 1, 3) == " | ",
                "the name and the patterns are divided by the first '|'");
        CheckProgramChoice(request.filters[i], filter.substr(bar + 2),
                           filter.substr(prefix.size(), bar - 1 - prefix.size()));
    }
}

void CheckKdialog(const FileDialogRequest &request)
{
    const Arguments arguments = BuildKdialogArguments(request);
    Arguments expected = {"kdialog"};
    if (!request.title.empty()) {
        expected.emplace_back("--title");
        expected.push_back(request.title);
    }
    expected.emplace_back(request.openFileDialog ? "--getopenfilename" : "--getsavefilename");
    expected.emplace_back("--");
    expected.push_back(request.initialFileName.empty() ? "." : "./" + request.initialFileName);
    const bool hasFilter = !request.filters.empty();
    Require(arguments.size() == expected.size() + (hasFilter ? 1 : 0), "one argument per text, one for the filter");
    Require(Arguments(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(expected.size())) == expected,
            "the title and the start are single arguments, unchanged");
    if (!hasFilter)
        return;
    // kdialog reads one choice per line, its patterns up to the first '|' and then its name.
    const std::vector<std::string> lines = Split(arguments.back(), '\n');
    Require(lines.size() == request.filters.size(), "the filter has one line per choice");
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t bar = lines[i].find('|');
        Require(bar != std::string::npos, "a filter line divides its patterns from its name by '|'");
        CheckProgramChoice(request.filters[i], std::string_view(lines[i]).substr(0, bar),
                           std::string_view(lines[i]).substr(bar + 1));
    }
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
    CheckChoices(request.filters);
    CheckZenity(request);
    CheckKdialog(request);
    return 0;
}
