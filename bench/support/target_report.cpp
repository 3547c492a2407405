/*
 * Runs the registered benchmarks through a reporter that prints the usual table and also collects
 * their times, then prints one line per target. The reporter writes into a BenchTimes owned by
 * RunBenchmarksAndJudge, keyed by run name, and the targets' figure functions read it only after
 * the runs have ended. A value of -1 stands for a missing time; TimeRatio passes it on, and a
 * negative figure is printed as "not measured".
 */
#include "bench/support/target_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The factor that turns a time in a benchmark's own unit into seconds: 18 in kMillisecond becomes
// 18 * 1e-3 = 0.018.
double TimeUnitSeconds(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    case benchmark::kSecond: break;
    }
    return 1;
}

// Shows the runs as the console reporter does and keeps their times for the targets.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Without colours: the target lines follow the table, and bench/run reads them.
    explicit RecordingReporter(BenchTimes &times) : ConsoleReporter(OO_Tabular), m_times(times) {}

    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            std::map<std::string, double> counters;
            for (const auto &[name, counter] : run.counters)
                counters[name] = counter.value;
            // The accumulated time covers the whole run in seconds, so 2 s over 100 iterations is
            // recorded as 0.02. Repetitions share a run name and so gather under one entry.
            if (run.run_type == Run::RT_Iteration)
                m_times.Record(run.run_name.str(), run.real_accumulated_time / static_cast<double>(run.iterations),
                               counters);
            else if (run.aggregate_name == "min")
                // Reported alone when only aggregates are asked for; the time is per iteration already.
                m_times.RecordLeast(run.run_name.str(), run.GetAdjustedRealTime() * TimeUnitSeconds(run.time_unit));
        }
    }

private:
    BenchTimes &m_times;
};

} // namespace

double BenchTimes::Seconds(const std::string &name) const
{
    const auto found = m_runs.find(name);
    if (found == m_runs.end())
        return -1;
    const Runs &runs = found->second;
    // Without single repetitions the aggregate decides, still -1 if none came. Otherwise 0.020,
    // 0.018 and 0.019 give 0.018.
    if (runs.seconds.empty())
        return runs.least;
    return *std::min_element(runs.seconds.begin(), runs.seconds.end());
}

double BenchTimes::Counter(const std::string &name, const std::string &counter) const
{
    const auto found = m_runs.find(name);
    if (found == m_runs.end())
        return -1;
    const auto value = found->second.counters.find(counter);
    return value == found->second.counters.end() ? -1 : value->second;
}

void BenchTimes::Record(const std::string &name, double seconds, const std::map<std::string, double> &counters)
{
    Runs &runs = m_runs[name];
    runs.seconds.push_back(seconds);
    // Later repetitions do not replace counters already kept.
    if (runs.counters.empty())
        runs.counters = counters;
}

void BenchTimes::RecordLeast(const std::string &name, double seconds) { m_runs[name].least = seconds; }

void ReportLeastTime(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ComputeStatistics("min", [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    });
}

double TimeRatio(const BenchTimes &times, const std::string &subject, const std::string &baseline)
{
    const double subjectSeconds = times.Seconds(subject), baselineSeconds = times.Seconds(baseline);
    // A baseline of 0 is refused too, as it would be the divisor.
    if (subjectSeconds < 0 || baselineSeconds <= 0)
        return -1;
    return subjectSeconds / baselineSeconds;
}

int RunBenchmarksAndJudge(int argc, char **argv, const std::vector<BenchTarget> &targets)
{
    // Initialize takes the flags it knows out of argv, so whatever is left over is reported as
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    BenchTimes times;
    RecordingReporter reporter(times);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const BenchTarget &target : targets) {
        const double figure = target.figure(times);
        // Tests whether a limit is present, not its value: a limit of 0.0 still makes a target,
        // which a figure of 0 holds and 1 misses.
        const char *kind = target.limit ? "target" : "figure";
        if (figure < 0)
            std::printf("%s %s: not measured\n", kind, target.name.c_str());
        else if (!target.limit)
            std::printf("figure %s: %.2f %s\n", target.name.c_str(), figure, target.unit.c_str());
        else
            std::printf("target %s: %.2f %s (limit %.2f): %s\n", target.name.c_str(), figure, target.unit.c_str(),
                        *target.limit, figure <= *target.limit ? "holds" : "MISSED");
    }
    std::fflush(stdout);
    return 0;
}
