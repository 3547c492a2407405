// `korvane relink` of a moved music library, run as a person runs it, against the least
// such a run can do, at several sizes.
//
// A library of N files lies in N/10 album folders (N/100 artists of 10 albums of 10
// tracks, every album's tracks named Track 01.flac to Track 10.flac). It moved to another
// disk, and on the way every tenth artist's folder was renamed, or every artist's. The
// playlist holds all N old paths in a shuffled order. The tool runs with --search over
// the new tree, so it lists that tree once and must then find each entry: under a moved
// tree it learned, or by the search (for the first entry of each renamed artist, among
// the N/10 files of the same name).
//
// The baseline is that walk of the tree plus one existence test per entry, at its new
// place: no run can do with less. The tool adds its start, the component and its
// registry, reading and writing the playlist and the report, and the test of each old
// path. The growth of the relink's time from the smallest size measured to the largest
// is printed as an exponent: 1 is linear.
//
// The sizes are chosen by --relink_sizes=20000,200000,2000000 (20,000 alone by default,
// which the brief run of the tests takes); the library of 2,000,000 has empty files.
//
// An editor's project of 5,000 clips relinks against the same baseline: a footage tree of
// 50,000 files in 50 card folders, each holding C0001.MP4 to C1000.MP4, that moved to
// another disk with every tenth card's folder renamed; the project names 5,000 of them,
// each with the size and hash of its bytes, which are read only for the clips that the
// folders find among others of their name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/host_system.h"
#include "tools/host/tree_walk.h"
#include "tests/support/editor_hash.h"
#include "bench/support/target_report.h"
#include "tests/support/temp_tree.h"
#include "tests/tool/support/child_program.h"
#include "tests/tool/support/child_registry.h"

namespace {

constexpr int kAlbums = 10, kTracks = 10;

std::string Number(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

struct Shape {
    int files;
    bool everyArtistRenamed;
    std::string Name() const
    {
        return std::to_string(files) + (everyArtistRenamed ? "/every-artist-renamed" : "/a-tenth-renamed");
    }
};

struct MovedLibrary {
    TempTree tree;
    std::vector<std::string> newPaths; // in the playlist's order
    std::string playlist, searched;

    explicit MovedLibrary(const Shape &shape)
    {
        std::vector<std::pair<std::string, std::string>> files; // old, new
        files.reserve(static_cast<size_t>(shape.files));
        const int artists = shape.files / (kAlbums * kTracks);
        // Empty files make a large library quicker to lay out; the run reads none.
        const bool empty = shape.files > 200000;
        for (int artist = 0; artist < artists; ++artist) {
            const std::string name = "Artist " + Number(artist);
            const std::string renamed = shape.everyArtistRenamed || artist % 10 == 0 ? name + " (remastered)" : name;
            for (int album = 0; album < kAlbums; ++album) {
                const std::string folder = "/Album " + Number(artist * kAlbums + album) + "/";
                std::filesystem::create_directories(tree.Path("new/Music/" + renamed + folder));
                for (int track = 1; track <= kTracks; ++track) {
                    const std::string file = folder + "Track " + std::to_string(100 + track).substr(1) + ".flac";
                    files.emplace_back(tree.Path("old/Music/" + name + file), tree.Path("new/Music/" + renamed + file));
                    std::ofstream created(files.back().second);
                    if (!empty)
                        created << "media";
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

// The footage and the project that names every tenth of its clips.
struct MovedFootage {
    static constexpr int kCards = 50, kClips = 1000;
    TempTree tree;
    std::vector<std::string> newPaths; // in the project's order
    std::string playlist, searched;

    MovedFootage()
    {
        std::string project = "<?xml version='1.0' encoding='utf-8'?>\n<mlt>\n";
        for (int card = 0; card < kCards; ++card) {
            const std::string name = "Card " + Number(card);
            const std::string renamed = card % 10 == 0 ? name + " (copied)" : name;
            std::filesystem::create_directories(tree.Path("new/Footage/" + renamed));
            for (int clip = 1; clip <= kClips; ++clip) {
                const std::string file = "/C" + std::to_string(clip + 10000).substr(1) + ".MP4";
                const std::string bytes = name + file; // each clip's own
                std::ofstream(tree.Path("new/Footage/" + renamed + file), std::ios::binary) << bytes;
                if (clip % 10 != card % 10)
                    continue;
                const std::string hash = EditorHashOf(bytes);
                project += " <chain id=\"" + std::to_string(newPaths.size()) + "\"><property name=\"resource\">" +
                           tree.Path("old/Footage/" + name + file) +
                           "</property><property name=\"kdenlive:file_size\">" + std::to_string(bytes.size()) +
                           "</property><property name=\"kdenlive:file_hash\">" + hash + "</property></chain>\n";
                newPaths.push_back(tree.Path("new/Footage/" + renamed + file));
            }
        }
        playlist = tree.Path("edit.kdenlive");
        std::ofstream(playlist, std::ios::binary) << project << "</mlt>\n";
        searched = tree.Path("new/Footage");
        std::filesystem::create_directories(tree.Path("run"));
    }
};

// One library at a time: a large one takes much of the disk's cache and its space.
MovedLibrary &Library(const Shape &shape)
{
    static std::string made;
    static std::unique_ptr<MovedLibrary> library;
    if (made != shape.Name()) {
        library.reset();
        library = std::make_unique<MovedLibrary>(shape);
        made = shape.Name();
    }
    return *library;
}

MovedFootage &Footage()
{
    static MovedFootage footage;
    return footage;
}

template <typename Moved> void RelinkTheMoved(benchmark::State &state, Moved &library)
{
    const std::string output = library.tree.Path("out"), report = library.tree.Path("report.tsv");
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

template <typename Moved> void WalkTheTreeAndTestEachEntry(benchmark::State &state, Moved &library)
{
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

// The sizes that --relink_sizes names, taken off the command line before Google Benchmark
// reads it.
std::vector<int> TakeSizes(int &argc, char **argv)
{
    constexpr std::string_view kFlag = "--relink_sizes=";
    std::vector<int> sizes;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kFlag.size()) != kFlag) {
            argv[kept++] = argv[i];
            continue;
        }
        std::string list(argument.substr(kFlag.size()));
        for (size_t start = 0; start < list.size();) {
            const size_t end = std::min(list.find(',', start), list.size());
            sizes.push_back(std::stoi(list.substr(start, end - start)));
            start = end + 1;
        }
    }
    argc = kept;
    if (sizes.empty())
        sizes.push_back(20000);
    return sizes;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = TakeSizes(argc, argv);
    std::vector<BenchTarget> targets;
    for (const bool everyArtist : {false, true}) {
        for (const int files : sizes) {
            const Shape shape{files, everyArtist};
            const std::string relink = "Relink/" + shape.Name(), baseline = "WalkAndTest/" + shape.Name();
            // Both of a library one after the other, so that it is made once.
            benchmark::RegisterBenchmark(relink.c_str(),
                                         [shape](benchmark::State &state) { RelinkTheMoved(state, Library(shape)); })
                ->Unit(benchmark::kMillisecond)
                ->Apply(ReportLeastTime);
            benchmark::RegisterBenchmark(baseline.c_str(),
                                         [shape](benchmark::State &state) {
                                             WalkTheTreeAndTestEachEntry(state, Library(shape));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Apply(ReportLeastTime);
            targets.push_back(
                {"relink-" + std::to_string(files) + "-" + (everyArtist ? "every-artist-renamed" : "a-tenth-renamed"),
                 "x walking the tree and testing each entry", 1.5,
                 [relink, baseline](const BenchTimes &times) { return TimeRatio(times, relink, baseline); }});
        }
        if (sizes.size() > 1) {
            const Shape smallest{sizes.front(), everyArtist}, largest{sizes.back(), everyArtist};
            const double growth = std::log(static_cast<double>(largest.files) / smallest.files);
            targets.push_back(
                {"relink-growth-" + std::to_string(smallest.files) + "-to-" + std::to_string(largest.files) +
                     (everyArtist ? "-every-artist-renamed" : "-a-tenth-renamed"),
                 "exponent of the relink's time in the entries", 1.1,
                 [smallest, largest, growth](const BenchTimes &times) {
                     const double ratio = TimeRatio(times, "Relink/" + largest.Name(), "Relink/" + smallest.Name());
                     return ratio <= 0 ? -1 : std::log(ratio) / growth;
                 }});
        }
    }
    benchmark::RegisterBenchmark("RelinkProject/5000-clips-of-50000",
                                 [](benchmark::State &state) { RelinkTheMoved(state, Footage()); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(ReportLeastTime);
    benchmark::RegisterBenchmark("WalkAndTestProject/5000-clips-of-50000",
                                 [](benchmark::State &state) { WalkTheTreeAndTestEachEntry(state, Footage()); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(ReportLeastTime);
    targets.push_back({"relink-project-5000-clips-of-50000", "x walking the tree and testing each clip", 1.5,
                       [](const BenchTimes &times) {
                           return TimeRatio(times, "RelinkProject/5000-clips-of-50000",
                                            "WalkAndTestProject/5000-clips-of-50000");
                       }});
    return RunBenchmarksAndJudge(argc, argv, targets);
}
