#include "common/benchmarks.h"

#include <algorithm>
#include <cstdio>

namespace velto::bench {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void CheckedReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
        m_failed = m_failed || run.error_occurred;
    ConsoleReporter::ReportRuns(runs);
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const std::string &name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                m_times[name] = run.GetAdjustedRealTime();
                m_fromMedian.insert(name);
            }
        } else if (!m_fromMedian.contains(name)) {
            m_times[name] = run.GetAdjustedRealTime();
        }
    }
    CheckedReporter::ReportRuns(runs);
}

double MedianReporter::median(const std::string &function) const
{
    const auto found = m_times.find(function);
    return found == m_times.end() ? 0 : found->second;
}

int runBenchmarks(int &argc, char **argv, CheckedReporter *reporter)
{
    benchmark::Initialize(&argc, argv);
    CheckedReporter console;
    CheckedReporter *report = reporter ? reporter : &console;
    benchmark::RunSpecifiedBenchmarks(report);
    benchmark::Shutdown();
    if (report->failed())
        std::fprintf(stderr, "a benchmark's check failed: its figures measure nothing\n");
    return report->failed() ? 1 : 0;
}

} // namespace velto::bench
