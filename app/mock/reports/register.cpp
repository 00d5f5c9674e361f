/*
 * Answers the reports operations of the mock server with one handler per operation name. A typical
 * handler checks the right, resolves the branches and the period, then passes summed orders, or
 * the orders themselves, to a report builder declared elsewhere. The two rollup caches, the
 * throttle and the margin and decision stores are made once at registration and held by the
 * handlers that captured them, so what one request leaves there a later one finds. Load tasks ask
 * for the cached sums outside a request, and the handlers go through the same caches. The
 * registrar at the end bundles these answers with the other report groups.
 */
#include "mock/reports/register.h"

#include "api/client/insights.h"
#include "mock/reports/bundles.h"
#include "mock/reports/discipline.h"
#include "mock/reports/export_throttle.h"
#include "mock/reports/financial.h"
#include "mock/reports/floor_tables.h"
#include "mock/reports/insights.h"
#include "mock/reports/inventory.h"
#include "mock/reports/legal.h"
#include "mock/reports/loyalty.h"
#include "mock/reports/metrics.h"
#include "mock/reports/operations.h"
#include "mock/reports/orvika_mock.h"
#include "mock/reports/staff_pool.h"
#include "mock/reports/staff_sales.h"
#include "mock/reports/tills.h"

#include "mock/home/handlers.h"
#include "mock/home/rollup.h"
#include "mock/home/sales.h"

#include "mock/seed_ids.h"
#include "mock/server.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;
using home::Bound;
using home::kAllBranches;
using home::rowText;

namespace {

// The all-branches id is answered before the lookup because it stands for a scope, not for a row
// of the branches table. Any other id goes through get with the not-found message.
QString branchLabel(MockDb &db, const QString &branchId)
{
    if (branchId == kAllBranches)
        return QStringLiteral("All branches");
    return rowText(
        db.table(QStringLiteral("branches")).get(branchId, QStringLiteral("Branch not found")),
        "name");
}

// The excluded items of "exclude_items": comma-separated ids, blanks and empty pieces skipped,
// each a UUID, kept in lower case; a piece that is not one refuses the request.
QSet<QString> excludedItems(const MockRequest &request)
{
    // The anchors make the pattern cover the whole piece, so an id with extra characters around it
    // is refused. Being static, the pattern is built once and shared by later calls.
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    QSet<QString> ids;
    // A missing parameter becomes an empty text, whose one empty piece is skipped below, so the
    // result is an empty set and nothing is excluded.
    const QString value = request.q(QStringLiteral("exclude_items")).value_or(QString());
    for (const QString &raw : value.split(QLatin1Char(','))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        if (!uuid.match(piece).hasMatch())
            request.fail(MockResponse::badRequest(QStringLiteral("exclude_items: invalid UUID `")
                                                  + piece + QLatin1Char('`')));
        // Folding the case makes two spellings of one id a single entry; whoever looks an id up in
        // this set must use lower case too.
        ids.insert(piece.toLower());
    }
    return ids;
}

// The way to the tables for the handlers here that read orders or branches. It runs on many
// requests and the load tasks seed as well, so the seeding has to bear being called again.
MockDb &tables(const MockRequest &request)
{
    // Seeded on first use, so an area that declares these tables first keeps its own rows.
    home::seedHomeTables(request.db());
    return request.db();
}

// What an operations report reads first, checked in the service's order: the right, the export
// window, then the branches the persona may see and the period.
struct BranchWindow
{
    // Borrowed from the request's server, not owned; the window is meant to live no longer than
    // the handler that asked for it.
    MockDb &db;
    std::vector<QString> branches;
    Bound from;
    Bound to;
};

// The order decides which refusal a caller gets. A request without the right never reaches the
// throttle, while one with a bad branch or period has already passed through it.
BranchWindow branchWindow(const MockRequest &request, ExportThrottle &throttle)
{
    request.requireCap("orders.read");
    throttle.check(request);
    MockDb &db = tables(request);
    auto branches = home::reportBranches(request, db, request.param(QStringLiteral("branch_id")));
    const Bound from = home::reportBound(request, QStringLiteral("from"));
    const Bound to = home::reportBound(request, QStringLiteral("to"));
    return {db, std::move(branches), from, to};
}

// The comparison's rows: the organisation's live branches the persona sees, by revenue.
json::object comparison(const MockRequest &request, MockDb &db, const home::SalesRollup &rollup,
                        const QString &orgId)
{
    const Bound from = home::reportBound(request, QStringLiteral("from"));
    // Both bounds are read once here, so each branch is summed over the same period that the
    // answer repeats at its end.
    const Bound to = home::reportBound(request, QStringLiteral("to"));
    // A branch manager compares the branches they run, as every other report of theirs does.
    const auto seen = personaBranchIds(request.persona());
    std::vector<json::object> rows;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        // Rows of other organisations and rows with a deletion mark are left out, so the answer
        // cannot mix organisations even for a persona without a branch limit.
        if (rowText(*row, "org_id") != orgId || !mockUnset(*row, "deleted_at"))
            continue;
        const QString id = rowText(*row, "id");
        // An unset `seen` puts no limit on the branches; a list that is set but empty would leave
        // none.
        if (seen && std::find(seen->begin(), seen->end(), id) == seen->end())
            continue;
        // Summed one branch at a time, and before the test below, which needs the number of
        // orders.
        const home::SalesSums sums = rollup.sumsIn({id}, from, to);
        // A warehouse or a closed branch that sold nothing in the period is not compared.
        const json::value *active = row->if_contains("is_active");
        // A missing is_active, or one that is not a boolean, counts as not active.
        const bool selling = rowText(*row, "kind") != QLatin1String("warehouse") && active
                             && active->is_bool() && active->get_bool();
        // A closed branch with 3 orders in the period stays in the comparison and one with 0 drops
        // out, while an open shop with 0 orders is kept and shows its zeros.
        if (!selling && sums.orders == 0)
            continue;
        rows.push_back(home::branchComparisonRow(*row, sums));
    }
    // Highest revenue first; the stable sort keeps branches of equal revenue in the table's order,
    // so 500, 900, 500 becomes 900 and then the two 500s as they stood. The row builder must write
    // total_revenue as a signed 64-bit integer, since as_int64 throws on another kind.
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        return a.at("total_revenue").as_int64() > b.at("total_revenue").as_int64();
    });
    json::object answer;
    answer["branches"] = json::array(rows.begin(), rows.end());
    answer["from"] = home::instantJson(from);
    answer["org_id"] = jsonString(orgId);
    answer["to"] = home::instantJson(to);
    return answer;
}

// Registers the margin, peak and channel reports. The two stores made here are captured by shared
// pointer, so they outlive this call, and a target put by one handler is seen by the ledger and by
// the target list.
void registerFinancialMocks(MockServer &server,
                            const std::shared_ptr<home::SalesRollupCache> &rollups)
{
    const auto targets = std::make_shared<MarginTargetStore>();
    const auto decisions = std::make_shared<DecisionStore>();
    server.onOperation("menu_margin_ledger", [rollups, targets,
                                              decisions](const MockRequest &request) {
        request.requireCap("orders.read");
        const std::optional<QString> basis = request.q(QStringLiteral("cost_basis"));
        if (basis && *basis != QLatin1String("snapshot") && *basis != QLatin1String("current"))
            request.badRequest(QStringLiteral("cost_basis must be 'snapshot' or 'current', got '")
                               + *basis + u'\'');
        // Without a cost_basis the optional is empty and compares unequal, so the ledger then
        // takes the same path as "snapshot".
        const bool current = basis == QLatin1String("current");
        MockDb &db = tables(request);
        const QString branchId = request.param(QStringLiteral("branch_id"));
        const auto branches = home::reportBranches(request, db, branchId);
        const Bound from = home::reportBound(request, QStringLiteral("from"));
        const Bound to = home::reportBound(request, QStringLiteral("to"));
        const auto window = home::previousWindow(from, to, request.nowMs());
        const auto rollup = rollups->of(db);
        // The window before the asked period may not exist; the ledger then gets blank sums to
        // compare with instead of a refusal.
        const home::SalesSums previous
            = window ? rollup->sumsIn(branches, window->first, window->second) : home::SalesSums{};
        // The decisions recorded on the ledger's signals hide them.
        decisions->seedOnce(request.orgId(), *rollup, decisionBranches(request), request.nowMs());
        // For all branches the store is asked with no branch at all, because the all-branches id
        // is a request value and not a branch a decision could belong to.
        const auto suppressions = decisions->suppressing(
            request.orgId(),
            branchId == kAllBranches ? std::nullopt : std::optional<QString>(branchId));
        // A price is the supplier's: its run is read over every branch the caller sees.
        return MockResponse::ok(
            marginLedgerReport(branchId, current, from, to, rollup->sumsIn(branches, from, to),
                               previous, targets->inForce(request.orgId(), branchId), suppressions,
                               reportPriceRuns(db, home::reportBranches(request, db, kAllBranches),
                                               std::nullopt, std::nullopt),
                               request.nowMs(), request.orgId() == SeedIds::oakrunOrg()));
    });
    server.onOperation("get_margin_targets", [targets](const MockRequest &request) {
        request.requireCap("orders.read");
        return MockResponse::ok(targets->answer(insightsOrg(request)));
    });
    // Stores one target, for a branch or, when the body names none, for the organisation. The
    // value is checked before the branch, so a bad percentage is reported first.
    server.onOperation("put_margin_target", [targets](const MockRequest &request) {
        request.requireCap("menu.items.edit");
        const QString orgId = insightsOrg(request);
        const api::PutTargetRequest body = request.bodyAs(
            [](const json::object &o) { return api::PutTargetRequest::fromJson(o); });
        const double value = body.targetPct;
        // Both ends are refused: 0 and 100 fail while 0.5 and 99.9 pass. The finiteness test is
        // needed because NaN compares false with both limits and would slip through.
        if (!std::isfinite(value) || value <= 0 || value >= 100)
            request.badRequest(QStringLiteral("target_pct must be between 0 and 100 (exclusive)"));
        const std::optional<QString> branchId = body.branchId;
        // Existence comes before access, so a branch of another organisation answers as not found
        // and does not reveal that it exists.
        if (branchId) {
            MockDb &db = tables(request);
            const MockRow row = db.table(QStringLiteral("branches")).find(*branchId);
            // Another organisation's branch is not there for this one.
            if (!row || rowText(*row, "org_id") != orgId)
                request.notFound(QStringLiteral("Branch not found"));
            request.requireBranch(*branchId);
        }
        targets->put(orgId, branchId, value);
        // Answers with the organisation's targets as they stand after the write, in the same form
        // as get_margin_targets.
        return MockResponse::ok(targets->answer(orgId));
    });
    // Builds the handler for both peak reports, which differ only in `hours`. The flag is captured
    // by value since the inner handler outlives this call.
    const auto peaks = [](bool hours) {
        return [hours](const MockRequest &request) {
            request.requireCap("orders.read");
            MockDb &db = tables(request);
            const QString branchId = request.param(QStringLiteral("branch_id"));
            const auto branches = home::reportBranches(request, db, branchId);
            // The last 30 days up to now unless the period says otherwise.
            const qint64 now = request.nowMs();
            // Each bound falls back on its own, and the default start counts from now, not from a
            // given end. Thirty days are 2,592,000,000 ms, more than 32 bits hold with a sign,
            // hence the 64-bit factor.
            const qint64 from = home::reportBound(request, QStringLiteral("from"))
                                    .value_or(now - 30 * 86'400'000LL);
            const qint64 to = home::reportBound(request, QStringLiteral("to")).value_or(now);
            // Hours and days depend on local time, so the zone of the asked scope goes along with
            // the orders.
            const QString zone = home::scopeZone(db, branchId, request.orgId());
            return MockResponse::ok(
                peakPoints(db, home::ordersIn(db, branches, from, to), zone, hours, {from, to}));
        };
    };
    server.onOperation("branch_sales_peak_hours", peaks(true));
    server.onOperation("branch_sales_peak_days", peaks(false));
    // Receives the same rollups and stores, so the insights and the ledger work from one set of
    // targets and decisions.
    registerInsightsMocks(server, rollups, targets, decisions);
    server.onOperation("branch_channel_breakdown", [rollups](const MockRequest &request) {
        request.requireCap("orders.read");
        MockDb &db = tables(request);
        const auto branches
            = home::reportBranches(request, db, request.param(QStringLiteral("branch_id")));
        // Spent before the period is read, so a request with a bad period still counts.
        countMinuteExport(request);
        const Bound from = home::reportBound(request, QStringLiteral("from"));
        const Bound to = home::reportBound(request, QStringLiteral("to"));
        return MockResponse::ok(channelBreakdown(rollups->of(db)->sumsIn(branches, from, to)));
    });
}

} // namespace

// Makes the shared caches and the throttle first, because the handlers below capture them by
// shared pointer. The load tasks keep a reference to `db`, so it must still exist when the server
// runs them.
void registerReportsMocks(MockServer &server, MockDb &db)
{
    // The reports add up the daily sums the home answers share; the first ones are made beside
    // the demo tables (by whichever area's work comes first, the other's then finds them).
    const auto rollups = home::salesRollupsOf(db);
    // One window for every throttled route, kept as long as the server keeps its answers.
    const auto throttle = std::make_shared<ExportThrottle>();
    const auto tellers = std::make_shared<TellerRollupCache>();
    // The first answers wait for the sums, not for the tellers' too, which only the teller list
    // reads: those are made once the first screen's answers are out.
    server.whenLoaded([rollups, &db] {
        home::seedHomeTables(db);
        (void)rollups->of(db);
    });
    server.whenLoadedLater({"branch_teller_stats"}, [tellers, &db] {
        home::seedHomeTables(db);
        (void)tellers->of(db);
    });
    server.onOperation("branch_sales", [rollups, throttle](const MockRequest &request) {
        request.requireCap("orders.read");
        throttle->check(request);
        const QSet<QString> excluded = excludedItems(request);
        MockDb &db = tables(request);
        const QString branchId = request.param(QStringLiteral("branch_id"));
        const Bound from = home::reportBound(request, QStringLiteral("from"));
        const Bound to = home::reportBound(request, QStringLiteral("to"));
        // The limit is pulled into range, never refused: none gives 20, 0 gives 1 and 5000 gives
        // 1000.
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(20), 1, 1000);
        // Resolved before the label is looked up, so a branch the caller may not read is turned
        // away before its name is fetched.
        const auto branches = home::reportBranches(request, db, branchId);
        const QString label = branchLabel(db, branchId);
        return MockResponse::ok(home::branchSalesReport(branchId, label, from,
                                                        rollups->of(db)->sumsIn(branches, from, to),
                                                        to, limit, excluded));
    });
    // Takes no throttle, unlike the exports around it, so reading this series does not use up
    // their window.
    server.onOperation("branch_sales_timeseries", [rollups](const MockRequest &request) {
        request.requireCap("orders.read");
        MockDb &db = tables(request);
        const QString branchId = request.param(QStringLiteral("branch_id"));
        const Bound from = home::reportBound(request, QStringLiteral("from"));
        const Bound to = home::reportBound(request, QStringLiteral("to"));
        const auto branches = home::reportBranches(request, db, branchId);
        QString granularity
            = request.q(QStringLiteral("granularity")).value_or(QStringLiteral("daily"));
        // An unknown granularity such as "weekly" is answered as daily and not refused, so the
        // rollup gets one of three known words.
        if (granularity != QLatin1String("hourly") && granularity != QLatin1String("monthly"))
            granularity = QStringLiteral("daily");
        const QString zone = home::scopeZone(db, branchId, request.orgId());
        return MockResponse::ok(home::salesTimeseries(
            rollups->of(db)->periodsIn(branches, from, to, granularity, zone)));
    });
    server.onOperation("branch_combined_item_sales", [rollups,
                                                      throttle](const MockRequest &request) {
        const BranchWindow window = branchWindow(request, *throttle);
        return MockResponse::ok(
            combinedItems(rollups->of(window.db)->sumsIn(window.branches, window.from, window.to)));
    });
    // Reads the teller cache, not the sales one. It goes through of() as the load task does, so it
    // does not rely on that task having run.
    server.onOperation("branch_teller_stats", [tellers, throttle](const MockRequest &request) {
        const BranchWindow window = branchWindow(request, *throttle);
        return MockResponse::ok(
            tellerStats(tellers->of(window.db)->sumsIn(window.branches, window.from, window.to)));
    });
    server.onOperation("org_branch_comparison", [rollups, throttle](const MockRequest &request) {
        request.requireCap("orders.read");
        throttle->check(request);
        MockDb &db = tables(request);
        const QString orgId = request.param(QStringLiteral("org_id"));
        // A persona other than the platform's may compare just its own organisation. This is
        // tested after the throttle, so a refused request has passed through it too.
        if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != orgId)
            request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
        return MockResponse::ok(comparison(request, db, *rollups->of(db), orgId));
    });
    registerFinancialMocks(server, rollups);
    // The tables view's floor reads, where the floor does not answer them.
    registerOpsFloorFallbacks(server);
    // Works from the single orders of the window and not from the daily sums, as the waiter
    // figures do.
    server.onOperation("branch_addon_sales", [throttle](const MockRequest &request) {
        const BranchWindow window = branchWindow(request, *throttle);
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(20), 1, 1000);
        return MockResponse::ok(addonSales(
            window.db, home::ordersIn(window.db, window.branches, window.from, window.to), limit));
    });
    server.onOperation("branch_waiter_stats", [throttle](const MockRequest &request) {
        const BranchWindow window = branchWindow(request, *throttle);
        std::optional<qint64> limit = request.qInt(QStringLiteral("limit"));
        // No default here: without a limit the empty optional is passed on, and only a given one
        // is pulled into 1 to 1000.
        if (limit)
            limit = std::clamp<qint64>(*limit, 1, 1000);
        return MockResponse::ok(waiterStats(
            window.db, home::ordersIn(window.db, window.branches, window.from, window.to), limit));
    });
    // Returns what metricsQuery builds, with no ok() around it, so that function decides the
    // status as well as the body.
    server.onOperation("run_metrics_query", [](const MockRequest &request) {
        return metricsQuery(request, tables(request));
    });
}

// Only describes the area; nothing is registered until the server runs `answers`. That function
// captures nothing and gets the server and the tables as arguments, so the registrar can be kept
// or copied freely.
MockRegistrar reportsDemo()
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("reports");
    registrar.tables = {QStringLiteral("ai_conversations"), QStringLiteral("ai_turns")};
    registrar.answers = [](MockServer &server, MockDb &db) {
        registerReportsMocks(server, db);
        registerTillsReportMocks(server);
        registerLegalMocks(server);
        registerDisciplineMocks(server);
        registerBundlesMocks(server, db);
        registerInventoryReportsMocks(server);
        registerLoyaltyReportMocks(server);
        registerStaffPoolReportMocks(server, db);
        (void)registerOrvikaMocks(server, db);
    };
    return registrar;
}

} // namespace velto::mock::reports
