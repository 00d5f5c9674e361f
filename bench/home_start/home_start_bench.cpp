// Starts the dashboard on the demo service (fresh support folder, signed out), signs in as the
// owner persona and waits for the home page's revenue trend to paint; alternates with a minimal Qt
// window and prints both medians, with the sign-in to the painted trend. It signs in once as the
// sign-in page paints (the seeding then lies on the way) and once the service has seeded. Then it
// builds the demo seed afresh several times and answers the home page's first reports from it,
// printing the medians.
#include "mock/home/handlers.h"
#include "mock/reports/register.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include "launch.h"

#include "common/benchmarks.h"
#include "platform/future.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace velto::mock;

QCoro::Task<void> respondInto(MockServer *server, velto::api::ApiRequest request,
                              std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

int ask(MockServer &server, const QString &path)
{
    velto::api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = path;
    request.query.set(QStringLiteral("from"), {QStringLiteral("2026-09-08T00:00:00Z")});
    request.query.set(QStringLiteral("to"), {QStringLiteral("2026-10-08T07:00:00Z")});
    std::optional<MockResponse> out;
    velto::platform::runDetached(respondInto(&server, std::move(request), &out),
                                 "answer the request");
    // Answered on the server's worker: the answer is posted back to this loop.
    while (!out)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return out->status;
}

// The sign-in to the painted trend: median (min–max) beside its target.
void printSignInSpread(velto::bench::Targets &targets, const velto::bench::StartComparison &result,
                       double targetMs, const char *row)
{
    const std::vector<double> &runs = result.appSignInToPaintRuns;
    if (runs.empty())
        return;
    const auto [least, most] = std::minmax_element(runs.begin(), runs.end());
    std::printf("  sign-in to painted: %.1f ms (%.1f–%.1f) over %zu runs, target <= %.0f ms: %s\n",
                result.appSignInToPaintMs, *least, *most, runs.size(), targetMs,
                result.appSignInToPaintMs <= targetMs ? "met" : "missed");
    targets.hold(result.appSignInToPaintMs <= targetMs, row);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    velto::bench::StartPlan plan;
    plan.runs = runs;
    plan.timeoutMs = 60000;
    plan.freshHomeEachRun = true;
    plan.minimalEnvironment = velto::bench::launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR));
    plan.appEnvironment = plan.minimalEnvironment;
    plan.appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("home"));
    plan.app = velto::bench::besideProgram(QStringLiteral(VELTO_APP_BINARY));
    plan.minimal = velto::bench::besideProgram(QStringLiteral(VELTO_MINIMAL_BINARY));
    const velto::bench::StartComparison start = velto::bench::compareStarts(plan);
    velto::bench::printComparison(
        "process start to painted home page (demo service, owner sign-in as the sign-in page "
        "paints)",
        "home page (velto_dashboard):", start, runs);
    velto::bench::Targets targets("home_start");
    printSignInSpread(targets, start, 250, "sign-in to painted, as the sign-in page paints");
    // A user types for longer than the demo service takes to seed: signed in once it has.
    plan.appEnvironment.insert(QStringLiteral("VELTO_BENCH_SIGN_IN"), QStringLiteral("ready"));
    const velto::bench::StartComparison seeded = velto::bench::compareStarts(plan);
    velto::bench::printComparison(
        "process start to painted home page (demo service, owner sign-in once it has seeded)",
        "home page (velto_dashboard):", seeded, runs);
    printSignInSpread(targets, seeded, 250, "sign-in to painted, once seeded");

    std::vector<double> seedTimes, firstTimes, answerTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // As demo start-up builds it: the orders table's rows written beside the draws.
        const auto seed = MockSeed::buildLater();
        const std::size_t built = seed->orderRows().size() + seed->tills().size();
        seedTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (built == 0)
            return 1;
    }
    // The answers are timed on a built seed, as demo start-up builds it before they are asked.
    const auto seed = MockSeed::startBuilding();
    (void)seed->orders();
    const QString org = SeedIds::oakrunOrg();
    const QString all = QStringLiteral("00000000-0000-0000-0000-000000000000");
    for (int i = 0; i < runs; ++i) {
        auto context = std::make_shared<MockContext>(MockClock(), std::nullopt, seed);
        MockServer server(context);
        // The home page asks both areas: the comparison and the sales series are the reports'.
        home::registerHomeMocks(server, context->db());
        reports::registerReportsMocks(server, context->db());
        // The first round also loads the tables and adds up their daily sums, which demo start-up
        // does on its setup worker before the first sign-in can ask.
        for (std::vector<double> *times : {&firstTimes, &answerTimes}) {
            QElapsedTimer timer;
            timer.start();
            int failures = 0;
            for (const QString &path :
                 {QStringLiteral("/reports/orgs/") + org + QStringLiteral("/comparison"),
                  QStringLiteral("/reports/branches/") + all + QStringLiteral("/sales/timeseries"),
                  QStringLiteral("/insights/branches/") + all + QStringLiteral("/margin-watch"),
                  QStringLiteral("/reports/branches/") + all + QStringLiteral("/delivery-sales")})
                failures += ask(server, path) == 200 ? 0 : 1;
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
            if (failures) {
                // A refused answer costs nothing to make: the figures would look faster than
                // the page's real answers.
                std::printf("  %d home answers failed: no figures\n", failures);
                return 1;
            }
        }
    }
    std::printf("demo seed, median of %d runs\n", runs);
    std::printf(
        "  build (thirty days of orders and tills): %8.1f ms  (with the orders table's rows)\n",
        velto::bench::median(seedTimes));
    std::printf("  first home answers, tables and sums:     %8.1f ms  (comparison, series, margin "
                "watch, delivery)\n",
                velto::bench::median(firstTimes));
    std::printf("  the same answers once set up:            %8.1f ms\n",
                velto::bench::median(answerTimes));
    return start.appPainted == 0 || seeded.appPainted == 0 ? 1 : targets.exitCode();
}
