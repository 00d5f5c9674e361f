/*
 * Runs the registered benchmarks and turns a failed check into exit status 1. The asked format
 * travels from the arguments through a static string to the reporter's constructor, so it reaches
 * only reporters built after the arguments are scanned; one the caller built earlier keeps the
 * console format. Reporters note what they need from the runs, then pass them on to the wrapped
 * reporter for printing.
 */
#include "common/benchmarks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace velto::bench {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Four values give index 2, the third smallest; three give index 1, the true middle.
    return values[values.size() / 2];
}

namespace {

// The format the program's arguments ask for, read before Google Benchmark takes them.
std::string &askedFormat()
{
    static std::string format = "console";
    return format;
}

std::unique_ptr<benchmark::BenchmarkReporter> reporterFor(const std::string &format)
{
    if (format == "json")
        return std::make_unique<benchmark::JSONReporter>();
    return std::make_unique<benchmark::ConsoleReporter>();
}

} // namespace

CheckedReporter::CheckedReporter()
    : m_report(reporterFor(askedFormat()))
{}

CheckedReporter::~CheckedReporter() = default;

bool CheckedReporter::ReportContext(const Context &context)
{
    return m_report->ReportContext(context);
}

void CheckedReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
        m_failed = m_failed || run.error_occurred;
    m_report->ReportRuns(runs);
}

void CheckedReporter::Finalize()
{
    m_report->Finalize();
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const std::string &name = run.run_name.function_name;
        // Repetitions of 5, 6 and 9 first leave 9, the last run, until the median aggregate
        // replaces it with 6; from then on single runs of that name are ignored. The function name
        // carries no arguments, so variants of one benchmark share an entry.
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

Targets::Targets(std::string program)
    : m_program(std::move(program))
{}

bool Targets::hold(bool met, const std::string &row)
{
    if (!met) {
        std::fprintf(stderr, "%s: target missed: %s\n", m_program.c_str(), row.c_str());
        m_missed = true;
    }
    return met;
}

int runBenchmarks(int &argc, char **argv, CheckedReporter *reporter)
{
    const std::string flag = "--benchmark_format=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(flag, 0) == 0)
            askedFormat() = std::string(argv[i]).substr(flag.size());
    // Initialize strips the flags it recognises from argv, so the format has to be read before
    // this call; a repeated flag's last value wins.
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<CheckedReporter> own;
    if (!reporter)
        own = std::make_unique<CheckedReporter>();
    CheckedReporter *report = reporter ? reporter : own.get();
    benchmark::RunSpecifiedBenchmarks(report);
    benchmark::Shutdown();
    if (report->failed())
        std::fprintf(stderr, "a benchmark's check failed: its figures measure nothing\n");
    return report->failed() ? 1 : 0;
}

} // namespace velto::bench
