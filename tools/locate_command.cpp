// `korvane locate`: a media list or playlist relinked in one run.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "component_host.h"
#include "exit_status.h"
#include "host_system.h"
#include "input_entries.h"
#include "path_resolver.h"
#include "progress.h"

namespace {

std::string ReadStandardInput()
{
    std::string input;
    char buffer[65536];
    size_t count;
    // Appending by count rather than as a C string keeps NUL bytes, which SplitInputRecords needs
    // in NUL mode.
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, count);
    return input;
}

std::vector<InputEntry> ReadEntries(const ToolRequest &request)
{
    // Paths given as operands win: standard input is then not read at all, and none of them is
    // marked to pass through.
    if (!request.operands.empty()) {
        std::vector<InputEntry> entries;
        for (const std::string &path : request.operands)
            entries.push_back({path, false});
        return entries;
    }
    const std::string input = ReadStandardInput();
    return request.nullSeparated ? SplitInputRecords(input) : SplitInputLines(input);
}

// Each line goes out as soon as it is known, so that a pipe's reader keeps up while the
// user answers a dialog.
void Write(const std::string &text)
{
    // Written by length, since in NUL mode the text ends with a NUL that a C-string call would
    // drop.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

int RunLocate(const ToolRequest &request)
{
    // Must come before ReadEntries, which consumes standard input to its end.
    PrepareStandardStreams(request.nullSeparated);
    const std::vector<InputEntry> entries = ReadEntries(request);
    const char terminator = request.nullSeparated ? '\0' : '\n';

    // Declared before the locator, so that the locator is released first when the function
    // returns.
    ComponentHost host;
    std::string problem;
    const InterfacePtr<ILocateMedia> locator = host.CreateLocator(problem);
    if (!locator) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kExitComponentUnavailable;
    }

    // Counts just the entries that will be resolved: five lines of which two pass through give a
    // total of 3, matching the calls to Advance below.
    size_t total = 0;
    for (const InputEntry &entry : entries)
        total += entry.passThrough ? 0 : 1;
    Progress progress(total);
    // One resolver serves the whole run, so that a move learned from one path helps the paths
    // after it.
    PathResolver resolver(*locator, request);
    bool allResolved = true;
    for (const InputEntry &entry : entries) {
        if (entry.passThrough) {
            Write(entry.text + terminator);
            continue;
        }
        // Resolve leaves the string alone on success, so an earlier path's message would otherwise
        // be shown again.
        problem.clear();
        const ResolvedPath resolved = resolver.Resolve(entry.text, problem);
        if (!problem.empty())
            progress.Message(problem);
        const bool found = resolved.resolution != Resolution::Missing;
        allResolved = allResolved && found;
        // A missing path is written too, in the form it was given, so the output keeps the order
        // of the input.
        Write(ResultLine(resolved.path, resolved.resolution, terminator));
        progress.Advance(found);
    }
    return allResolved ? kExitDone : kExitNotAllDone;
}
