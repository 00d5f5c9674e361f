/*
 * Builds the purchase-order reports and registers them with the consumption, shrinkage and waste
 * ones. A request passes its capability check, has its branches resolved and its period read, in
 * that order, and only then reaches a builder, which gets the database, the branches and two
 * optional bounds and knows nothing of personas. Consumption, shrinkage and waste share one
 * registration helper; the purchasing reports are wired by hand, as they ask for another
 * capability and narrow the organisation form to the persona's branches.
 */
#include "mock/reports/inventory.h"

#include "mock/home/handlers.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::textAt;

namespace {

// The period's two ends, refused when unreadable or backwards.
std::pair<InvBound, InvBound> requestedPeriod(const MockRequest &request)
{
    const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from"));
    const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to"));
    // Not a refusal of the service's, which answers a backwards period as an empty one: the
    // page says the dates are backwards rather than showing nothing.
    if (from && to && *from > *to)
        request.badRequest(QStringLiteral("`from` is after `to`"));
    // A missing end stays a null bound rather than 0, which would read as a date in 1970. Each end
    // is independent, so a request may bound one side only.
    return {from ? InvBound(from->toMSecsSinceEpoch()) : std::nullopt,
            to ? InvBound(to->toMSecsSinceEpoch()) : std::nullopt};
}

// Every branch of the organisation in the path, deleted ones too, whichever the persona runs;
// another organisation's persona is refused.
std::vector<QString> orgBranchIds(const MockRequest &request, MockDb &db)
{
    const QString org = request.param(QStringLiteral("org_id"));
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != org)
        request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
    std::vector<QString> out;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (textAt(*row, "org_id") == org)
            out.push_back(textAt(*row, "id"));
    }
    return out;
}

// The organisation's branches that the persona runs (all of them for a persona without a branch
// list); a manager's purchasing figures are of their own branches.
std::vector<QString> orgBranchesSeen(const MockRequest &request)
{
    // The seed comes before the branch lookup, which reads the `branches` table. orgBranchIds also
    // refuses a foreign organisation, so a caller of this function has that check done for it.
    MockDb &db = request.db();
    home::seedHomeTables(db);
    std::vector<QString> branches = orgBranchIds(request, db);
    // No list and an empty list differ: without a list nothing is removed, while an empty one
    // removes every branch.
    if (const auto seen = personaBranchIds(request.persona()))
        std::erase_if(branches, [&](const QString &id) {
            return std::find(seen->begin(), seen->end(), id) == seen->end();
        });
    return branches;
}

using InvBuild = json::array (*)(MockDb &, const std::vector<QString> &, InvBound, InvBound);

// A report's branch form over the branch in the path (every branch seen for the all-branches
// id) and its organisation form over every branch of the organisation, both over the period.
void serveInventoryReport(MockServer &server, const char *branchOperation, const char *orgOperation,
                          InvBuild build, MockRole role = MockRole::Owner)
{
    // The builder is held by value and each handler below copies this lambda in turn, so the
    // handlers do not depend on this function's locals once it has returned.
    const auto answer
        = [build](const MockRequest &request, MockDb &db, const std::vector<QString> &branches) {
              const auto [from, to] = requestedPeriod(request);
              return MockResponse::ok(build(db, branches, from, to));
          };
    server.onOperation(
        branchOperation,
        [answer](const MockRequest &request) {
            request.requireCap("inventory.read");
            MockDb &db = request.db();
            home::seedHomeTables(db);
            return answer(
                request, db,
                home::reportBranches(request, db, request.param(QStringLiteral("branch_id"))));
        },
        role);
    // The organisation form takes orgBranchIds as it stands, without the persona's branch list:
    // someone running a single branch gets the whole organisation's figures here, unlike in the
    // purchasing reports.
    server.onOperation(
        orgOperation,
        [answer](const MockRequest &request) {
            request.requireCap("inventory.read");
            MockDb &db = request.db();
            home::seedHomeTables(db);
            return answer(request, db, orgBranchIds(request, db));
        },
        role);
}

} // namespace

// Adds up days and orders per supplier and over all orders in one pass. The overall mean weighs
// each order alike, not each supplier: orders of 2 and 4 days from one supplier and one of 9 days
// from another give averages of 3 and 9, and an overall 15 / 3 = 5 rather than 6.
json::object inventoryPoLeadTime(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                 InvBound to)
{
    // The id is empty for an order without a supplier id: an optional text here trips GCC's
    // uninitialised-use warning inside the sort.
    struct Supplier
    {
        QString id;
        QString name;
        double days = 0;
        qint64 orders = 0;
    };
    std::vector<Supplier> suppliers;
    std::map<QString, std::size_t> byKey;
    double allDays = 0;
    qint64 all = 0;
    for (const ReportReceivedOrder &order : reportReceivedOrders(db, branches, from, to)) {
        // Whole seconds, as a fraction of days.
        const double days = double((order.receivedAt - order.createdAt) / 1000) / 86400.0;
        // Without an id the supplier is grouped by name; the `~` in front keeps that name apart
        // from an id spelled the same.
        const QString key
            = order.supplierId.isEmpty() ? u'~' + order.supplierName : order.supplierId;
        // The map holds positions, not pointers, since the vector may move its elements as it
        // grows. The size passed in is the position the new supplier gets from the push_back
        // below, so the two steps must stay together.
        auto [found, added] = byKey.try_emplace(key, suppliers.size());
        if (added)
            suppliers.push_back({order.supplierId,
                                 reportSupplierName(db, order.supplierId, order.supplierName), 0,
                                 0});
        Supplier &supplier = suppliers[found->second];
        supplier.days += days;
        ++supplier.orders;
        allDays += days;
        ++all;
    }
    // A supplier is added only along with an order, so `orders` is at least 1 in these divisions.
    // Equal averages keep the order in which the suppliers first appeared.
    std::stable_sort(suppliers.begin(), suppliers.end(), [](const Supplier &a, const Supplier &b) {
        return a.days / double(a.orders) > b.days / double(b.orders);
    });
    json::array rows;
    for (const Supplier &supplier : suppliers) {
        json::object row;
        row["avg_lead_time_days"] = supplier.days / double(supplier.orders);
        row["orders_received"] = supplier.orders;
        if (!supplier.id.isEmpty())
            row["supplier_id"] = jsonString(supplier.id);
        row["supplier_name"] = jsonString(supplier.name);
        rows.push_back(std::move(row));
    }
    // `from` and `to` repeat the bounds given and are absent for an open end. With no order
    // received the mean is 0 and `by_supplier` is an empty array.
    json::object answer;
    answer["by_supplier"] = std::move(rows);
    if (from)
        answer["from"] = jsonString(isoMillis(*from));
    answer["overall_avg_days"] = all > 0 ? allDays / double(all) : 0.0;
    if (to)
        answer["to"] = jsonString(isoMillis(*to));
    return answer;
}

// Works on delivery lines, not on orders: lines of 300 and 200 and a return line of -50, all on
// one order, give a `total_spend` of 450 and an `orders` of 1.
json::array inventorySupplierSpend(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                   InvBound to)
{
    struct Spend
    {
        QString id;
        QString name;
        qint64 total = 0;
        // Several lines may carry the same order id; the set counts it once.
        std::set<QString> orders;
    };
    std::vector<Spend> spends;
    std::map<QString, std::size_t> byKey;
    for (const ReportDelivery &delivery : reportDeliveries(db, branches, from, to)) {
        const QString key
            = delivery.supplierId.isEmpty() ? u'~' + delivery.supplierName : delivery.supplierId;
        auto [found, added] = byKey.try_emplace(key, spends.size());
        if (added)
            spends.push_back({delivery.supplierId,
                              reportSupplierName(db, delivery.supplierId, delivery.supplierName),
                              0,
                              {}});
        Spend &spend = spends[found->second];
        spend.total += delivery.lineCost;
        spend.orders.insert(delivery.orderId);
    }
    // A supplier whose returns outweigh its deliveries has a negative sum and sinks to the end.
    std::stable_sort(spends.begin(), spends.end(),
                     [](const Spend &a, const Spend &b) { return a.total > b.total; });
    json::array rows;
    for (const Spend &spend : spends) {
        json::object row;
        row["orders"] = qint64(spend.orders.size());
        if (!spend.id.isEmpty())
            row["supplier_id"] = jsonString(spend.id);
        row["supplier_name"] = jsonString(spend.name);
        row["total_spend"] = spend.total;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Compares the latest cost with the one just before the current streak of rises. For costs of 100,
// 90, 95, 99 and 104 the streak is 3, the base sits at index 5 - 1 - 3 = 1, which is 90, and the
// current cost is 104.
json::array inventoryMaterialCostTrend(MockDb &db, const std::vector<QString> &branches,
                                       InvBound from, InvBound to)
{
    std::vector<std::pair<double, json::object>> kept;
    for (const ReportPriceRun &run : reportPriceRuns(db, branches, from, to)) {
        // A streak of n rises spans n + 1 costs, so a run that gets past this test has at least
        // four, and both back() and the base index below stay inside it.
        const int streak = reportRises(run.costs);
        if (streak < 3)
            continue;
        const qint64 current = run.costs.back();
        const qint64 base = run.costs[run.costs.size() - 1 - std::size_t(streak)];
        // The same rounded figure is shown and sorted by, so rows that read as equal keep the
        // order their runs came in.
        const double rise = reportRound(reportRisePct(run.costs));
        json::object row;
        row["base_cost"] = base;
        row["current_cost"] = current;
        if (!run.supplierId.isEmpty())
            row["current_supplier_id"] = jsonString(run.supplierId);
        row["current_supplier_name"] = jsonString(run.supplierName);
        row["ingredient_name"] = jsonString(run.name);
        row["org_ingredient_id"] = jsonString(run.ingredientId);
        row["pct_increase"] = rise;
        row["streak_length"] = streak;
        kept.emplace_back(rise, std::move(row));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    json::array rows;
    for (auto &[rise, row] : kept)
        rows.push_back(std::move(row));
    return rows;
}

// The handlers run later, once per request, so they capture builder pointers by value and take the
// database from the request.
void registerInventoryReportsMocks(MockServer &server)
{
    serveInventoryReport(server, "branch_consumption", "org_consumption", inventoryConsumption);
    serveInventoryReport(server, "branch_shrinkage", "org_shrinkage", inventoryShrinkageReport);
    // The inventory demo owns the waste log and the stock levels: it answers a branch's waste and
    // both low-stock reads; the organisation's waste stands here, over the same log.
    serveInventoryReport(server, "branch_waste_report", "org_waste_report", inventoryWasteReport,
                         MockRole::Fallback);
    server.onOperation("branch_po_lead_time", [](const MockRequest &request) {
        const QString branch = request.param(QStringLiteral("branch_id"));
        request.requireCap("purchasing.orders.read", branch == home::kAllBranches
                                                         ? std::nullopt
                                                         : std::optional<QString>(branch));
        MockDb &db = request.db();
        home::seedHomeTables(db);
        const auto branches = home::reportBranches(request, db, branch);
        const auto [from, to] = requestedPeriod(request);
        return MockResponse::ok(inventoryPoLeadTime(db, branches, from, to));
    });
    // Supplier spend and the cost trend read the purchase orders received.
    using InvPurchasing
        = json::array (*)(MockDb &, const std::vector<QString> &, InvBound, InvBound);
    // Lead time is not in this table because its builder returns an object where these return
    // arrays; its two handlers are written out on their own.
    const std::pair<const char *, InvPurchasing> purchasing[]
        = {{"supplier_spend", inventorySupplierSpend},
           {"material_cost_trend", inventoryMaterialCostTrend}};
    // An operation's name is the prefix plus the entry's name, such as `branch_supplier_spend` and
    // `org_material_cost_trend`, so renaming an entry renames both of its operations.
    for (const auto &[name, build] : purchasing) {
        server.onOperation(std::string("branch_") + name, [build](const MockRequest &request) {
            const QString branch = request.param(QStringLiteral("branch_id"));
            // The all-branches id is every branch the persona runs, not a branch to be assigned.
            request.requireCap("purchasing.orders.read", branch == home::kAllBranches
                                                             ? std::nullopt
                                                             : std::optional<QString>(branch));
            MockDb &db = request.db();
            home::seedHomeTables(db);
            const auto branches = home::reportBranches(request, db, branch);
            const auto [from, to] = requestedPeriod(request);
            return MockResponse::ok(build(db, branches, from, to));
        });
        server.onOperation(std::string("org_") + name, [build](const MockRequest &request) {
            request.requireCap("purchasing.orders.read");
            request.requireSameOrg(request.param(QStringLiteral("org_id")));
            const auto branches = orgBranchesSeen(request);
            const auto [from, to] = requestedPeriod(request);
            return MockResponse::ok(build(request.db(), branches, from, to));
        });
    }
    // The check that the organisation is the persona's own happens inside orgBranchesSeen, so
    // replacing that call means bringing the check along.
    server.onOperation("org_po_lead_time", [](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        const auto branches = orgBranchesSeen(request);
        const auto [from, to] = requestedPeriod(request);
        return MockResponse::ok(inventoryPoLeadTime(request.db(), branches, from, to));
    });
}

} // namespace velto::mock::reports
