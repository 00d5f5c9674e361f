// What every benchmark program does around its measures: the median of timed runs, the medians
// of Google Benchmark's repetitions by benchmark, and running what is registered, failing the
// program when a benchmark's check failed.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velto::bench {

// The middle run (the upper one of an even count); 0 without runs.
[[nodiscard]] double medianOf(std::vector<double> values);

// The report in the format the program was asked for (--benchmark_format: the console's or JSON),
// noting a benchmark that stopped on a failed check (`SkipWithError`): its figures measure nothing,
// and the program says so by its exit.
class CheckedReporter : public benchmark::BenchmarkReporter
{
public:
    CheckedReporter();
    ~CheckedReporter() override;
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_report;
    bool m_failed = false;
};

// The checked console report, keeping each benchmark's real time by its function name: the
// median of its repetitions when repeated, else its one run's.
class MedianReporter : public CheckedReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // The benchmark's real time per iteration, or 0 when it has not run.
    [[nodiscard]] double median(const std::string &function) const;

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_fromMedian;
};

// The targets a program's printed rows are held to: a row that misses its target is named on
// stderr, and the program fails once any row did.
class Targets
{
public:
    explicit Targets(std::string program);
    // Whether the row met its target; a miss is named on stderr.
    bool hold(bool met, const std::string &row);
    // 1 when a row missed its target, else 0.
    [[nodiscard]] int exitCode() const { return m_missed ? 1 : 0; }

private:
    std::string m_program;
    bool m_missed = false;
};

// Initialises Google Benchmark with the program's arguments, runs what is registered and shuts it
// down; the program's exit status: 1 when a benchmark's check failed, else 0.
int runBenchmarks(int &argc, char **argv, CheckedReporter *reporter = nullptr);

} // namespace velto::bench
