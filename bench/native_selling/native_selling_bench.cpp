// - TillReportFromTextNextToBareParse: a till report of about 2 MB (cash movements, payment
//   rows, spot views and reconciliation lines around one till) read from its text in one pass
//   into the typed record, next to the bare work of taking the same text in: boost::json::parse
//   into a monotonic_resource sized to the text, with the same depth limit. Target:
//   report_vs_bare at most 1.5.
#include "core/ledger_ops/till_answers.h"

#include "base/json_reader.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kReportBytes = 2 * 1024 * 1024;

double bench_median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double bench_ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::string bench_uuid(int n)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
    return buffer;
}

json::object bench_till()
{
    return {{"branch_id", bench_uuid(1)},
            {"branch_name", "Oak Run"},
            {"closed_at", "2026-12-17T23:00:00+02:00"},
            {"disagreement_count", 0},
            {"id", bench_uuid(2)},
            {"opened_at", "2026-12-17T09:00:00+02:00"},
            {"opened_while_another_open", false},
            {"opening_cash", 50000},
            {"opening_cash_was_edited", false},
            {"status", "closed"},
            {"teller_id", bench_uuid(3)},
            {"teller_name", "Layla"},
            {"verification", "server"}};
}

// A report of about `bytes`, a quarter of it in each of the four lists.
std::string bench_report(std::size_t bytes)
{
    json::array movements, payments, spots, lines;
    json::object report{
        {"cash_adjustments", 0},
        {"cash_movements_in", 120000},
        {"cash_movements_net", 20000},
        {"cash_movements_out", 100000},
        {"cash_tips", 1500},
        {"expected_cash", 987654},
        {"net_payments", 4567890},
        {"non_cash_tips", 2500},
        {"printed_at", "2026-12-17T23:05:00.250+02:00"},
        {"safe_drops", 300000},
        {"timezone", "Africa/Cairo"},
        {"total_payments", 4600000},
        {"total_tips", 4000},
        {"voided_amount", 12000},
        {"as_of_seq", 123456},
        {"held_orders_left_open", nullptr},
        {"order_number_range", {{"device_code", "A1"}, {"first", 1}, {"last", 999}}},
        {"till", bench_till()}};
    std::size_t size = json::serialize(report).size();
    for (int i = 0; size < bytes; ++i) {
        json::value row;
        json::array *into = nullptr;
        switch (i % 4) {
        case 0:
            row = json::object{
                {"amount", -(i % 5000)},
                {"created_at", "2026-12-17T13:00:00+02:00"},
                {"id", bench_uuid(1000 + i)},
                {"kind", i % 8 ? "pay_out" : "correction"},
                {"corrects_id", i % 8 ? json::value() : json::value(bench_uuid(i))},
                {"moved_by_name", "Layla Haddad"},
                {"note", "supplier run \"fresh bread\" \\ receipt " + std::to_string(i)}};
            into = &movements;
            break;
        case 1:
            row = json::object{{"is_cash", i % 3 == 0},
                               {"order_count", i},
                               {"payment_method", "method-" + std::to_string(i)},
                               {"total", 1000LL * i}};
            into = &payments;
            break;
        case 2:
            row = json::object{{"approval_id", nullptr},
                               {"branch_id", bench_uuid(1)},
                               {"created_at", "2026-12-17T12:00:00Z"},
                               {"device_id", bench_uuid(7)},
                               {"id", bench_uuid(500000 + i)},
                               {"printed", i % 2 == 0},
                               {"printed_at", "2026-12-17T12:01:00.5+02:00"},
                               {"till_id", bench_uuid(2)},
                               {"viewed_at", "2026-12-17T12:00:00+02:00"},
                               {"viewed_by", bench_uuid(3)},
                               {"viewed_by_name", "مدير الفرع"}};
            into = &spots;
            break;
        default:
            row = json::object{{"changed_after_close", false},
                               {"current_system_total", i},
                               {"declared_amount", i % 2 ? json::value(i) : json::value()},
                               {"is_cash", false},
                               {"method", "card"},
                               {"note", "ok"},
                               {"order_count", 3},
                               {"payment_method_id", bench_uuid(9)},
                               {"reconciled_at", "2026-12-17T21:00:00+02:00"},
                               {"status", "checked"},
                               {"system_total", i}};
            into = &lines;
            break;
        }
        size += json::serialize(row).size() + 1;
        into->push_back(std::move(row));
    }
    report["cash_movements"] = std::move(movements);
    report["payment_summary"] = std::move(payments);
    report["spot_views"] = std::move(spots);
    report["reconciliation"] = std::move(lines);
    return json::serialize(report);
}

void TillReportFromTextNextToBareParse(benchmark::State &state)
{
    const std::string text = bench_report(kReportBytes);
    if (!velto::core::till_report_from_text(text)) {
        state.SkipWithError("the report does not read");
        return;
    }
    std::vector<double> bare_ms, report_ms;
    for (auto _ : state) {
        {
            const auto start = Clock::now();
            json::monotonic_resource resource(text.size());
            json::parse_options options;
            options.max_depth = velto::base::json::kMaxDepth;
            std::error_code error;
            json::value parsed = json::parse(text, error, &resource, options);
            benchmark::DoNotOptimize(parsed);
            bare_ms.push_back(bench_ms(start));
            if (error)
                state.SkipWithError("the bare parse failed");
        }
        {
            const auto start = Clock::now();
            auto report = velto::core::till_report_from_text(text);
            benchmark::DoNotOptimize(report);
            report_ms.push_back(bench_ms(start));
        }
    }
    state.counters["report_bytes"] = static_cast<double>(text.size());
    state.counters["bare_parse_ms"] = bench_median(bare_ms);
    state.counters["report_ms"] = bench_median(report_ms);
    state.counters["report_vs_bare"] = bench_median(report_ms) / bench_median(bare_ms);
}
BENCHMARK(TillReportFromTextNextToBareParse)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
