// Writes korvane(1), made from the tool's help, when the tool is built:
//   korvane_manual_page_writer FILE DATE
#include <cstdio>
#include <fstream>
#include <optional>

#include "tools/cli/command_line.h"
#include "tools/cli/help_text.h"
#include "tools/cli/manual_page.h"

// Gathers the help of the tool and of each command, has MakeManualPage turn it into roff in
// memory, and only then opens FILE, so help that gives no page leaves an existing file as it was.
// Wrong arguments exit with 2, a page not made or not written with 1.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane_manual_page_writer FILE DATE\n");
        return 2;
    }
    ManualPageSource source{KORVANE_VERSION, argv[2], HelpText(std::nullopt), {}};
    for (const ToolCommand command : ToolCommands())
        source.commands.push_back({CommandName(command), HelpText(command)});
    const ManualPage page = MakeManualPage(source);
    if (!page.problem.empty()) {
        std::fprintf(stderr, "korvane_manual_page_writer: %s\n", page.problem.c_str());
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << page.roff;
    file.close();
    // Checked after close, which flushes what is still buffered: a failed open, write or flush all
    // show here.
    if (!file) {
        std::fprintf(stderr, "korvane_manual_page_writer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
