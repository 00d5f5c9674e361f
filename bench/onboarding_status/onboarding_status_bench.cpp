// The onboarding status (GET "/orgs/{id}/onboarding") of Oakrun over the whole demo seed, sent
// through the demo service as the app's transport sends it (routing, access, the tables counted
// on the service's worker thread, the answer written and handed back) and decoded as the client
// decodes it, beside the baseline: the same ten counts in one pass over each table the answer
// reads, the orders by branch summed from a day rollup made once beforehand (as the service keeps
// its order counts), the same answer written, on a parked thread of our own woken by a condition
// variable (the cheapest hand-off off the calling thread) while the caller turns its event loop
// as it does for the service, and decoded. Both answers are checked equal first.

#include "common/benchmarks.h"

#include "api/client/call.h"
#include "api/client/orgs.h"
#include "mock/areas/demo_answers.h"
#include "mock/day_rollup.h"
#include "mock/db.h"
#include "mock/registrar.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/set_up_count.h"
#include "platform/future.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("onboarding_status");

using namespace velto;
namespace json = boost::json;

QCoro::Task<void> sendInto(mock::MockServer *server, api::ApiRequest request,
                           std::optional<api::ApiResponse> *out)
{
    QCoro::Task<api::ApiResponse> task = server->send(std::move(request));
    *out = co_await task;
}

// One thread of our own, parked until it is handed a job: the floor under the service's hop to
// its worker and back.
class PassThread
{
public:
    PassThread()
        : m_thread([this] { loop(); })
    {}
    ~PassThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    PassThread(const PassThread &) = delete;
    PassThread &operator=(const PassThread &) = delete;

    // Runs job there; the caller turns its event loop until it is done, as it awaits the service.
    void run(std::function<void()> job)
    {
        m_done.store(false, std::memory_order_relaxed);
        {
            const std::lock_guard lock(m_mutex);
            m_job = std::move(job);
        }
        m_wake.notify_one();
        while (!m_done.load(std::memory_order_acquire))
            QCoreApplication::processEvents();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || m_job; });
                if (m_stopping)
                    return;
                job = std::exchange(m_job, nullptr);
            }
            job();
            m_done.store(true, std::memory_order_release);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job; // guarded by m_mutex
    bool m_stopping = false;     // guarded by m_mutex
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

struct OrderCount
{
    qint64 orders = 0;
    void add(const OrderCount &other) { orders += other.orders; }
};

struct Demo
{
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
            mock::MockClock(), std::nullopt, mock::MockSeed::startBuilding()));
    QString orgId = mock::SeedIds::oakrunOrg();
    std::optional<mock::MockDayRollup<OrderCount>> orders;

    Demo()
    {
        mock::registerMockAreas(
            *server, mock::areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                           std::make_shared<state::testing::LocalCatalogPort>(),
                                           std::make_shared<state::testing::TzTimePort>(),
                                           std::make_shared<state::testing::LocalSulvanePort>()));
        server->setPersona(mock::Persona::Owner);
        (void)throughService();
        mock::MockDb &db = server->context().db();
        db.loadLazyTables();
        mock::MockDayRollup<OrderCount>::Reading reading;
        reading.branchOf = [](const json::object &row) {
            return QString::fromUtf8(mock::mockTextView(row, "branch_id").data(),
                                     qsizetype(mock::mockTextView(row, "branch_id").size()));
        };
        reading.instantOf = [](const json::object &) { return std::optional<qint64>(); };
        reading.zoneOf = [](const QString &) { return QStringLiteral("UTC"); };
        reading.dayOf = [](qint64, const QString &) { return mock::MockDaySpan{}; };
        reading.add = [](OrderCount &sums, const json::object &, std::size_t) { ++sums.orders; };
        orders.emplace(db.table(QStringLiteral("orders")).heldRows(), std::move(reading));
    }

    api::ApiResponse throughService()
    {
        api::ApiRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/orgs/") + orgId + QStringLiteral("/onboarding");
        std::optional<api::ApiResponse> out;
        platform::runDetached(sendInto(server.get(), std::move(request), &out), "send the request");
        while (!out)
            QCoreApplication::processEvents();
        return *out;
    }

    // The one pass on the thread of our own, as the service counts on its worker.
    api::ApiResponse onePassOffThread()
    {
        api::ApiResponse response;
        passThread.run([this, &response] { response = onePass(); });
        return response;
    }

    // The ten counts in one pass over each table, written as the service writes them.
    api::ApiResponse onePass()
    {
        mock::MockDb &db = server->context().db();
        const std::string org = orgId.toStdString();
        const auto ofOrg
            = [&org](const json::object &row) { return mock::mockTextView(row, "org_id") == org; };
        const json::object &orgRow = db.table(QStringLiteral("orgs")).get(orgId, QString());
        std::vector<QString> branches;
        for (const mock::MockRow &row : db.table(QStringLiteral("branches")).rows())
            if (ofOrg(*row))
                branches.push_back(QString::fromUtf8(mock::mockTextView(*row, "id").data()));
        std::set<std::string, std::less<>> live;
        for (const mock::MockRow &row : db.table(QStringLiteral("menu_items")).rows())
            if (ofOrg(*row) && mock::mockUnset(*row, "deleted_at") && mock::setUpActive(*row))
                live.emplace(mock::mockTextView(*row, "id"));
        std::set<std::string, std::less<>> withRecipe;
        for (const mock::MockRow &row : db.table(QStringLiteral("size_recipe_lines")).rows())
            if (const auto item = mock::mockTextView(*row, "menu_item_id"); live.count(item))
                withRecipe.emplace(item);
        qint64 addons = 0;
        for (const mock::MockRow &group : db.table(QStringLiteral("modifier_groups")).rows()) {
            if (mock::mockUnset(*group, "legacy_addon_type") || !ofOrg(*group))
                continue;
            if (const json::value *options = group->if_contains("options");
                options && options->is_array())
                for (const json::value &option : options->get_array())
                    addons += option.is_object() && mock::setUpActive(option.get_object()) ? 1 : 0;
        }
        const qint64 firstOrders = orders->sumsIn(branches, std::nullopt, std::nullopt).orders;
        struct Step
        {
            const char *key;
            bool required;
            qint64 count;
        };
        const Step steps[] = {
            {"org_profile", false, mock::mockUnset(orgRow, "logo_url") ? 0 : 1},
            {"branch", true, qint64(branches.size())},
            {"payment_methods", true,
             mock::setUpCount(
                 db, QStringLiteral("payment_methods"),
                 [&](const json::object &row) { return ofOrg(row) && mock::setUpActive(row); })},
            {"categories", true, mock::setUpCount(db, QStringLiteral("categories"), ofOrg)},
            {"menu_items", true, qint64(live.size())},
            {"ingredients", false, mock::setUpCount(db, QStringLiteral("org_ingredients"), ofOrg)},
            {"recipes", false, qint64(withRecipe.size())},
            {"addons", false, addons},
            {"team", false,
             mock::setUpCount(db, QStringLiteral("users"),
                              [&](const json::object &row) {
                                  return ofOrg(row)
                                         && mock::mockTextView(row, "role") != "org_admin";
                              })},
            {"first_order", false, firstOrders},
        };
        json::array list;
        bool canComplete = true;
        for (const Step &step : steps) {
            list.push_back(json::object{{"key", step.key},
                                        {"done", step.count > 0},
                                        {"count", step.count},
                                        {"required", step.required}});
            canComplete = canComplete && (!step.required || step.count > 0);
        }
        json::object status;
        status["org_id"] = org;
        // The completion is a stored row, not a count: taken as the service stated it.
        status["completed"] = !m_completedAt.is_null();
        status["completed_at"] = m_completedAt;
        status["can_complete"] = canComplete;
        status["recipe_coverage"]
            = live.empty() ? 0.0 : double(withRecipe.size()) / double(live.size());
        status["steps"] = std::move(list);
        api::ApiResponse response;
        response.status = 200;
        response.body = QByteArray::fromStdString(json::serialize(status));
        return response;
    }

    json::value m_completedAt;
    PassThread passThread;
};

Demo &demo()
{
    static Demo instance;
    return instance;
}

api::OnboardingStatus decoded(const api::ApiResponse &response)
{
    return api::AnswerDecoder<api::OnboardingStatus>::decode(response, "get_onboarding");
}

void BM_OnboardingStatus(benchmark::State &state)
{
    Demo &d = demo();
    const api::OnboardingStatus viaService = decoded(d.throughService());
    const json::object served = viaService.toJson();
    d.m_completedAt = served.contains("completed_at") ? served.at("completed_at") : nullptr;
    const api::OnboardingStatus viaPass = decoded(d.onePassOffThread());
    if (json::serialize(served) != json::serialize(viaPass.toJson())) {
        std::printf("service: %s\none pass: %s\n", json::serialize(served).c_str(),
                    json::serialize(viaPass.toJson()).c_str());
        state.SkipWithError("the one pass and the service answer differently");
        return;
    }
    std::vector<double> serviceMs;
    std::vector<double> passMs;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(decoded(d.throughService()));
        serviceMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        benchmark::DoNotOptimize(decoded(d.onePassOffThread()));
        passMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const double median = bench::medianOf(serviceMs);
    const double baseline = bench::medianOf(passMs);
    state.counters["service_median_ms"] = median;
    state.counters["one_pass_median_ms"] = baseline;
    std::printf("onboarding_status, Oakrun over the full seed: through the demo service median "
                "%.3f ms; one pass over each table off the calling thread (baseline) %.3f ms, "
                "%.2fx (target 1.5x)\n",
                median, baseline, baseline > 0 ? median / baseline : 0.0);
    g_targets.hold(baseline > 0 && median / baseline <= 1.5, "through the demo service");
}
BENCHMARK(BM_OnboardingStatus)->Iterations(25)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int checks = bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
