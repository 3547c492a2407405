// `korvane relink`: playlist files and editors' projects relinked: each entry resolved,
// and the file written back with only the locations that changed, in the form each had.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <algorithm>
#include <string>
#include <vector>

#include "tools/playlist/ascii_text.h"
#include "tools/playlist/based_location.h"
#include "tools/playlist/uri_reference.h"
#include "tools/host/chunked_output.h"
#include "tools/cli/commands.h"
#include "tools/cli/declined_entries.h"
#include "tools/cli/kept_locations.h"
#include "tools/relink/path_list.h"
#include "tools/playlist/entry_location.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/run_interruption.h"
#include "tools/playlist/entry_metadata.h"
#include "tools/playlist/image_sequence.h"
#include "tools/playlist/playlist.h"
#include "tools/host/quoted_text.h"
#include "tools/cli/relink_settings_of.h"
#include "tools/relink/resolving_run.h"

namespace {

struct PlaylistRun {
    std::string name; // as given
    std::string path; // absolute
    std::optional<FileIdentity> identity;
    std::optional<FileState> state; // as it was read
    Playlist playlist;
    LocationSyntax syntax = LocationSyntax::PathOrUrl;
    // The playlist's folder as its entries' relative paths are spelled before they are
    // converted to the system's text: in UTF-8 when they are percent-encoded. A project's
    // relative resources are under its root, in the system's text.
    std::string entryDirectory;
    // The local folder of each of an XSPF's bases (Playlist::bases), in UTF-8; empty for
    // none.
    std::vector<std::string> baseFolders;
    // The folder that its relative entries are under, in the system's text: the playlist's
    // own, or a project's root.
    std::string folder;
    // Whether a project's root is gone: the system walks a relative path's ".." through
    // folders that are there, so an entry rewritten relative to it would name nothing, and
    // is written absolute instead.
    bool rootGone = false;
    KeptLocations locations; // one per entry
    // The entries that are not resolved as files (remote ones, those that the system cannot
    // name, and folders), in order: the run's paths are those of the others.
    std::vector<size_t> skipped;

    // Entry `entry`'s path, as KeptLocations::Paths gives it.
    std::string_view PathOf(size_t entry) const { return locations.Paths()[entry]; }
};

int Refuse(const std::string &message)
{
    std::fprintf(stderr, "korvane relink: %s\n", EscapedControls(message).c_str());
    return kExitUsage;
}

// Whether two names name one file, or one that neither names yet.
bool OneFile(const std::string &one, const std::string &other)
{
    if (AbsolutePath(one) == AbsolutePath(other))
        return true;
    const std::optional<FileIdentity> first = IdentityOfFile(one), second = IdentityOfFile(other);
    return first.has_value() && second.has_value() && *first == *second;
}

bool ReadWholeFile(const std::string &path, std::string &content, std::string &problem)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    // Read in place, in as few calls as the file's size allows, rather than copied in
    // from a buffer while the text grows. One byte more than the file: the read that
    // finds its end then fits too, and the text is never made larger (and copied) for it.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0)
            content.reserve(static_cast<size_t>(size) + 1);
        std::rewind(file);
    }
    for (;;) {
        const size_t have = content.size();
        const size_t wanted = content.capacity() > have ? content.capacity() - have : 65536;
        content.resize(have + wanted);
        const size_t count = std::fread(content.data() + have, 1, wanted, file);
        content.resize(have + count);
        if (count < wanted)
            break; // the end, or an error that ferror tells
    }
    const bool read = !std::ferror(file);
    if (!read)
        problem = std::strerror(errno);
    std::fclose(file);
    return read;
}

// An entry's location in the system's text: a UTF-8 playlist's entries, and every
// percent-decoded name (URIs spell names in UTF-8), are converted. `named` says whether
// the name has an exact form there.
EntryLocation ReadLocation(const PlaylistRun &run, size_t entry, const std::string &directory, bool &named)
{
    const Playlist &playlist = run.playlist;
    const std::string_view text = playlist.Location(entry);
    // Under an xml:base the location names what the base makes of it; a path from the root
    // stays one where the base is no URL of another scheme.
    const std::string_view base = playlist.Base(entry);
    std::string underBase;
    if (!base.empty() && !HasUriScheme(text)) {
        underBase = ResolvedUriReference(base, text);
        const bool remote = HasUriScheme(underBase) && !IsFileUri(underBase);
        if (!DependsOnBase(text) && !remote)
            underBase = text;
    }
    const std::string_view read = underBase.empty() ? text : std::string_view(underBase);
    EntryLocation location = ReadEntryLocation(read, run.entryDirectory, kFileNaming, PathExists, run.syntax);
    std::string converted;
    named = true;
    if (location.percentEncoded) {
        named = Utf8ToSystemText(location.path, converted);
        location.path = std::move(converted);
    } else if (playlist.utf8 && location.kind == EntryLocation::Kind::Path && !IsAscii(text)) {
        named = Utf8ToSystemText(text, converted);
        if (converted != text)
            location = ReadEntryLocation(converted, directory, kFileNaming, PathExists);
    }
    return location;
}

// A new path as the entry's text, in the entry's form and the playlist's text.
std::optional<std::string> WriteLocation(const PlaylistRun &run, size_t entry, std::string newPath,
                                         const EntryLocation &form, const std::string &directory)
{
    std::string converted;
    if (form.percentEncoded) {
        if (!SystemTextToUtf8(newPath, converted))
            return std::nullopt;
        const Playlist &playlist = run.playlist;
        if (!playlist.Base(entry).empty() && DependsOnBase(playlist.Location(entry)))
            return WriteUnderBase(std::move(converted), run.baseFolders[playlist.baseOf[entry]], kFileNaming);
        return WriteEntryLocation(std::move(converted), form, run.entryDirectory, kFileNaming);
    }
    std::string text = WriteEntryLocation(std::move(newPath), form, directory, kFileNaming);
    if (!run.playlist.utf8 || IsAscii(text))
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
        PlaylistRun run;
        run.name = QuotedText(name);
        run.path = AbsolutePath(name);
        switch (KindOfPath(run.path)) {
        case PathKind::Missing: return Refuse("cannot read " + run.name + ": no such file");
        case PathKind::Directory: return Refuse(run.name + " is a directory, not a playlist");
        case PathKind::Other: return Refuse(run.name + " is not a file");
        case PathKind::File: break;
        }
        run.identity = IdentityOfFile(run.path);
        // In place, a file named twice would be replaced twice, and its backup would be
        // the first relinking's result rather than the original.
        for (const PlaylistRun &earlier : runs)
            if (request.inPlace && run.identity && earlier.identity == run.identity)
                return Refuse(earlier.name + " and " + run.name + " are one playlist; name it once");
        runs.push_back(std::move(run));
    }
    // The output and the report are each made anew at the end: one would take the other's place.
    if (request.output && request.report && OneFile(*request.output, *request.report))
        return Refuse("the report " + QuotedText(*request.report) + " is the output " + QuotedText(*request.output) +
                      " itself");
    // The output must be another file than every input: writing it would empty the
    // input before it is read (the shell's `>` already has, if standard output is it).
    const std::optional<FileIdentity> output = request.output    ? IdentityOfFile(*request.output)
                                               : request.inPlace ? std::nullopt
                                                                 : IdentityOfStandardStream(1);
    // The report is made anew too: made over a playlist, it would take the playlist's place.
    const std::optional<FileIdentity> report = request.report ? IdentityOfFile(*request.report) : std::nullopt;
    for (const PlaylistRun &run : runs) {
        if (output && run.identity == output)
            return Refuse((request.output ? "the output " + QuotedText(*request.output)
                                          : std::string("standard output (a `>` empties it before korvane starts)")) +
                          " is the playlist " + run.name + " itself; use --in-place to relink it in place");
        if (report && run.identity == report)
            return Refuse("the report " + QuotedText(*request.report) + " is the playlist " + run.name + " itself");
    }

    for (PlaylistRun &run : runs) {
        std::string content, problem;
        // Taken before the read: a change while it is read shows as one since then.
        run.state = StateOfFile(run.path);
        if (!ReadWholeFile(run.path, content, problem))
            return Refuse("cannot read " + run.name + ": " + problem);
        std::optional<Playlist> playlist = ReadPlaylist(std::move(content), run.path, problem);
        if (!playlist)
            return Refuse(run.name + ": " + problem);
        run.playlist = std::move(*playlist);
        const std::string directory(DirectoryPart(run.path, kFileNaming.syntax));
        run.entryDirectory = directory;
        run.folder = directory;
        if (run.playlist.format == PlaylistFormat::Xspf) {
            run.syntax = LocationSyntax::UriReference;
            if (!SystemTextToUtf8(directory, run.entryDirectory))
                return Refuse(run.name + ": its folder's name has no form in UTF-8, in which its entries name files");
            for (const std::string &base : run.playlist.bases)
                run.baseFolders.push_back(base.empty() ? std::string()
                                                       : BaseFolder(base, run.entryDirectory, kFileNaming, PathExists));
        }
        if (run.playlist.format == PlaylistFormat::Mlt && !run.playlist.root.empty()) {
            std::string root;
            if (!Utf8ToSystemText(run.playlist.root, root))
                return Refuse(run.name + ": its root's name has no form in the system's text");
            EntryLocation folder = ReadEntryLocation(root, directory, kFileNaming, PathExists);
            if (folder.kind != EntryLocation::Kind::Path)
                return Refuse(run.name + ": its root " + QuotedText(run.playlist.root) +
                              " is no folder of this system");
            if (!kFileNaming.syntax.IsSeparator(folder.path.back()))
                folder.path += kFileNaming.syntax.Separator();
            run.entryDirectory = folder.path;
            run.folder = std::move(folder.path);
            run.rootGone = KindOfPath(run.folder) != PathKind::Directory;
        }
        for (const std::string &note : run.playlist.notes)
            std::fprintf(stderr, "korvane relink: %s: %s\n", run.name.c_str(), note.c_str());
        const size_t count = run.playlist.entries.size();
        run.locations.Reserve(count, run.playlist.bytes);
        for (size_t i = 0; i < count; ++i) {
            bool named = true;
            EntryLocation read = ReadLocation(run, i, run.folder, named);
            const bool sequence = run.playlist.format == PlaylistFormat::Mlt &&
                                  read.kind == EntryLocation::Kind::Path && IsImageSequence(read.path);
            if (sequence)
                read.path = StandInOfSequence(read.path);
            const bool unnamable = !named || read.holdsNul;
            if (unnamable || read.kind == EntryLocation::Kind::Remote || run.playlist.NamesFolder(i))
                run.skipped.push_back(i);
            run.locations.Add(read, run.playlist.Location(i), unnamable, sequence);
        }
    }
    return kExitDone;
}

void AppendReportLine(const PlaylistRun &run, size_t entry, const RelinkOutcome &outcome, std::string_view written,
                      std::string &report)
{
    report += run.name; // quoted already
    report += ':';
    report += std::to_string(run.playlist.entries[entry].line);
    report += '\t';
    report += ResolutionWord(outcome.resolution);
    report += '\t';
    AppendQuoted(run.playlist.Location(entry), report);
    report += '\t';
    AppendQuoted(written, report);
    for (const std::string &candidate : outcome.candidates) {
        report += '\t';
        AppendQuoted(candidate, report);
    }
    report += '\n';
}

// Where one relinked playlist goes, as the request says, a piece at a time as the writer
// makes it: in place, a new file beside it that replaces it once whole, opened at the first
// piece, which comes only once an entry changed (a playlist with nothing to change, its
// time and its backup stay as they were); with --output, the file named, replaced once
// whole; else standard output.
class PlaylistDestination {
public:
    PlaylistDestination(const ToolRequest &request, const PlaylistRun &run) : m_request(request), m_run(run) {}

    bool Write(std::string_view piece)
    {
        if (!m_bOpened && !Open())
            return false;
        if (m_request.inPlace || m_request.output)
            return m_file.Write(piece, m_problem);
        if (std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size())
            return true;
        m_problem = "cannot write standard output";
        return false;
    }

    // Puts what was written in place; false, with a message, when it could not be
    // written. `written` says whether the writer's pieces all went out.
    bool Finish(bool written, size_t changed)
    {
        bool done = written;
        if (m_request.inPlace) {
            // Nothing to change: the file, its time and its backup stay.
            done = done && (changed == 0 || m_file.Commit(m_problem));
        } else if (m_request.output) {
            done = done && (m_bOpened || Open()) && m_file.Commit(m_problem);
        } else if (done && std::fflush(stdout) != 0) {
            m_problem = "cannot write standard output";
            done = false;
        }
        if (!done)
            std::fprintf(stderr, "korvane relink: %s not written: %s\n", m_run.name.c_str(),
                         EscapedControls(m_problem).c_str());
        return done;
    }

private:
    bool Open()
    {
        m_bOpened = true;
        if (m_request.inPlace) {
            // A playlist reached through a link keeps the link: the file it leads to is the
            // one replaced, and backed up beside itself.
            const std::string target = LinkTarget(m_run.path);
            m_backup = target + "~";
            if (!m_run.state) {
                m_problem = "it could not be looked at when it was read";
                return false;
            }
            return m_file.Open(target, {m_request.backup ? &m_backup : nullptr, &*m_run.state}, m_problem);
        }
        // The output is the name given: a link there is replaced by the file, not
        // written through (another user may have planted it).
        if (m_request.output)
            return m_file.Open(AbsolutePath(*m_request.output), {}, m_problem);
        PrepareStandardStreams(true); // the playlist's own line ends, byte for byte
        return true;
    }

    const ToolRequest &m_request;
    const PlaylistRun &m_run;
    FileReplacement m_file;
    std::string m_backup;
    std::string m_problem;
    bool m_bOpened = false;
};

// The playlist and the entry of the run's `path`th path, given where each playlist's
// paths start: the playlists' entries in order, but those skipped.
std::pair<size_t, size_t> EntryOfPath(const std::vector<PlaylistRun> &runs, const std::vector<size_t> &firstPath,
                                      size_t path)
{
    const size_t playlist =
        static_cast<size_t>(std::upper_bound(firstPath.begin(), firstPath.end(), path) - firstPath.begin()) - 1;
    const size_t resolved = path - firstPath[playlist];
    // Each skipped entry before it puts it one further: the skipped entry j has
    // skipped[j] - j resolved entries before it.
    const std::vector<size_t> &skipped = runs[playlist].skipped;
    size_t before = 0;
    for (size_t count = skipped.size(); count > 0;) {
        const size_t half = count / 2;
        if (skipped[before + half] - (before + half) <= resolved) {
            before += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return {playlist, resolved + before};
}

// Where a run was interrupted, as "at LIST:LINE (entry 5 of 12)", for the summary.
std::string InterruptedWhere(const std::vector<PlaylistRun> &runs, const std::vector<size_t> &firstPath, size_t paths,
                             std::optional<size_t> interruptedAt)
{
    if (!interruptedAt || *interruptedAt >= paths)
        return "after every entry had its turn";
    const auto [playlist, entry] = EntryOfPath(runs, firstPath, *interruptedAt);
    return "at " + runs[playlist].name + ":" + std::to_string(runs[playlist].playlist.entries[entry].line) +
           " (entry " + std::to_string(*interruptedAt + 1) + " of " + std::to_string(paths) + ")";
}

} // namespace

int RunRelink(const ToolRequest &request)
{
    const auto started = std::chrono::steady_clock::now();
    RelinkSettings settings = RelinkSettingsOf(request);
    settings.interrupted = &RunInterruption::Interrupted;
    // The searched folders are walked while the playlists are read.
    const std::unique_ptr<SearchWalk> walk = SearchWalk::Start(settings);
    if (!walk)
        return kExitUsage;
    std::vector<PlaylistRun> runs;
    if (const int status = ReadPlaylists(request, runs); status != kExitDone)
        return status;

    // From here on an interruption keeps what was settled before it.
    const RunInterruption interruption;
    DeclinedEntries declined;
    std::vector<std::string> playlistPaths;
    playlistPaths.reserve(runs.size());
    for (const PlaylistRun &run : runs)
        playlistPaths.push_back(run.path);
    const LONG declinedRead = declined.Read(playlistPaths);
    if (declinedRead != ERROR_SUCCESS)
        std::fprintf(stderr, "korvane relink: the entries declared gone could not be read: %s\n",
                     RegistryProblem(declinedRead).c_str());

    // The paths to resolve: every entry's but the remote ones', those that the system
    // cannot name and the folders'; and which of them the user declined before.
    std::vector<bool> declinedBefore;
    std::vector<size_t> firstPath; // of each playlist's entries
    // One list's entries, none skipped, are resolved from its own paths; those of several,
    // or with some skipped, from a list of their own.
    PathList pathsOfAll;
    const bool alone = runs.size() == 1 && runs[0].skipped.empty();
    const PathList &paths = alone ? runs[0].locations.Paths() : pathsOfAll;
    size_t entries = 0;
    std::vector<std::string> folders; // the folders' paths, of every playlist in order
    for (const PlaylistRun &run : runs) {
        entries += run.locations.size() - run.skipped.size();
        for (const size_t entry : run.skipped)
            if (run.playlist.NamesFolder(entry) && !run.locations.Unnamable(entry) &&
                run.locations.FormOf(entry).kind != EntryLocation::Kind::Remote)
                folders.emplace_back(run.PathOf(entry));
    }
    declinedBefore.reserve(entries);
    if (!alone)
        pathsOfAll.Reserve(entries);
    for (size_t playlist = 0, resolved = 0; playlist < runs.size(); ++playlist) {
        const PlaylistRun &run = runs[playlist];
        firstPath.push_back(resolved);
        for (size_t i = 0, skipped = 0; i < run.locations.size(); ++i) {
            if (skipped < run.skipped.size() && run.skipped[skipped] == i) {
                ++skipped;
                continue;
            }
            if (!alone)
                pathsOfAll.AddFrom(run.locations.Paths(), i);
            ++resolved;
            declinedBefore.push_back(!request.askAgain && declined.DeclinedBefore(playlist, run.playlist.Location(i)));
        }
    }
    const auto entryOfPath = [&](size_t path) { return EntryOfPath(runs, firstPath, path); };
    // What each playlist says of its entries, read only where a choice needs it.
    std::vector<EntryMetadataReader> saying;
    saying.reserve(runs.size());
    for (const PlaylistRun &run : runs)
        saying.emplace_back(run.playlist);
    const auto metadataOf = [&](size_t path) {
        const auto [playlist, entry] = entryOfPath(path);
        return saying[playlist].Of(entry);
    };
    // Only projects keep what their files' bytes are: a run of other lists asks nothing.
    std::function<ContentIdentity(size_t)> identityOf;
    if (std::any_of(runs.begin(), runs.end(), [](const PlaylistRun &run) { return !run.playlist.identities.empty(); }))
        identityOf = [&](size_t path) {
            const auto [playlist, entry] = entryOfPath(path);
            return IdentityOf(runs[playlist].playlist, entry);
        };
    RelinkOutcomes resolved;
    std::vector<RelinkOutcome> resolvedFolders;
    std::optional<size_t> interruptedAt;
    const int resolvedStatus = ResolveAll(settings, *walk, paths, resolved, declinedBefore, &interruptedAt, metadataOf,
                                          identityOf, folders, &resolvedFolders);
    if (resolvedStatus != kExitDone && resolvedStatus != kExitNotStored)
        return resolvedStatus;

    // The report holds each entry's line: its old and new location, a little more. A
    // report is made anew by every run: it needs no old copy kept whole.
    bool allResolved = true, allStored = resolvedStatus == kExitDone && declinedRead == ERROR_SUCCESS;
    // The report is the name given, made as the output is: a link there is replaced, not
    // written through, and a run that fails leaves what was there before.
    FileReplacement reportFile;
    std::string reportProblem;
    const bool reporting = request.report && reportFile.Open(AbsolutePath(*request.report), {}, reportProblem);
    if (request.report && !reporting) {
        std::fprintf(stderr, "korvane relink: the report %s not written: %s\n", QuotedText(*request.report).c_str(),
                     EscapedControls(reportProblem).c_str());
        allStored = false;
    }
    ChunkedOutput report(
        reporting ? ChunkedOutput::Sink([&](std::string_view piece) { return reportFile.Write(piece, reportProblem); })
                  : ChunkedOutput::Sink());
    // Standard error lists the entries that need the user, which the lines of thousands that
    // came back would bury: none where a report's file takes every entry's line, and every
    // entry's when asked.
    ChunkedOutput shown(stderr);
    std::vector<Resolution> resolutions; // every entry's, remote ones included
    resolutions.reserve(std::accumulate(runs.begin(), runs.end(), size_t{0},
                                        [](size_t sum, const PlaylistRun &run) { return sum + run.locations.size(); }));
    size_t next = 0, nextFolder = 0;
    for (size_t playlist = 0; playlist < runs.size(); ++playlist) {
        PlaylistRun &run = runs[playlist];
        const std::string directory = run.folder;
        PlaylistDestination destination(request, run);
        PlaylistWriter writer(run.playlist,
                              [&](std::string_view piece) { return request.dryRun || destination.Write(piece); });
        for (size_t i = 0; i < run.locations.size(); ++i) {
            EntryLocation location = run.locations.FormOf(i);
            location.relative = location.relative && !run.rootGone;
            const std::string_view original = run.playlist.Location(i);
            const std::string_view given = run.PathOf(i);
            RelinkOutcome outcome;
            if (location.kind == EntryLocation::Kind::Remote) {
                outcome = {Resolution::Remote, {}, {}};
            } else if (run.locations.Unnamable(i)) {
                std::fprintf(stderr, "korvane relink: %s:%zu: %s: %s\n", run.name.c_str(),
                             static_cast<size_t>(run.playlist.entries[i].line),
                             location.holdsNul ? "an escape that stands for a NUL, which no name holds"
                                               : "a name that the system's text cannot hold",
                             QuotedText(original).c_str());
                outcome = {Resolution::Missing, {}, {}};
            } else if (run.playlist.NamesFolder(i)) {
                outcome = std::move(resolvedFolders[nextFolder++]);
            } else {
                outcome = resolved.Take(next++);
            }
            // An entry that still leads to its file keeps its text to the byte, unless the
            // text climbs back out of a name. The new path becomes the entry's text: the
            // report takes the text, not the path.
            std::optional<std::string> text;
            const std::string_view now = outcome.PathOf(given);
            const bool rewritten = now != given || (location.climbsBack && IsResolved(outcome.resolution));
            if (rewritten) {
                // A sequence follows the file that stood for it, its pattern spelled as it was
                // (which has a form in the system's text: an entry without one is not resolved).
                std::string pattern;
                const bool patterned = run.locations.Sequence(i) && Utf8ToSystemText(original, pattern);
                if (!run.locations.Sequence(i) || patterned)
                    text = WriteLocation(run, i, patterned ? SequenceBeside(now, pattern) : std::string(now), location,
                                         directory);
                if (text && !CarriesLocation(run.playlist, *text)) {
                    // Written, the name would change the list's lines or be read as another.
                    std::fprintf(stderr,
                                 "korvane relink: %s:%zu: %s has a line end, a control character or a blank at "
                                 "an end, which the playlist cannot hold; the entry is kept as it was\n",
                                 run.name.c_str(), static_cast<size_t>(run.playlist.entries[i].line),
                                 QuotedText(*text).c_str());
                    outcome.candidates.insert(outcome.candidates.begin(), std::move(*text));
                    outcome.resolution = Resolution::Missing;
                    text.reset();
                }
            }
            const std::string_view written = text ? std::string_view(*text) : original;
            writer.Put(i, written);
            const bool needsTheUser = NeedsTheUser(outcome.resolution);
            allResolved = allResolved && !needsTheUser;
            if (outcome.resolution == Resolution::Gone)
                declined.Gone(playlist, original);
            const bool toReport = reporting;
            const bool toShow = request.verbose || (!reporting && needsTheUser);
            if (toReport || toShow) {
                // Made once, in the file's text when it goes there too.
                std::string &line = toReport ? report.Text() : shown.Text();
                const size_t start = line.size();
                AppendReportLine(run, i, outcome, written, line);
                if (toReport && toShow)
                    shown.Text().append(line, start);
                report.Written();
                shown.Written();
            }
            resolutions.push_back(outcome.resolution);
        }
        // In place, a playlist with nothing changed is not written at all.
        const bool written = request.dryRun || (request.inPlace && writer.Changed() == 0) || writer.Finish();
        shown.Flush(); // a playlist's entries before what is said of writing it
        if (!request.dryRun)
            allStored = destination.Finish(written, writer.Changed()) && allStored;
    }

    if (reporting && !(report.Flush() && reportFile.Commit(reportProblem))) {
        std::fprintf(stderr, "korvane relink: the report %s not written: %s\n", QuotedText(*request.report).c_str(),
                     EscapedControls(reportProblem).c_str());
        allStored = false;
    }
    // An earlier run's declarations that could not be read are not overwritten.
    const bool keep = declinedRead == ERROR_SUCCESS && !request.dryRun;
    if (const LONG kept = keep ? declined.Keep() : ERROR_SUCCESS; kept != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane relink: the entries declared gone could not be remembered: %s\n",
                     RegistryProblem(kept).c_str());
        allStored = false;
    }
    const bool interrupted = RunInterruption::Interrupted();
    std::string note = request.dryRun ? "dry run: nothing written" : "";
    if (interrupted) {
        note += note.empty() ? "" : "; ";
        note += "interrupted " + InterruptedWhere(runs, firstPath, paths.size(), interruptedAt) +
                "; the entries not settled then are kept as they were";
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "%s\n", SummaryLine(settings.messagePrefix, resolutions, took.count(), note).c_str());
    if (interrupted)
        return kExitInterrupted;
    if (!allStored)
        return kExitNotStored;
    return allResolved ? kExitDone : kExitNotAllDone;
}
