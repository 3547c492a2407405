// `korvane relink`: playlist files relinked: each entry resolved, and the playlist
// written back with only the locations that changed, in the form each had.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "entry_location.h"
#include "exit_status.h"
#include "host_system.h"
#include "playlist.h"
#include "resolving_run.h"

namespace {

struct PlaylistRun {
    std::string name; // as given
    std::string path; // absolute
    std::optional<FileIdentity> identity;
    Playlist playlist;
    std::vector<EntryLocation> locations; // one per entry
    std::vector<bool> unnamable;          // entries whose names the system's text cannot hold
    std::vector<std::string> written;     // one per entry, once resolved
};

int Refuse(const std::string &message)
{
    std::fprintf(stderr, "korvane relink: %s\n", message.c_str());
    return kExitUsage;
}

bool ReadWholeFile(const std::string &path, std::string &content, std::string &problem)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    const bool read = !std::ferror(file);
    if (!read)
        problem = std::strerror(errno);
    std::fclose(file);
    return read;
}

bool IsFileUri(const EntryLocation &location) { return location.kind == EntryLocation::Kind::FileUri; }

// An entry's location in the system's text: a UTF-8 playlist's entries, and every file
// URI's decoded name (URIs spell names in UTF-8), are converted. Appends to `unnamable`
// whether the name has no exact form there.
EntryLocation ReadLocation(const Playlist &playlist, const std::string &text, const std::string &directory,
                           std::vector<bool> &unnamable)
{
    EntryLocation location = ReadEntryLocation(text, directory, kFileNaming);
    std::string converted;
    bool named = true;
    if (IsFileUri(location)) {
        named = Utf8ToSystemText(location.path, converted);
        location.path = std::move(converted);
    } else if (playlist.utf8 && location.kind == EntryLocation::Kind::Path) {
        named = Utf8ToSystemText(text, converted);
        if (converted != text)
            location = ReadEntryLocation(converted, directory, kFileNaming);
    }
    unnamable.push_back(!named);
    return location;
}

// A new path as the entry's text, in the entry's form and the playlist's text.
std::optional<std::string> WriteLocation(const Playlist &playlist, const std::string &newPath,
                                         const EntryLocation &form, const std::string &directory)
{
    std::string converted;
    if (IsFileUri(form)) {
        if (!SystemTextToUtf8(newPath, converted))
            return std::nullopt;
        return WriteEntryLocation(converted, form, directory, kFileNaming);
    }
    const std::string text = WriteEntryLocation(newPath, form, directory, kFileNaming);
    if (!playlist.utf8)
        return text;
    if (!SystemTextToUtf8(text, converted))
        return std::nullopt;
    return converted;
}

// Each playlist found, read and understood, or the reason why not; nothing is written
// before all of them are.
int ReadPlaylists(const ToolRequest &request, std::vector<PlaylistRun> &runs)
{
    for (const std::string &name : request.operands) {
        PlaylistRun run{name, AbsolutePath(name), std::nullopt, {}, {}, {}, {}};
        switch (KindOfPath(run.path)) {
        case PathKind::Missing: return Refuse("cannot read " + name + ": no such file");
        case PathKind::Directory: return Refuse(name + " is a directory, not a playlist");
        case PathKind::Other: return Refuse(name + " is not a file");
        case PathKind::File: break;
        }
        run.identity = IdentityOfFile(run.path);
        runs.push_back(std::move(run));
    }
    // The output must be another file than every input: writing it would empty the
    // input before it is read (the shell's `>` already has, if standard output is it).
    const std::optional<FileIdentity> output = request.output    ? IdentityOfFile(*request.output)
                                               : request.inPlace ? std::nullopt
                                                                 : IdentityOfStandardStream(1);
    for (const PlaylistRun &run : runs)
        if (output && run.identity == output)
            return Refuse((request.output ? "the output " + *request.output
                                          : std::string("standard output (a `>` empties it before korvane starts)")) +
                          " is the playlist " + run.name + " itself; use --in-place to relink it in place");

    for (PlaylistRun &run : runs) {
        std::string content, problem;
        if (!ReadWholeFile(run.path, content, problem))
            return Refuse("cannot read " + run.name + ": " + problem);
        std::optional<Playlist> playlist = ReadPlaylist(std::move(content), run.name, problem);
        if (!playlist)
            return Refuse(run.name + ": " + problem);
        run.playlist = std::move(*playlist);
        const std::string directory(DirectoryPart(run.path));
        run.locations.reserve(run.playlist.entries.size());
        for (const PlaylistEntry &entry : run.playlist.entries)
            run.locations.push_back(ReadLocation(run.playlist, entry.location, directory, run.unnamable));
    }
    return kExitDone;
}

void AppendReportLine(const PlaylistRun &run, size_t entry, const RelinkOutcome &outcome, std::string &report)
{
    report += run.name;
    report += ':';
    report += std::to_string(run.playlist.entries[entry].line);
    report += '\t';
    report += ResolutionWord(outcome.resolution);
    report += '\t';
    report += run.playlist.entries[entry].location;
    report += '\t';
    report += run.written[entry];
    for (const std::string &candidate : outcome.candidates) {
        report += '\t';
        report += candidate;
    }
    report += '\n';
}

bool Emit(const std::string &text, std::FILE *stream)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Writes one relinked playlist where the request says; false, with a message, when it
// could not be written.
bool WriteOut(const ToolRequest &request, const PlaylistRun &run, size_t changed)
{
    const std::string content = WritePlaylist(run.playlist, run.written);
    std::string problem;
    if (request.inPlace) {
        if (changed == 0)
            return true; // nothing to change: the file, its time and its backup stay
        const std::string backup = run.path + "~";
        if (ReplaceFileContent(run.path, content, request.backup ? &backup : nullptr, problem))
            return true;
    } else if (request.output) {
        if (ReplaceFileContent(AbsolutePath(*request.output), content, nullptr, problem))
            return true;
    } else {
        PrepareStandardStreams(true); // the playlist's own line ends, byte for byte
        if (Emit(content, stdout) && std::fflush(stdout) == 0)
            return true;
        problem = "cannot write standard output";
    }
    std::fprintf(stderr, "korvane relink: %s not written: %s\n", run.name.c_str(), problem.c_str());
    return false;
}

} // namespace

int RunRelink(const ToolRequest &request)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<PlaylistRun> runs;
    if (const int status = ReadPlaylists(request, runs); status != kExitDone)
        return status;

    std::vector<std::string> paths;
    for (const PlaylistRun &run : runs)
        for (size_t i = 0; i < run.locations.size(); ++i)
            if (run.locations[i].kind != EntryLocation::Kind::Remote && !run.unnamable[i])
                paths.push_back(run.locations[i].path);
    std::vector<RelinkOutcome> resolved;
    if (const int status = ResolveAll(request, paths, resolved); status != kExitDone)
        return status;

    std::string report;
    std::vector<RelinkOutcome> outcomes; // every entry's, remote ones included
    bool allResolved = true, allWritten = true;
    size_t next = 0;
    for (PlaylistRun &run : runs) {
        const std::string directory(DirectoryPart(run.path));
        size_t changed = 0;
        for (size_t i = 0; i < run.locations.size(); ++i) {
            const EntryLocation &location = run.locations[i];
            const std::string &original = run.playlist.entries[i].location;
            RelinkOutcome outcome;
            if (location.kind == EntryLocation::Kind::Remote) {
                outcome = {Resolution::Remote, location.path, {}};
            } else if (run.unnamable[i]) {
                std::fprintf(stderr, "korvane relink: %s:%zu: a name that the system's text cannot hold: %s\n",
                             run.name.c_str(), run.playlist.entries[i].line, original.c_str());
                outcome = {Resolution::Missing, location.path, {}};
            } else {
                outcome = std::move(resolved[next++]);
            }
            // An entry that still leads to its file keeps its text to the byte.
            std::optional<std::string> text;
            if (outcome.path != location.path)
                text = WriteLocation(run.playlist, outcome.path, location, directory);
            run.written.push_back(text.value_or(original));
            changed += text ? 1 : 0;
            allResolved = allResolved && IsResolved(outcome.resolution);
            AppendReportLine(run, i, outcome, report);
            outcomes.push_back(std::move(outcome));
        }
        allWritten = WriteOut(request, run, changed) && allWritten;
    }

    if (request.report) {
        // A report is made anew by every run: it needs no old copy kept whole.
        std::FILE *file = std::fopen(request.report->c_str(), "wb");
        const bool written = file && Emit(report, file);
        if (!file || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "korvane relink: the report %s not written: %s\n", request.report->c_str(),
                         std::strerror(errno));
            allWritten = false;
        }
    } else {
        Emit(report, stderr);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "%s\n", SummaryLine(request, outcomes, took.count()).c_str());
    if (!allWritten)
        return kExitNotAllDone;
    return allResolved ? kExitDone : kExitNotAllDone;
}
