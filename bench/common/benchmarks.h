// What every benchmark program does around its measures: the median of timed runs, the medians
// of Google Benchmark's repetitions by benchmark, and running what is registered.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velto::bench {

// The middle run (the upper one of an even count); 0 without runs.
[[nodiscard]] double medianOf(std::vector<double> values);

// The console report, keeping each repeated benchmark's median real time by its function name.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // The median's real time of the benchmark, or 0 when it has none.
    [[nodiscard]] double median(const std::string &function) const;

private:
    std::map<std::string, double> m_medians;
};

// Initialises Google Benchmark with the program's arguments, runs what is registered and shuts it
// down.
int runBenchmarks(int &argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr);

} // namespace velto::bench
