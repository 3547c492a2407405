// korvane(1): the tool's manual page, made from its help, so that `man korvane` and `--help`
// say the same. The tool's help gives the page's NAME (its first paragraph), SYNOPSIS (its
// usage and each command's), DESCRIPTION (the rest), and a section of each sentence that
// starts with "Exit status:", "Environment:" or "Files:" (to the end of its paragraph, and
// the items listed right below one that ends it), under that heading; each command's help
// is its part of COMMANDS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandHelp {
    std::string name;
    std::string_view help;
};

struct ManualPageSource {
    std::string_view version;
    // The page's date, as its footer shows it.
    std::string_view date;
    std::string_view toolHelp;
    std::vector<CommandHelp> commands;
};

struct ManualPage {
    std::string roff;
    // Empty when the page was made; otherwise why the help gives none.
    std::string problem;
};

ManualPage MakeManualPage(const ManualPageSource &source);
