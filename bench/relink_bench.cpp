// `korvane relink` of a moved music library, run as a person runs it, against the least
// such a run can do.
//
// The library has 20,000 files in 2,000 album folders (200 artists of 10 albums of 10
// tracks, every album's tracks named Track 01.flac to Track 10.flac). It moved to another
// disk, and every tenth artist's folder was renamed on the way. The playlist holds all
// 20,000 old paths in a shuffled order. The tool runs with --search over the new tree, so
// it lists that tree once and must then find each entry: under a moved tree it learned,
// or by the search (for the first entry of each renamed artist).
//
// The baseline is that walk of the tree plus one existence test per entry, at its new
// place: no run can do with less. The tool adds its start, the component and its
// registry, reading and writing the playlist and the report, and the test of each old
// path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/host/host_system.h"
#include "bench/support/target_report.h"
#include "tests/support/temp_tree.h"
#include "tests/tool/support/child_program.h"
#include "tests/tool/support/child_registry.h"

namespace {

constexpr int kArtists = 200, kAlbums = 10, kTracks = 10;

std::string Number(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

struct MovedLibrary {
    TempTree tree;
    std::vector<std::string> newPaths; // in the playlist's order
    std::string playlist, searched;

    MovedLibrary()
    {
        std::vector<std::pair<std::string, std::string>> files; // old, new
        for (int artist = 0; artist < kArtists; ++artist) {
            const std::string name = "Artist " + Number(artist);
            const std::string renamed = artist % 10 == 0 ? name + " (remastered)" : name;
            for (int album = 0; album < kAlbums; ++album) {
                const std::string folder = "/Album " + Number(artist * kAlbums + album) + "/";
                std::filesystem::create_directories(tree.Path("new/Music/" + renamed + folder));
                for (int track = 1; track <= kTracks; ++track) {
                    const std::string file = folder + "Track " + std::to_string(100 + track).substr(1) + ".flac";
                    files.emplace_back(tree.Path("old/Music/" + name + file), tree.Path("new/Music/" + renamed + file));
                    std::ofstream(files.back().second) << "media";
                }
            }
        }
        std::shuffle(files.begin(), files.end(), std::mt19937(20261224));
        std::string text = "#EXTM3U\n";
        for (const auto &[before, after] : files) {
            text += "#EXTINF:200,Track\n" + before + "\n";
            newPaths.push_back(after);
        }
        playlist = tree.Path("library.m3u8");
        std::ofstream(playlist, std::ios::binary) << text;
        searched = tree.Path("new/Music");
        std::filesystem::create_directories(tree.Path("run"));
    }
};

MovedLibrary &Library()
{
    static MovedLibrary library;
    return library;
}

void RelinkTheMovedLibrary(benchmark::State &state)
{
    MovedLibrary &library = Library();
    const std::string output = library.tree.Path("out.m3u8"), report = library.tree.Path("report.tsv");
    const std::vector<std::string> arguments = {"relink", "--no-dialog", "--search", library.searched, "-o",
                                                output,   "--report",    report,     library.playlist};
    for (auto _ : state) {
        // Each run starts from a registry that remembers nothing: a first relink.
        state.PauseTiming();
        std::optional<ChildRegistry> registry;
        registry.emplace();
        // Under Windows COM finds the component through the class registry.
        const ProgramRun registered = RunProgram(KORVANE_TOOL_PATH, {"register"}, "", {}, library.tree.Path("run"));
        if (!registry->Problem().empty() || registered.exitCode != 0) {
            state.SkipWithError((registry->Problem() + registered.errorOutput).c_str());
            return;
        }
        state.ResumeTiming();
        const ProgramRun run = RunProgram(KORVANE_TOOL_PATH, arguments, "", {}, library.tree.Path("run"));
        state.PauseTiming();
        if (run.exitCode != 0) {
            state.SkipWithError(("relink did not resolve every entry: " + run.errorOutput).c_str());
            return;
        }
        registry.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(RelinkTheMovedLibrary)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void WalkTheTreeAndTestEachEntry(benchmark::State &state)
{
    MovedLibrary &library = Library();
    for (auto _ : state) {
        std::vector<std::string> files;
        ListFilesUnder(library.searched + kFileNaming.syntax.Separator(),
                       [&](std::string path) { files.push_back(std::move(path)); });
        size_t existing = 0;
        for (const std::string &path : library.newPaths)
            existing += PathExists(path) ? 1 : 0;
        benchmark::DoNotOptimize(existing);
        benchmark::DoNotOptimize(files.data());
    }
}
BENCHMARK(WalkTheTreeAndTestEachEntry)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksAndJudge(argc, argv,
                                 {{"relink-20000-with-search", "x walking the tree and testing each entry", 1.5,
                                   [](const BenchTimes &times) {
                                       return TimeRatio(times, "RelinkTheMovedLibrary", "WalkTheTreeAndTestEachEntry");
                                   }}});
}
