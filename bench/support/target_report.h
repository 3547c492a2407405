// Runs a program's benchmarks, then judges its targets: each target is a figure computed
// from times measured in this same run (a ratio to a baseline, mostly), with the limit it
// must stay within. Every target prints one line:
//
//   target <name>: <figure> <what it is> (limit <limit>): holds | MISSED | not measured
//
// A figure that the build has no baseline for is reported alone, as
//
//   figure <name>: <figure> <what it is>
//
// bench/run reads these lines. The program's exit status tells only whether the benchmarks
// ran: a missed target is a figure to act on, not a failure of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class BenchTimes {
public:
    // Seconds of real time per iteration of the benchmark `name`: the least over its
    // repetitions, which is the run least disturbed by the rest of the machine (taken from
    // the "min" statistic when only aggregates were reported). Negative when it did not run
    // (filtered out, or it failed).
    double Seconds(const std::string &name) const;
    // The user counter `counter` of the benchmark's first run; negative when it did not run.
    double Counter(const std::string &name, const std::string &counter) const;

    void Record(const std::string &name, double seconds, const std::map<std::string, double> &counters);
    void RecordLeast(const std::string &name, double seconds);

private:
    struct Runs {
        std::vector<double> seconds;
        double least = -1;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Runs> m_runs;
};

struct BenchTarget {
    std::string name;
    // What the figure is, after the number: "x the existence tests", "bytes per location".
    std::string unit;
    // Nothing: a figure reported without a target.
    std::optional<double> limit;
    // The figure from the run's times; negative when a time it needs was not measured.
    std::function<double(const BenchTimes &)> figure;
};

// Adds the "min" statistic to a benchmark's aggregates, from which Seconds takes its time
// when only aggregates are reported: BENCHMARK(...)->Apply(ReportLeastTime).
void ReportLeastTime(benchmark::internal::Benchmark *benchmark);

// The ratio of two benchmarks' times, or negative when either did not run.
double TimeRatio(const BenchTimes &times, const std::string &subject, const std::string &baseline);

// Initialises Google Benchmark with the command line, runs the registered benchmarks,
// prints the targets' lines and gives the program's exit status.
int RunBenchmarksAndJudge(int argc, char **argv, const std::vector<BenchTarget> &targets);
