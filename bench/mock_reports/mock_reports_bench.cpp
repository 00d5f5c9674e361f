// The reports demo's answers (sales, comparison, series, combined items, tellers, margin ledger)
// for the
// all-branches id over the 30-day seed, each through MockServer::respond (routing, query and
// access checks, the daily rollups, the answer written out), beside the same body computed by a
// direct loop over the same rows: the branches resolved beforehand, the same rollups, the same sort
// and the same writer. Both bodies are checked equal first. Prints each pair's medians and their
// ratio.

#include "common/benchmarks.h"

#include "mock/home/handlers.h"
#include "mock/home/rollup.h"
#include "mock/home/sales.h"
#include "mock/reports/financial.h"
#include "mock/reports/operations.h"
#include "mock/reports/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/serialize.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace velto::mock;
namespace json = boost::json;

const QString kFrom = QStringLiteral("2026-09-08T07:00:00Z");
const QString kTo = QStringLiteral("2026-10-08T07:00:00Z");

QCoro::Task<void> respondInto(MockServer *server, velto::api::ApiRequest request,
                              std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

QByteArray respondNow(MockServer &server, const QString &path, velto::api::ApiQuery query)
{
    velto::api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = path;
    request.query = std::move(query);
    std::optional<MockResponse> out;
    respondInto(&server, std::move(request), &out);
    while (!out)
        QCoreApplication::processEvents();
    return out->body;
}

velto::api::ApiQuery window()
{
    velto::api::ApiQuery query;
    query.set(QStringLiteral("from"), {kFrom});
    query.set(QStringLiteral("to"), {kTo});
    return query;
}

qint64 millisOf(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

struct Service
{
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};
    home::SalesRollupCache rollups;
    reports::TellerRollupCache tellers;
    std::vector<QString> branchIds;
    std::vector<MockRow> branchRows;

    Service()
    {
        reports::registerReportsMocks(server, context->db());
        server.setPersona(Persona::Owner);
        MockDb &db = context->db();
        home::seedHomeTables(db);
        for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
            if (home::rowText(*row, "org_id") != SeedIds::oakrunOrg()
                || !mockUnset(*row, "deleted_at"))
                continue;
            branchIds.push_back(home::rowText(*row, "id"));
            branchRows.push_back(row);
        }
        (void)rollups.of(db);
        (void)tellers.of(db);
    }
};

// Times the service's answer and the direct one in turn, each going first in turn.
void pair(benchmark::State &state, const char *what, const std::function<QByteArray()> &served,
          const std::function<QByteArray()> &direct)
{
    if (served() != direct()) {
        state.SkipWithError("the direct body differs from the service's");
        return;
    }
    std::vector<double> servedMs, directMs;
    const auto time = [](const std::function<QByteArray()> &run, std::vector<double> &into) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(run());
        into.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    bool servedFirst = true;
    for (auto _ : state) {
        if (servedFirst) {
            time(served, servedMs);
            time(direct, directMs);
        } else {
            time(direct, directMs);
            time(served, servedMs);
        }
        servedFirst = !servedFirst;
    }
    const double median = velto::bench::medianOf(servedMs);
    const double baseline = velto::bench::medianOf(directMs);
    state.counters["median_ms"] = median;
    state.counters["direct_median_ms"] = baseline;
    std::printf("mock_reports %s: through the service median %.3f ms; direct loop (baseline) "
                "%.3f ms, %.2fx; target <= 1.5x\n",
                what, median, baseline, baseline > 0 ? median / baseline : 0.0);
}

Service &service()
{
    static Service built;
    return built;
}

void BM_Sales(benchmark::State &state)
{
    Service &s = service();
    pair(
        state, "sales, all branches, 30 days",
        [&] {
            return respondNow(s.server, "/reports/branches/" + home::kAllBranches + "/sales",
                              window());
        },
        [&] {
            MockDb &db = s.context->db();
            const home::Bound from = millisOf(kFrom);
            const home::Bound to = millisOf(kTo);
            const json::object report
                = home::branchSalesReport(home::kAllBranches, QStringLiteral("All branches"), from,
                                          s.rollups.of(db)->sumsIn(s.branchIds, from, to), to, 20);
            return QByteArray::fromStdString(json::serialize(report));
        });
}
BENCHMARK(BM_Sales)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_Comparison(benchmark::State &state)
{
    Service &s = service();
    pair(
        state, "branch comparison, 30 days",
        [&] {
            return respondNow(s.server, "/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison",
                              window());
        },
        [&] {
            MockDb &db = s.context->db();
            const home::Bound from = millisOf(kFrom);
            const home::Bound to = millisOf(kTo);
            const auto rollup = s.rollups.of(db);
            std::vector<json::object> rows;
            for (std::size_t i = 0; i < s.branchIds.size(); ++i)
                rows.push_back(home::branchComparisonRow(
                    *s.branchRows[i], rollup->sumsIn({s.branchIds[i]}, from, to)));
            std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
                return a.at("total_revenue").as_int64() > b.at("total_revenue").as_int64();
            });
            json::object answer;
            answer["branches"] = json::array(rows.begin(), rows.end());
            answer["from"] = home::instantJson(from);
            answer["org_id"] = jsonString(SeedIds::oakrunOrg());
            answer["to"] = home::instantJson(to);
            return QByteArray::fromStdString(json::serialize(answer));
        });
}
BENCHMARK(BM_Comparison)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_Timeseries(benchmark::State &state)
{
    Service &s = service();
    pair(
        state, "daily sales series, all branches, 30 days",
        [&] {
            return respondNow(s.server,
                              "/reports/branches/" + home::kAllBranches + "/sales/timeseries",
                              window());
        },
        [&] {
            MockDb &db = s.context->db();
            const QString zone = home::scopeZone(db, home::kAllBranches, SeedIds::oakrunOrg());
            const json::array points = home::salesTimeseries(s.rollups.of(db)->periodsIn(
                s.branchIds, millisOf(kFrom), millisOf(kTo), QStringLiteral("daily"), zone));
            return QByteArray::fromStdString(json::serialize(points));
        });
}
BENCHMARK(BM_Timeseries)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ItemsCombined(benchmark::State &state)
{
    Service &s = service();
    pair(
        state, "items combined, all branches, 30 days",
        [&] {
            return respondNow(
                s.server, "/reports/branches/" + home::kAllBranches + "/items-combined", window());
        },
        [&] {
            const json::array items = reports::combinedItems(
                s.rollups.of(s.context->db())->sumsIn(s.branchIds, millisOf(kFrom), millisOf(kTo)));
            return QByteArray::fromStdString(json::serialize(items));
        });
}
BENCHMARK(BM_ItemsCombined)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_Tellers(benchmark::State &state)
{
    Service &s = service();
    pair(
        state, "tellers, all branches, 30 days",
        [&] {
            return respondNow(s.server, "/reports/branches/" + home::kAllBranches + "/tellers",
                              window());
        },
        [&] {
            const json::array tellers = reports::tellerStats(
                s.tellers.of(s.context->db())->sumsIn(s.branchIds, millisOf(kFrom), millisOf(kTo)));
            return QByteArray::fromStdString(json::serialize(tellers));
        });
}
BENCHMARK(BM_Tellers)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_MarginLedger(benchmark::State &state)
{
    Service &s = service();
    // The organisation's seeded target, as the service's own store holds it.
    const reports::MarginTargetStore targets;
    pair(
        state, "margin ledger, all branches, 30 days",
        [&] {
            return respondNow(s.server, "/insights/branches/" + home::kAllBranches + "/menu-margin",
                              window());
        },
        [&] {
            MockDb &db = s.context->db();
            const home::Bound from = millisOf(kFrom);
            const home::Bound to = millisOf(kTo);
            const auto rollup = s.rollups.of(db);
            const auto before = home::previousWindow(from, to, s.context->clock().nowMs());
            const home::SalesSums previous
                = before ? rollup->sumsIn(s.branchIds, before->first, before->second)
                         : home::SalesSums{};
            const json::object report = reports::marginLedgerReport(
                home::kAllBranches, false, from, to, rollup->sumsIn(s.branchIds, from, to),
                previous, targets.inForce(SeedIds::oakrunOrg(), home::kAllBranches));
            return QByteArray::fromStdString(json::serialize(report));
        });
}
BENCHMARK(BM_MarginLedger)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return velto::bench::runBenchmarks(argc, argv);
}
