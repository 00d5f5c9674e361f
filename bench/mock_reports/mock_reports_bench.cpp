// The reports demo's answers (sales, comparison, series, combined items, tellers, margin ledger)
// for the all-branches id, each through MockServer::respond (routing, query and access checks,
// the daily rollups, the answer written out), beside the baseline: one pass over the period's
// orders (the orders table walked once, the window's orders on the branches summed as they come,
// then the same sort and the same writer). Both bodies are checked equal first: a difference
// fails the run. Each is timed over
// the 30-day seed and over a year of orders (the seed's orders copied eleven times, each copy 30
// days earlier, with ids and tills of its own), and the service's growth from 30 to 365 days is
// printed beside the orders' growth: a linear answer grows no more than 1.3 times as much.

#include "common/benchmarks.h"

#include "mock/home/handlers.h"
#include "mock/home/lines.h"
#include "mock/home/rollup.h"
#include "mock/home/sales.h"
#include "mock/home/sums.h"
#include "mock/reports/financial.h"
#include "mock/reports/insights.h"
#include "mock/reports/operations.h"
#include "mock/reports/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/future.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/serialize.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velto::mock;
namespace json = boost::json;

// Every window ends at this fixed instant, so the orders that fall in a window don't depend on the
// day the benchmark runs.
const QString kTo = QStringLiteral("2026-10-08T07:00:00Z");
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// The seed's 30 days and 11 copies, each 30 days further back, span 12 x 30 = 360 days, which fits
// inside the 365-day window.
constexpr int kYearCopies = 11;

// The request is taken by value because a coroutine's frame keeps its own copy of a value
// parameter, while a reference could outlive what it refers to. The server and out are plain
// pointers, so both must live until the task has written the answer.
QCoro::Task<void> respondInto(MockServer *server, velto::api::ApiRequest request,
                              std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

// Turns the asynchronous answer into a plain call: it starts the task detached, then runs the
// event loop until the task has filled out. That waiting is part of the service's timed figure. It
// must not return earlier, since the task writes into a local of this function.
QByteArray respondNow(MockServer &server, const QString &path, velto::api::ApiQuery query)
{
    velto::api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = path;
    request.query = std::move(query);
    std::optional<MockResponse> out;
    velto::platform::runDetached(respondInto(&server, std::move(request), &out),
                                 "answer the request");
    // An answer that comes without suspending has already filled out here, and the loop body never
    // runs.
    while (!out)
        QCoreApplication::processEvents();
    return out->body;
}

qint64 millisOf(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// The baseline's bodies go through this one serializer and are compared byte for byte with the
// service's, so member order and number kinds count as much as the values.
QByteArray written(const json::value &value)
{
    return QByteArray::fromStdString(json::serialize(value));
}

// One database with its server, and what the baseline needs to read the same tables directly. The
// context is declared before the server because the server is built from it.
struct Service
{
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};
    std::vector<QString> branchIds;
    std::vector<MockRow> branchRows;
    std::shared_ptr<const home::OrderLines> lines;

    // The seed's orders, and with copies that many more, each 30 days before the one after it.
    explicit Service(int copies)
    {
        reports::registerReportsMocks(server, context->db());
        // The requests from respondNow carry only a method, a path and a query, so who is asking
        // is set here on the server.
        server.setPersona(Persona::Owner);
        MockDb &db = context->db();
        // The tables have to be seeded before the loops below, which read the branches and copy
        // the orders.
        home::seedHomeTables(db);
        for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
            // Keeps the organisation's branches that aren't deleted. Ids and rows are pushed
            // together, so index i means the same branch in both lists; the comparison's baseline
            // relies on that, and on their table order for ties.
            if (home::rowText(*row, "org_id") != SeedIds::oakrunOrg()
                || !mockUnset(*row, "deleted_at"))
                continue;
            branchIds.push_back(home::rowText(*row, "id"));
            branchRows.push_back(row);
        }
        MockTable &orders = db.table(QStringLiteral("orders"));
        // The copies are gathered here and inserted after the loops, so the table isn't changed
        // while it is walked and every copy is made from the seed alone. Inserted copy by copy,
        // the orders would double each time: 11 rounds would give 2048 times the seed instead of
        // 12.
        std::vector<json::object> earlier;
        for (int copy = 1; copy <= copies; ++copy) {
            for (const MockHeldRow &held : orders.heldRows()) {
                held.read([&](const json::object &row) {
                    // An order without a readable time can't be moved back, so it isn't copied.
                    // The return leaves only the lambda, and the walk goes on with the next order.
                    const std::optional<qint64> at = home::createdAtOf(row);
                    if (!at)
                        return;
                    json::object moved = row;
                    // Copy 3 of an order "a" becomes "a-y3". The till below takes the same suffix,
                    // so orders that shared a till still share one within their copy, apart from
                    // the other copies.
                    moved["id"]
                        = jsonString(home::rowText(row, "id") + QStringLiteral("-y%1").arg(copy));
                    // The last copy moves back 11 x 30 = 330 days, or 28,512,000,000 ms. That is
                    // beyond 32 bits, and the 64-bit kDayMs keeps the product whole.
                    moved["created_at"] = home::instantJson(*at - copy * 30 * kDayMs);
                    // A day of its own has tills of its own.
                    if (const QString till = home::rowText(row, "till_id"); !till.isEmpty())
                        moved["till_id"] = jsonString(till + QStringLiteral("-y%1").arg(copy));
                    earlier.push_back(std::move(moved));
                });
            }
        }
        if (!earlier.empty())
            orders.insertAll(std::move(earlier));
        // Built after the copies are inserted, so that it is made from a table that holds their
        // orders too. The sums borrow it as a raw pointer, and this object keeps it alive.
        lines = std::make_shared<const home::OrderLines>(db);
        // The service's own rollups, made before the first answer is timed.
        (void)respondNow(server, "/reports/branches/" + home::kAllBranches + "/tellers", {});
        (void)respondNow(server, "/reports/branches/" + home::kAllBranches + "/sales", {});
    }

    // One pass over the table: the window's orders on the branches, handed to visit with their
    // position among them.
    template<class Visit> void eachOrder(home::Bound from, home::Bound to, Visit visit)
    {
        // Counts from 0 on each call and over all branches together, so one set of sums should be
        // fed from a single call: a second pass would hand out the same positions again.
        std::size_t position = 0;
        for (const MockHeldRow &held : home::ordersIn(context->db(), branchIds, from, to))
            held.readInPassing([&](const json::object &row) { visit(row, position++); });
    }
    // The sums come back in the order they were gathered. Callers run sortByFirstSeen before
    // handing them to a writer.
    home::SalesSums sumsIn(home::Bound from, home::Bound to)
    {
        home::SalesSums sums;
        eachOrder(from, to,
                  [&](const json::object &row, std::size_t at) { sums.add(row, at, lines.get()); });
        return sums;
    }
    // Counts through the same walk as the baseline, so the growth printed at the end is that of
    // the orders the baseline reads.
    std::size_t ordersIn(home::Bound from, home::Bound to)
    {
        std::size_t count = 0;
        eachOrder(from, to, [&](const json::object &, std::size_t) { ++count; });
        return count;
    }
};

// The first call builds both services, whichever is asked for, because both statics are
// initialised on the way to the return. Each benchmark calls this before pair, so the building is
// never timed. The two are then shared by all benchmarks.
Service &service(bool year)
{
    static Service month(0);
    static Service wholeYear(kYearCopies);
    return year ? wholeYear : month;
}

struct Window
{
    bool year = false;
    QString from;
    const char *name = "";
};

// Gives 2026-09-08T07:00:00Z for the month and 2025-10-08T07:00:00Z for the year. The start is
// kept as text because the query sends it and the baseline parses that same text. ISODate drops
// milliseconds, which loses nothing here as kTo is a whole second.
Window windowOf(bool year)
{
    const qint64 to = millisOf(kTo);
    const qint64 from = to - (year ? 365 : 30) * kDayMs;
    return {year, QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(Qt::ISODate),
            year ? "365 days" : "30 days"};
}

velto::api::ApiQuery queryOf(const Window &window)
{
    velto::api::ApiQuery query;
    query.set(QStringLiteral("from"), {window.from});
    query.set(QStringLiteral("to"), {kTo});
    return query;
}

// The service's median by answer and window, for the growth printed at the end.
std::map<std::string, double> &servedMedians()
{
    // Keys look like "sales|year". A benchmark that was filtered out or failed its comparison
    // leaves no entry, and a repeated one overwrites its earlier median.
    static std::map<std::string, double> medians;
    return medians;
}

// Times the service's answer and the one pass in turn, each going first in turn.
void pair(benchmark::State &state, const std::string &what, const Window &window,
          const std::function<QByteArray()> &served, const std::function<QByteArray()> &direct)
{
    // Besides checking the bodies, this runs both sides once untimed, so work done only on a first
    // call stays out of the figures. On a difference no median is stored, and printGrowth passes
    // over that answer.
    if (served() != direct()) {
        state.SkipWithError("the one pass's body differs from the service's");
        return;
    }
    std::vector<double> servedMs, directMs;
    // Each side has its own timer because the library's figure for an iteration covers both sides
    // together. DoNotOptimize keeps the unused body from being optimised away.
    const auto time = [](const std::function<QByteArray()> &run, std::vector<double> &into) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(run());
        into.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    // Swapping the order shares out whatever the first run leaves in the caches for the second.
    // Over 15 iterations the service goes first 8 times and the baseline 7.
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
    state.counters["one_pass_median_ms"] = baseline;
    servedMedians()[what + (window.year ? "|year" : "|month")] = median;
    std::printf("mock_reports %s, all branches, %s: through the service median %.3f ms; one pass "
                "over the period's orders (baseline) %.3f ms, %.2fx\n",
                what.c_str(), window.name, median, baseline,
                baseline > 0 ? median / baseline : 0.0);
}

void BM_Sales(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    // The lambdas capture this function's locals by reference, which holds because pair runs them
    // only before it returns.
    pair(
        state, "sales", window,
        [&] {
            return respondNow(s.server, "/reports/branches/" + home::kAllBranches + "/sales",
                              queryOf(window));
        },
        [&] {
            const home::Bound from = millisOf(window.from);
            const home::Bound to = millisOf(kTo);
            home::SalesSums sums = s.sumsIn(from, to);
            // The service's body lists entries in a set order, so without this sort the bytes
            // could differ even with equal sums.
            sums.sortByFirstSeen();
            return written(home::branchSalesReport(
                home::kAllBranches, QStringLiteral("All branches"), from, sums, to, 20));
        });
}
// Arg 0 is the 30-day window and Arg 1 the year. The fixed count gives each side 15 samples,
// however long one answer takes.
BENCHMARK(BM_Sales)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_Comparison(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    pair(
        state, "branch comparison", window,
        [&] {
            return respondNow(s.server, "/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison",
                              queryOf(window));
        },
        [&] {
            const home::Bound from = millisOf(window.from);
            const home::Bound to = millisOf(kTo);
            std::map<QString, home::SalesSums> byBranch;
            // A single walk feeds every branch's sums, so a position is the order's place among
            // all branches, not within its own.
            s.eachOrder(from, to, [&](const json::object &row, std::size_t at) {
                byBranch[home::rowText(row, "branch_id")].add(row, at, s.lines.get());
            });
            std::vector<json::object> rows;
            for (std::size_t i = 0; i < s.branchIds.size(); ++i) {
                // The lookup creates empty sums for a branch with no orders in the window, so that
                // branch still gets its row.
                home::SalesSums &sums = byBranch[s.branchIds[i]];
                sums.sortByFirstSeen();
                rows.push_back(home::branchComparisonRow(*s.branchRows[i], sums));
            }
            // Highest revenue first, with ties left in the branches' table order: 500, 900, 500
            // becomes 900, then the first 500, then the second. A plain sort could swap the ties
            // and change the body.
            std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
                return a.at("total_revenue").as_int64() > b.at("total_revenue").as_int64();
            });
            // Boost.JSON writes members in the order they were inserted, so the order of these
            // four assignments is part of the compared body.
            json::object answer;
            answer["branches"] = json::array(rows.begin(), rows.end());
            answer["from"] = home::instantJson(from);
            answer["org_id"] = jsonString(SeedIds::oakrunOrg());
            answer["to"] = home::instantJson(to);
            return written(answer);
        });
}
BENCHMARK(BM_Comparison)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_Timeseries(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    pair(
        state, "daily sales series", window,
        [&] {
            return respondNow(s.server,
                              "/reports/branches/" + home::kAllBranches + "/sales/timeseries",
                              queryOf(window));
        },
        [&] {
            MockDb &db = s.context->db();
            // Days are cut in the report's time zone, not in UTC: in a zone two hours ahead, an
            // order at 22:30 UTC belongs to the next day.
            const QTimeZone zone = home::reportTimeZone(
                home::scopeZone(db, home::kAllBranches, SeedIds::oakrunOrg()));
            std::map<QString, home::SalesSums> periods;
            s.eachOrder(
                millisOf(window.from), millisOf(kTo), [&](const json::object &row, std::size_t at) {
                    // Reads the time without a check, so it relies on every order in the window
                    // having one. The map keeps the periods sorted by their key.
                    periods[home::periodIn(*home::createdAtOf(row), QStringLiteral("daily"), zone)]
                        .add(row, at, s.lines.get());
                });
            for (auto &[period, sums] : periods)
                sums.sortByFirstSeen();
            return written(home::salesTimeseries(periods));
        });
}
BENCHMARK(BM_Timeseries)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ItemsCombined(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    pair(
        state, "items combined", window,
        [&] {
            return respondNow(s.server,
                              "/reports/branches/" + home::kAllBranches + "/items-combined",
                              queryOf(window));
        },
        [&] {
            home::SalesSums sums = s.sumsIn(millisOf(window.from), millisOf(kTo));
            sums.sortByFirstSeen();
            return written(reports::combinedItems(sums));
        });
}
BENCHMARK(BM_ItemsCombined)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_Tellers(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    pair(
        state, "tellers", window,
        [&] {
            return respondNow(s.server, "/reports/branches/" + home::kAllBranches + "/tellers",
                              queryOf(window));
        },
        [&] {
            reports::TellerSums sums;
            s.eachOrder(millisOf(window.from), millisOf(kTo),
                        [&](const json::object &row, std::size_t at) { sums.add(row, at); });
            // The sums are moved into the writer, so they can't be used after this line. Each run
            // of the lambda starts with fresh ones.
            return written(reports::tellerStats(std::move(sums)));
        });
}
BENCHMARK(BM_Tellers)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_MarginLedger(benchmark::State &state)
{
    const Window window = windowOf(state.range(0) != 0);
    Service &s = service(window.year);
    // The organisation's seeded target and decisions, as the service's own stores hold them: the
    // decisions on the ledger's signals hide those signals. Seeded once, as the service seeds
    // them on its first read.
    const reports::MarginTargetStore targets;
    reports::DecisionStore decisions;
    // Done before pair, so the seeding is in neither side's time. The lambda answers which
    // branches a decision covers: the one named, or all of the organisation's when none is.
    decisions.seedOnce(
        SeedIds::oakrunOrg(), *home::salesRollupsOf(s.context->db())->of(s.context->db()),
        [&s](const std::optional<QString> &branchId) {
            return branchId ? std::vector<QString>{*branchId} : s.branchIds;
        },
        s.context->clock().nowMs());
    pair(
        state, "margin ledger", window,
        [&] {
            return respondNow(s.server, "/insights/branches/" + home::kAllBranches + "/menu-margin",
                              queryOf(window));
        },
        [&] {
            const home::Bound from = millisOf(window.from);
            const home::Bound to = millisOf(kTo);
            // The ledger compares with an earlier window, so this baseline walks the orders twice
            // when there is one. When there is none, the previous sums stay empty. The clock is
            // the service's own, so both sides work from the same present time.
            const auto before = home::previousWindow(from, to, s.context->clock().nowMs());
            home::SalesSums previous;
            if (before)
                previous = s.sumsIn(before->first, before->second);
            previous.sortByFirstSeen();
            home::SalesSums sums = s.sumsIn(from, to);
            sums.sortByFirstSeen();
            return written(reports::marginLedgerReport(
                home::kAllBranches, false, from, to, sums, previous,
                targets.inForce(SeedIds::oakrunOrg(), home::kAllBranches),
                decisions.suppressing(SeedIds::oakrunOrg(), std::nullopt)));
        });
}
BENCHMARK(BM_MarginLedger)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

// Each answer's growth from 30 days to 365 beside the orders'.
// Whether every report grew within its target.
bool printGrowth()
{
    const Window month = windowOf(false);
    const Window year = windowOf(true);
    // The divisor is at least 1, so a month without orders doesn't divide by zero.
    const double orders = double(service(true).ordersIn(millisOf(year.from), millisOf(kTo)))
                          / double(std::max<std::size_t>(
                              1, service(false).ordersIn(millisOf(month.from), millisOf(kTo))));
    std::printf("mock_reports growth from 30 days to 365: the orders %.1fx\n", orders);
    bool met = true;
    // These names must match the ones given to pair letter for letter, since they form the keys of
    // the medians.
    for (const char *what : {"sales", "branch comparison", "daily sales series", "items combined",
                             "tellers", "margin ledger"}) {
        const auto &medians = servedMedians();
        const auto monthly = medians.find(std::string(what) + "|month");
        const auto yearly = medians.find(std::string(what) + "|year");
        // An answer without both medians, or with a monthly one of zero, is skipped and doesn't
        // count as a miss.
        if (monthly == medians.end() || yearly == medians.end() || monthly->second <= 0)
            continue;
        const double grown = yearly->second / monthly->second;
        std::printf("mock_reports growth of %s through the service: %.1fx, %.2f x the orders' "
                    "(target <= 1.3)\n",
                    what, grown, grown / orders);
        // With orders grown 12x, an answer grown 14.4x gives 1.2 and passes, while one grown 16.8x
        // gives 1.4 and misses. One miss doesn't stop the loop, so the rest are still printed.
        if (grown / orders > 1.3) {
            std::fprintf(stderr, "mock_reports: target missed: growth of %s\n", what);
            met = false;
        }
    }
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    // The application comes first because respondNow runs its event loop. The growth comes after
    // the benchmarks because they fill in the medians it reads.
    QCoreApplication app(argc, argv);
    const int status = velto::bench::runBenchmarks(argc, argv);
    const bool grew = printGrowth();
    // A failing benchmark status is returned as it is; otherwise a missed growth target alone
    // gives 1.
    return status != 0 ? status : (grew ? 0 : 1);
}
