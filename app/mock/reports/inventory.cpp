#include "mock/reports/inventory.h"

#include "mock/reports/report_stock.h"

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
std::pair<InvBound, InvBound> invPeriod(const MockRequest &request)
{
    const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from"));
    const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to"));
    if (from && to && *from > *to)
        request.badRequest(QStringLiteral("`from` is after `to`"));
    return {from ? InvBound(from->toMSecsSinceEpoch()) : std::nullopt,
            to ? InvBound(to->toMSecsSinceEpoch()) : std::nullopt};
}

// Every live branch of the organisation in the path, whichever the persona runs; another
// organisation's persona is refused.
std::vector<QString> invOrgBranches(const MockRequest &request, MockDb &db)
{
    const QString org = request.param(QStringLiteral("org_id"));
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != org)
        request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
    std::vector<QString> out;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (textAt(*row, "org_id") == org && mockUnset(*row, "deleted_at"))
            out.push_back(textAt(*row, "id"));
    }
    return out;
}

// The organisation's branches that the persona runs (all of them for a persona without a branch
// list); a manager's purchasing figures are of their own branches.
std::vector<QString> invOrgBranchesSeen(const MockRequest &request)
{
    MockDb &db = request.db();
    home::seedHomeTables(db);
    std::vector<QString> branches = invOrgBranches(request, db);
    if (const auto seen = personaBranchIds(request.persona()))
        std::erase_if(branches, [&](const QString &id) {
            return std::find(seen->begin(), seen->end(), id) == seen->end();
        });
    return branches;
}

using InvBuild = json::value (*)(MockDb &, const std::vector<QString> &, InvBound, InvBound);

// A report's branch form over the branch in the path (every branch seen for the all-branches
// id) and its organisation form over every branch of the organisation; a dated one reads the
// period.
void invRead(MockServer &server, const char *branchOperation, const char *orgOperation,
             InvBuild build, MockRole role = MockRole::Owner, bool dated = true)
{
    const auto answer = [build, dated](const MockRequest &request, MockDb &db,
                                       const std::vector<QString> &branches) {
        const auto [from, to] = dated ? invPeriod(request) : std::pair<InvBound, InvBound>{};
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
    server.onOperation(
        orgOperation,
        [answer](const MockRequest &request) {
            request.requireCap("inventory.read");
            MockDb &db = request.db();
            home::seedHomeTables(db);
            return answer(request, db, invOrgBranches(request, db));
        },
        role);
}

// One purchase order as received: its lines' branch and supplier, created with its earliest line
// ordered and received with its latest line in.
struct InvReceivedOrder
{
    QString id;
    QString branchId;
    std::string_view supplierKey;
    qint64 createdAt = 0;
    qint64 receivedAt = 0;
};

std::vector<InvReceivedOrder> invBuildReceivedOrders()
{
    std::vector<InvReceivedOrder> orders;
    std::map<QString, std::size_t> byId;
    for (const ReportDelivery &line : reportDeliveries()) {
        auto [found, added] = byId.try_emplace(line.poId, orders.size());
        if (added) {
            orders.push_back(
                {line.poId, line.branchId, line.supplierKey, line.orderedAt, line.receivedAt});
            continue;
        }
        InvReceivedOrder &order = orders[found->second];
        order.createdAt = std::min(order.createdAt, line.orderedAt);
        order.receivedAt = std::max(order.receivedAt, line.receivedAt);
    }
    return orders;
}

const std::vector<InvReceivedOrder> &invReceivedOrders()
{
    static const std::vector<InvReceivedOrder> orders = invBuildReceivedOrders();
    return orders;
}

// The deliveries to the listed branches received in the period, earliest first.
template<typename Visit>
void invDeliveriesIn(std::span<const ReportDelivery> deliveries,
                     const std::vector<QString> &branches, InvBound from, InvBound to,
                     Visit &&visit)
{
    for (const ReportDelivery &line : deliveries) {
        if (reportListed(branches, line.branchId) && reportWithin(line.receivedAt, from, to))
            visit(line);
    }
}

} // namespace

json::object inventoryPoLeadTime(const std::vector<QString> &branches, InvBound from, InvBound to)
{
    struct Supplier
    {
        std::string_view key;
        double days = 0;
        qint64 orders = 0;
    };
    std::vector<Supplier> suppliers;
    std::map<std::string_view, std::size_t> byKey;
    double allDays = 0;
    qint64 all = 0;
    for (const InvReceivedOrder &order : invReceivedOrders()) {
        if (!reportListed(branches, order.branchId) || !reportWithin(order.receivedAt, from, to))
            continue;
        // Whole seconds, as a fraction of days.
        const double days = double((order.receivedAt - order.createdAt) / 1000) / 86400.0;
        auto [found, added] = byKey.try_emplace(order.supplierKey, suppliers.size());
        if (added)
            suppliers.push_back({order.supplierKey});
        Supplier &supplier = suppliers[found->second];
        supplier.days += days;
        ++supplier.orders;
        allDays += days;
        ++all;
    }
    std::stable_sort(suppliers.begin(), suppliers.end(), [](const Supplier &a, const Supplier &b) {
        return a.days / double(a.orders) > b.days / double(b.orders);
    });
    json::array rows;
    for (const Supplier &supplier : suppliers) {
        const ReportSupplier &seeded = reportSupplier(supplier.key);
        json::object row;
        row["avg_lead_time_days"] = supplier.days / double(supplier.orders);
        row["orders_received"] = supplier.orders;
        row["supplier_id"] = jsonString(seeded.id());
        row["supplier_name"] = jsonString(seedText(seeded.name));
        rows.push_back(std::move(row));
    }
    json::object answer;
    answer["by_supplier"] = std::move(rows);
    if (from)
        answer["from"] = jsonString(isoMillis(*from));
    answer["overall_avg_days"] = all > 0 ? allDays / double(all) : 0.0;
    if (to)
        answer["to"] = jsonString(isoMillis(*to));
    return answer;
}

json::array inventoryLowStock(MockDb &db, const std::vector<QString> &branches)
{
    MockTable &names = db.table(QStringLiteral("branches"));
    std::vector<json::object> rows;
    for (const QString &branch : branches) {
        const MockRow found = names.find(branch);
        const QString branchName = found ? textAt(*found, "name") : QString();
        const double scale = reportBranchScale(branch);
        for (const ReportIngredient &ingredient : reportIngredients()) {
            const double parMin = reportRound(scale * ingredient.reorderLevel);
            const double onHand = reportOnHand(branch, ingredient.key);
            if (parMin <= 0 || onHand > parMin)
                continue;
            const double parMax = reportRound(ingredient.reorderLevel * 3.0 * scale);
            const ReportSupplier &supplier = reportSupplier(ingredient.supplierKey);
            json::object row;
            row["branch_id"] = jsonString(branch);
            row["branch_name"] = jsonString(branchName);
            row["ingredient_name"] = jsonString(seedText(ingredient.name));
            row["on_hand"] = onHand;
            row["org_ingredient_id"] = jsonString(ingredient.id());
            row["par_max"] = parMax;
            row["par_min"] = parMin;
            row["suggested_qty"] = reportRound(std::max(0.0, parMax - onHand));
            row["supplier_id"] = jsonString(supplier.id());
            row["supplier_name"] = jsonString(seedText(supplier.name));
            row["unit"] = jsonString(seedText(ingredient.unit));
            rows.push_back(std::move(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        const QString aBranch = textAt(a, "branch_name"), bBranch = textAt(b, "branch_name");
        if (aBranch != bBranch)
            return aBranch < bBranch;
        return textAt(a, "ingredient_name") < textAt(b, "ingredient_name");
    });
    return json::array(rows.begin(), rows.end());
}

json::array inventorySupplierSpend(const std::vector<QString> &branches, InvBound from, InvBound to)
{
    struct Spend
    {
        std::string_view key;
        qint64 total = 0;
        std::set<QString> orders;
    };
    std::vector<Spend> spends;
    std::map<std::string_view, std::size_t> byKey;
    invDeliveriesIn(reportDeliveries(), branches, from, to, [&](const ReportDelivery &line) {
        auto [found, added] = byKey.try_emplace(line.supplierKey, spends.size());
        if (added)
            spends.push_back({line.supplierKey, 0, {}});
        Spend &spend = spends[found->second];
        spend.total += qint64(std::llround(line.quantity * double(line.unitCost)));
        spend.orders.insert(line.poId);
    });
    std::stable_sort(spends.begin(), spends.end(),
                     [](const Spend &a, const Spend &b) { return a.total > b.total; });
    json::array rows;
    for (const Spend &spend : spends) {
        const ReportSupplier &supplier = reportSupplier(spend.key);
        json::object row;
        row["orders"] = qint64(spend.orders.size());
        row["supplier_id"] = jsonString(supplier.id());
        row["supplier_name"] = jsonString(seedText(supplier.name));
        row["total_spend"] = spend.total;
        rows.push_back(std::move(row));
    }
    return rows;
}

json::array inventoryMaterialCostTrend(const std::vector<QString> &branches, InvBound from,
                                       InvBound to)
{
    return materialCostTrendOf(reportDeliveries(), branches, from, to);
}

json::array materialCostTrendOf(std::span<const ReportDelivery> deliveries,
                                const std::vector<QString> &branches, InvBound from, InvBound to)
{
    std::vector<std::pair<double, json::object>> kept;
    for (const ReportIngredient &ingredient : reportIngredients()) {
        std::vector<qint64> costs;
        qint64 lastAt = 0;
        invDeliveriesIn(deliveries, branches, from, to, [&](const ReportDelivery &line) {
            // Whole hours since the last cost taken: 48 h 59 min is still the same cycle.
            if (line.ingredientKey != ingredient.key
                || (!costs.empty() && (line.receivedAt - lastAt) / kStockHourMs <= 48))
                return;
            costs.push_back(line.unitCost);
            lastAt = line.receivedAt;
        });
        int streak = 0;
        for (std::size_t i = costs.size(); i >= 2 && costs[i - 1] > costs[i - 2]; --i)
            ++streak;
        if (streak < 3)
            continue;
        const qint64 current = costs.back();
        const qint64 base = costs[costs.size() - 1 - std::size_t(streak)];
        const double rise = reportRound(double(current - base) / double(base) * 100.0);
        const ReportSupplier &supplier = reportSupplier(ingredient.supplierKey);
        json::object row;
        row["base_cost"] = base;
        if (ingredient.alternative && ingredient.alternative->unitCost < current) {
            const ReportSupplier &cheaper = reportSupplier(ingredient.alternative->supplierKey);
            row["cheaper_cost"] = ingredient.alternative->unitCost;
            row["cheaper_supplier_id"] = jsonString(cheaper.id());
            row["cheaper_supplier_name"] = jsonString(seedText(cheaper.name));
        }
        row["current_cost"] = current;
        row["current_supplier_id"] = jsonString(supplier.id());
        row["current_supplier_name"] = jsonString(seedText(supplier.name));
        row["ingredient_name"] = jsonString(seedText(ingredient.name));
        row["org_ingredient_id"] = jsonString(ingredient.id());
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

void registerInventoryReportsMocks(MockServer &server)
{
    invRead(server, "branch_consumption", "org_consumption",
            [](MockDb &, const std::vector<QString> &branches, InvBound from, InvBound to) {
                return json::value(inventoryConsumption(branches, from, to));
            });
    invRead(server, "branch_shrinkage", "org_shrinkage",
            [](MockDb &, const std::vector<QString> &branches, InvBound from, InvBound to) {
                return json::value(inventoryShrinkageReport(branches, from, to));
            });
    // The inventory demo owns the waste log and the stock levels and answers those routes where
    // it does; these stand in for the rest.
    invRead(
        server, "branch_waste_report", "org_waste_report",
        [](MockDb &, const std::vector<QString> &branches, InvBound from, InvBound to) {
            return json::value(inventoryWasteReport(branches, from, to));
        },
        MockRole::Fallback);
    invRead(
        server, "branch_low_stock", "org_low_stock",
        [](MockDb &db, const std::vector<QString> &branches, InvBound, InvBound) {
            return json::value(inventoryLowStock(db, branches));
        },
        MockRole::Fallback, false);
    server.onOperation("branch_po_lead_time", [](const MockRequest &request) {
        const QString branch = request.param(QStringLiteral("branch_id"));
        request.requireCap("purchasing.orders.read", branch == home::kAllBranches
                                                         ? std::nullopt
                                                         : std::optional<QString>(branch));
        MockDb &db = request.db();
        home::seedHomeTables(db);
        const auto branches = home::reportBranches(request, db, branch);
        const auto [from, to] = invPeriod(request);
        return MockResponse::ok(inventoryPoLeadTime(branches, from, to));
    });
    // Supplier spend and the cost trend read the seeded deliveries.
    using InvPurchasing = json::array (*)(const std::vector<QString> &, InvBound, InvBound);
    const std::pair<const char *, InvPurchasing> purchasing[]
        = {{"supplier_spend", inventorySupplierSpend},
           {"material_cost_trend", inventoryMaterialCostTrend}};
    for (const auto &[name, build] : purchasing) {
        server.onOperation(std::string("branch_") + name, [build](const MockRequest &request) {
            const QString branch = request.param(QStringLiteral("branch_id"));
            request.requireCap("purchasing.orders.read");
            request.requireBranch(branch);
            MockDb &db = request.db();
            home::seedHomeTables(db);
            const auto branches = home::reportBranches(request, db, branch);
            const auto [from, to] = invPeriod(request);
            return MockResponse::ok(build(branches, from, to));
        });
        server.onOperation(std::string("org_") + name, [build](const MockRequest &request) {
            request.requireCap("purchasing.orders.read");
            request.requireSameOrg(request.param(QStringLiteral("org_id")));
            const auto branches = invOrgBranchesSeen(request);
            const auto [from, to] = invPeriod(request);
            return MockResponse::ok(build(branches, from, to));
        });
    }
    server.onOperation("org_po_lead_time", [](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        const auto branches = invOrgBranchesSeen(request);
        const auto [from, to] = invPeriod(request);
        return MockResponse::ok(inventoryPoLeadTime(branches, from, to));
    });
}

} // namespace velto::mock::reports
