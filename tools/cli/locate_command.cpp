// `korvane locate`: media paths, given or read as a list, resolved in one run.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/playlist/input_entries.h"
#include "tools/playlist/playlist.h"
#include "tools/cli/relink_settings_of.h"
#include "tools/relink/path_list.h"
#include "tools/relink/resolving_run.h"

namespace {

// Standard input whole; false when it cannot be read (a directory, a read error).
bool ReadStandardInput(std::string &input)
{
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, count);
    return !std::ferror(stdin);
}

// Writes to standard output; false, with errno kept in `error`, once a write failed.
bool Write(const std::string &text, int &error)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size())
        return true;
    if (error == 0)
        error = errno;
    return false;
}

} // namespace

int RunLocate(const ToolRequest &request)
{
    const auto started = std::chrono::steady_clock::now();
    PrepareStandardStreams(request.nullSeparated);
    std::vector<InputEntry> entries;
    if (!request.operands.empty()) {
        for (const std::string &path : request.operands) {
            if (HasPlaylistExtension(path) && KindOfPath(path) == PathKind::File)
                std::fprintf(stderr, "korvane locate: %s is a playlist; `korvane relink %s` relinks its entries\n",
                             QuotedText(path).c_str(), QuotedText(path).c_str());
            entries.push_back({path, false});
        }
    } else {
        // The shell emptied the file before the tool started; reading it would find
        // nothing and the run would answer an empty list with success.
        const auto input = IdentityOfStandardStream(0);
        if (input && input == IdentityOfStandardStream(1)) {
            std::fprintf(stderr, "korvane locate: standard input and standard output are the same file (a `>` "
                                 "empties it before korvane starts); write the results to another file, or use "
                                 "korvane relink --in-place\n");
            return kExitUsage;
        }
        // The report is made anew: made over the input, it would empty it first.
        if (input && request.report && input == IdentityOfFile(*request.report)) {
            std::fprintf(stderr, "korvane locate: the report %s is standard input itself\n", request.report->c_str());
            return kExitUsage;
        }
        std::string text;
        if (!ReadStandardInput(text)) {
            std::fprintf(stderr, "korvane locate: cannot read standard input (is it a directory?)\n");
            return kExitUsage;
        }
        entries = request.nullSeparated ? SplitInputRecords(text) : SplitInputLines(text);
    }

    // Each path is its entry's own text, which stays where it is.
    PathList paths;
    for (const InputEntry &entry : entries)
        if (!entry.passThrough)
            paths.Add(entry.text, entry.text);
    const RelinkSettings settings = RelinkSettingsOf(request);
    const std::unique_ptr<SearchWalk> walk = SearchWalk::Start(settings);
    if (!walk)
        return kExitUsage;
    RelinkOutcomes outcomes;
    const int resolvedStatus = ResolveAll(settings, *walk, paths, outcomes);
    if (resolvedStatus != kExitDone && resolvedStatus != kExitNotStored)
        return resolvedStatus;

    // Standard output keeps two columns whatever the outcome; the candidates that were
    // not taken (an uncertain answer, an ambiguous search's files) go to the report, on
    // standard error when no file takes it. An entry has such candidates only when it is
    // left for the user: standard error shows no line of an entry that came back.
    std::FILE *reportFile = request.report ? std::fopen(request.report->c_str(), "wb") : nullptr;
    bool reported = !request.report || reportFile;
    if (!reported)
        std::fprintf(stderr, "korvane locate: the report %s not written: %s\n", request.report->c_str(),
                     std::strerror(errno));
    std::FILE *report = reportFile ? reportFile : stderr;
    const char terminator = request.nullSeparated ? '\0' : '\n';
    bool allResolved = true, written = true;
    int writeError = 0;
    size_t next = 0;
    for (const InputEntry &entry : entries) {
        if (entry.passThrough) {
            written = Write(entry.text + terminator, writeError) && written;
            continue;
        }
        const RelinkOutcome outcome = outcomes[next];
        const std::string_view path = outcome.PathOf(paths[next++]);
        allResolved = allResolved && !NeedsTheUser(outcome.resolution);
        written = Write(ResultLine(path, outcome.resolution, terminator), writeError) && written;
        if (!outcome.candidates.empty()) {
            const std::string line = CandidatesLine(entry.text, outcome.resolution, outcome.candidates, terminator);
            const bool lineWritten = std::fwrite(line.data(), 1, line.size(), report) == line.size();
            reported = (lineWritten || !reportFile) && reported;
        }
    }
    if (reportFile && (std::fclose(reportFile) != 0 || !reported)) {
        std::fprintf(stderr, "korvane locate: the report %s not written: %s\n", request.report->c_str(),
                     std::strerror(errno));
        reported = false;
    }
    if (std::fflush(stdout) != 0 && writeError == 0)
        writeError = errno;
    if (!written || writeError != 0) {
        std::fprintf(stderr, "korvane locate: standard output not written: %s\n",
                     writeError != 0 ? std::strerror(writeError) : "a write failed");
        written = false;
    }
    std::vector<Resolution> resolutions;
    resolutions.reserve(outcomes.size());
    for (size_t i = 0; i < outcomes.size(); ++i)
        resolutions.push_back(outcomes.ResolutionOf(i));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "%s\n", SummaryLine(settings.messagePrefix, resolutions, took.count()).c_str());
    if (resolvedStatus != kExitDone || !reported || !written)
        return kExitNotStored;
    return allResolved ? kExitDone : kExitNotAllDone;
}
