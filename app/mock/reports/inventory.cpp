#include "mock/reports/inventory.h"

#include "mock/home/handlers.h"
#include "mock/home/lines.h"
#include "mock/home/sales.h"
#include "mock/inventory/waste.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/recipe_seed.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/deductions.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::textAt;

namespace {

std::optional<double> invNumber(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

double invRound2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

bool invWithin(const std::optional<qint64> &at, InvBound from, InvBound to)
{
    return at && (!from || *at >= *from) && (!to || *at <= *to);
}

bool invListed(const std::vector<QString> &branches, const QString &id)
{
    return std::find(branches.begin(), branches.end(), id) != branches.end();
}

// One ingredient's use at quantity one of a sold line's item and size.
struct InvUse
{
    QString id;
    QString name;
    QString unit;
    double quantity = 0;
    std::optional<double> cost;
};

InvUse invUseOf(const seed::RecipeIngredient &ingredient, double quantity)
{
    return {MenuSeedIds::ingredient(seedText(ingredient.key)), seedText(ingredient.name),
            seedText(ingredient.unit), quantity,
            ingredient.cost ? std::optional<double>(quantity * *ingredient.cost) : std::nullopt};
}

// The option an add-on names, and whether it swaps the recipe's own ingredient of its kind (a
// milk) rather than adding one (an extra), as the till's stock used reads it.
const seed::OptionIngredient *invOptionOf(const QString &addonItemId, bool &swaps)
{
    for (const seed::OptionIngredient &entry : seed::optionIngredients()) {
        if (MockSeed::addonItemId(seedText(entry.group), seedText(entry.option)) != addonItemId)
            continue;
        for (const seed::SeedGroup *group : {&seed::milkGroup(), &seed::extrasGroup()}) {
            if (group->key == entry.group)
                swaps = group->effect == "swaps";
        }
        return &entry;
    }
    return nullptr;
}

// What one unit of a sold line used: its size's recipe as the orders' deductions give it, a
// chosen milk in place of the recipe's and each extra's own ingredient.
class InvRecipes
{
public:
    const std::vector<InvUse> &of(const home::HomeLine &line)
    {
        QString key = line.menuItemId + u'|' + line.sizeKey;
        for (const home::HomeAddon &addon : line.addons)
            key += u'|' + (addon.name ? addon.name->id : QString());
        auto found = m_cache.find(key);
        if (found != m_cache.end())
            return *found;
        std::vector<InvUse> uses = recipeOf(line);
        for (const home::HomeAddon &addon : line.addons) {
            bool swaps = false;
            const seed::OptionIngredient *option
                = addon.name ? invOptionOf(addon.name->id, swaps) : nullptr;
            const seed::RecipeIngredient *chosen
                = option ? seed::ingredientByKey(option->ingredient) : nullptr;
            if (!chosen)
                continue;
            if (!swaps) {
                uses.push_back(invUseOf(*chosen, option->quantity));
                continue;
            }
            for (InvUse &use : uses) {
                const seed::RecipeIngredient *own = nullptr;
                for (const seed::RecipeIngredient &candidate : seed::ingredients()) {
                    if (MenuSeedIds::ingredient(seedText(candidate.key)) == use.id)
                        own = &candidate;
                }
                if (own && own->category == chosen->category) {
                    use = invUseOf(*chosen, use.quantity);
                    break;
                }
            }
        }
        return *m_cache.insert(key, std::move(uses));
    }

private:
    static std::vector<InvUse> recipeOf(const home::HomeLine &line)
    {
        json::object sold;
        sold["menu_item_id"] = jsonString(line.menuItemId);
        if (line.sizeKey != u"one_size")
            sold["size_label"] = jsonString(line.sizeKey);
        sold["quantity"] = 1;
        std::vector<InvUse> uses;
        const json::object costed = selling::withDeductions(sold);
        if (const json::value *list = costed.if_contains("deductions_snapshot");
            list && list->is_array()) {
            for (const json::value &value : list->get_array()) {
                if (!value.is_object())
                    continue;
                const json::object &d = value.get_object();
                uses.push_back({textAt(d, "org_ingredient_id"), textAt(d, "ingredient_name"),
                                textAt(d, "unit"), invNumber(d, "quantity").value_or(0),
                                invNumber(d, "cost")});
            }
        }
        return uses;
    }

    QHash<QString, std::vector<InvUse>> m_cache;
};

json::array invSortedByQuantity(std::vector<json::object> rows, const char *quantity)
{
    std::stable_sort(rows.begin(), rows.end(), [quantity](const auto &a, const auto &b) {
        return a.at(quantity).as_double() > b.at(quantity).as_double();
    });
    json::array out;
    out.reserve(rows.size());
    for (json::object &row : rows)
        out.push_back(std::move(row));
    return out;
}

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

using InvBuild = json::value (*)(MockDb &, const std::vector<QString> &, InvBound, InvBound);

void invRead(MockServer &server, const char *branchOperation, const char *orgOperation,
             InvBuild build, MockRole role = MockRole::Owner)
{
    server.onOperation(
        branchOperation,
        [build](const MockRequest &request) {
            request.requireCap("inventory.read");
            MockDb &db = request.db();
            home::seedHomeTables(db);
            const auto branches
                = home::reportBranches(request, db, request.param(QStringLiteral("branch_id")));
            const auto [from, to] = invPeriod(request);
            return MockResponse::ok(build(db, branches, from, to));
        },
        role);
    server.onOperation(
        orgOperation,
        [build](const MockRequest &request) {
            request.requireCap("inventory.read");
            MockDb &db = request.db();
            home::seedHomeTables(db);
            const auto branches = invOrgBranches(request, db);
            const auto [from, to] = invPeriod(request);
            return MockResponse::ok(build(db, branches, from, to));
        },
        role);
}

} // namespace

json::array inventoryConsumption(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                 InvBound to)
{
    struct Sum
    {
        InvUse use;
        double quantity = 0;
        std::optional<double> value = 0.0;
    };
    std::vector<Sum> sums;
    std::map<QString, std::size_t> byId;
    InvRecipes recipes;
    const home::OrderLines lines(db);
    for (const MockHeldRow &held : home::ordersIn(db, branches, from, to)) {
        QString orderId;
        bool counted = false;
        held.read([&](const json::object &order) {
            counted = home::isCounted(order);
            orderId = textAt(order, "id");
        });
        if (!counted)
            continue;
        lines.visit(orderId, [&](const home::HomeLine &line) {
            for (const InvUse &use : recipes.of(line)) {
                auto [found, added] = byId.try_emplace(use.id, sums.size());
                if (added)
                    sums.push_back({use});
                Sum &sum = sums[found->second];
                const double times = double(line.quantity);
                sum.quantity += use.quantity * times;
                if (sum.value && use.cost)
                    *sum.value += *use.cost * times;
                else
                    sum.value.reset();
            }
        });
    }
    std::vector<json::object> rows;
    for (const Sum &sum : sums) {
        const double quantity = invRound2(sum.quantity);
        if (quantity <= 0)
            continue;
        json::object row;
        row["consumed_qty"] = quantity;
        if (sum.value)
            row["consumed_value"] = std::int64_t(std::llround(*sum.value));
        row["ingredient_name"] = jsonString(sum.use.name);
        row["org_ingredient_id"] = jsonString(sum.use.id);
        row["unit"] = jsonString(sum.use.unit);
        rows.push_back(std::move(row));
    }
    return invSortedByQuantity(std::move(rows), "consumed_qty");
}

json::array inventoryShrinkage(MockDb &db, const std::vector<QString> &branches, InvBound from,
                               InvBound to)
{
    QSet<QString> counts;
    db.table(QStringLiteral("stocktakes")).each([&](const json::object &count) {
        if (textAt(count, "status") != u"finalized"
            || !invListed(branches, textAt(count, "branch_id"))
            || !invWithin(parseIsoMillis(textAt(count, "finalized_at")), from, to))
            return;
        counts.insert(textAt(count, "id"));
    });
    struct Group
    {
        json::object row;
        double quantity = 0;
        std::optional<double> value = 0.0;
    };
    std::vector<Group> groups;
    std::map<QString, std::size_t> byKey;
    db.table(QStringLiteral("stocktake_items")).each([&](const json::object &item) {
        const std::optional<double> variance = invNumber(item, "variance");
        if (!variance || *variance >= 0 || !counts.contains(textAt(item, "stocktake_id")))
            return;
        QString reason = textAt(item, "variance_reason");
        if (reason.isEmpty())
            reason = QStringLiteral("unexplained");
        const QString ingredient = textAt(item, "org_ingredient_id");
        auto [found, added] = byKey.try_emplace(reason + u'|' + ingredient, groups.size());
        if (added) {
            Group group;
            group.row["ingredient_name"] = jsonString(textAt(item, "ingredient_name"));
            group.row["org_ingredient_id"] = jsonString(ingredient);
            group.row["reason"] = jsonString(reason);
            group.row["unit"] = jsonString(textAt(item, "unit"));
            groups.push_back(std::move(group));
        }
        Group &group = groups[found->second];
        const double lost = -*variance;
        group.quantity += lost;
        const std::optional<double> cost = invNumber(item, "unit_cost");
        if (group.value && cost)
            *group.value += lost * *cost;
        else
            group.value.reset();
    });
    std::vector<json::object> rows;
    for (Group &group : groups) {
        group.row["shrinkage_qty"] = invRound2(group.quantity);
        if (group.value)
            group.row["shrinkage_value"] = std::int64_t(std::llround(*group.value));
        rows.push_back(std::move(group.row));
    }
    return invSortedByQuantity(std::move(rows), "shrinkage_qty");
}

json::object inventoryLeadTime(MockDb &db, const std::vector<QString> &branches, InvBound from,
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
    MockTable &names = db.table(QStringLiteral("suppliers"));
    double allDays = 0;
    qint64 all = 0;
    db.table(QStringLiteral("purchase_orders")).each([&](const json::object &order) {
        const std::optional<qint64> created = parseIsoMillis(textAt(order, "created_at"));
        const std::optional<qint64> received = parseIsoMillis(textAt(order, "received_at"));
        if (textAt(order, "status") != u"received" || !created
            || !invListed(branches, textAt(order, "branch_id")) || !invWithin(received, from, to))
            return;
        // Whole seconds, as a fraction of days.
        const double days = double((*received - *created) / 1000) / 86400.0;
        const std::optional<QString> id = selling::optTextAt(order, "supplier_id");
        const QString name = textAt(order, "supplier_name");
        auto [found, added] = byKey.try_emplace(id.value_or(u'~' + name), suppliers.size());
        if (added) {
            const MockRow row = id ? names.find(*id) : MockRow();
            suppliers.push_back({id.value_or(QString()), row ? textAt(*row, "name") : name});
        }
        Supplier &supplier = suppliers[found->second];
        supplier.days += days;
        ++supplier.orders;
        allDays += days;
        ++all;
    });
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
    json::object answer;
    answer["by_supplier"] = std::move(rows);
    if (from)
        answer["from"] = jsonString(isoMillis(*from));
    answer["overall_avg_days"] = all > 0 ? allDays / double(all) : 0.0;
    if (to)
        answer["to"] = jsonString(isoMillis(*to));
    return answer;
}

namespace {

// One delivered line of a goods receipt on a listed branch, in the period.
struct InvDelivery
{
    qint64 receivedAt = 0;
    QString orderId;
    QString supplierId;
    QString supplierName;
    QString ingredientId;
    QString ingredientName;
    double quantity = 0;
    qint64 lineCost = 0;
    // The cost per purchase unit the order line priced it at; the receipt's own when unknown.
    std::optional<qint64> unitCost;
};

std::vector<InvDelivery> invDeliveries(MockDb &db, const std::vector<QString> &branches,
                                       InvBound from, InvBound to)
{
    std::map<QString, qint64> orderedCost;
    db.table(QStringLiteral("purchase_order_lines")).each([&](const json::object &line) {
        if (const std::optional<double> cost = invNumber(line, "unit_cost"))
            orderedCost[textAt(line, "id")] = qint64(std::llround(*cost));
    });
    std::vector<InvDelivery> out;
    db.table(QStringLiteral("goods_receipts")).each([&](const json::object &receipt) {
        const std::optional<qint64> at = parseIsoMillis(textAt(receipt, "received_at"));
        if (!invListed(branches, textAt(receipt, "branch_id")) || !invWithin(at, from, to))
            return;
        const json::value *lines = receipt.if_contains("lines");
        if (!lines || !lines->is_array())
            return;
        for (const json::value &value : lines->get_array()) {
            if (!value.is_object())
                continue;
            const json::object &line = value.get_object();
            InvDelivery delivery;
            delivery.receivedAt = *at;
            delivery.orderId = textAt(receipt, "purchase_order_id");
            delivery.supplierId = textAt(receipt, "supplier_id");
            delivery.supplierName = textAt(receipt, "supplier_name");
            delivery.ingredientId = textAt(line, "org_ingredient_id");
            delivery.ingredientName = textAt(line, "ingredient_name");
            delivery.quantity = invNumber(line, "quantity").value_or(0);
            delivery.lineCost = qint64(std::llround(invNumber(line, "line_cost").value_or(0)));
            const auto ordered = orderedCost.find(textAt(line, "purchase_order_line_id"));
            if (ordered != orderedCost.end())
                delivery.unitCost = ordered->second;
            else if (const std::optional<double> own = invNumber(line, "unit_cost"))
                delivery.unitCost = qint64(std::llround(*own));
            out.push_back(std::move(delivery));
        }
    });
    std::stable_sort(out.begin(), out.end(), [](const InvDelivery &a, const InvDelivery &b) {
        return a.receivedAt < b.receivedAt;
    });
    return out;
}

QString invSupplierName(MockDb &db, const QString &id, const QString &fallback)
{
    const MockRow row = id.isEmpty() ? MockRow() : db.table(QStringLiteral("suppliers")).find(id);
    const QString name = row ? textAt(*row, "name") : QString();
    return name.isEmpty() ? fallback : name;
}

} // namespace

json::array inventorySupplierSpend(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                   InvBound to)
{
    struct Spend
    {
        QString id;
        QString name;
        qint64 total = 0;
        std::set<QString> orders;
    };
    std::vector<Spend> spends;
    std::map<QString, std::size_t> byKey;
    for (const InvDelivery &delivery : invDeliveries(db, branches, from, to)) {
        const QString key
            = delivery.supplierId.isEmpty() ? u'~' + delivery.supplierName : delivery.supplierId;
        auto [found, added] = byKey.try_emplace(key, spends.size());
        if (added) {
            Spend made;
            made.id = delivery.supplierId;
            made.name = invSupplierName(db, delivery.supplierId, delivery.supplierName);
            spends.push_back(std::move(made));
        }
        Spend &spend = spends[found->second];
        spend.total += delivery.lineCost;
        spend.orders.insert(delivery.orderId);
    }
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

json::array inventoryMaterialCostTrend(MockDb &db, const std::vector<QString> &branches,
                                       InvBound from, InvBound to)
{
    struct Series
    {
        QString name;
        QString supplierId;
        QString supplierName;
        std::vector<qint64> costs;
        qint64 lastAt = 0;
    };
    std::vector<std::pair<QString, Series>> series;
    std::map<QString, std::size_t> byIngredient;
    constexpr qint64 kCycleMs = 48LL * 3'600'000;
    for (const InvDelivery &delivery : invDeliveries(db, branches, from, to)) {
        // A return is no price paid.
        if (!(delivery.quantity > 0) || !delivery.unitCost || delivery.ingredientId.isEmpty())
            continue;
        auto [found, added] = byIngredient.try_emplace(delivery.ingredientId, series.size());
        if (added) {
            Series made;
            made.name = delivery.ingredientName;
            series.emplace_back(delivery.ingredientId, std::move(made));
        }
        Series &one = series[found->second].second;
        // Whole hours since the last cost taken: 48 h 59 min is still the same cycle.
        const qint64 hours = (delivery.receivedAt - one.lastAt) / 3'600'000;
        if (!one.costs.empty() && hours * 3'600'000 <= kCycleMs)
            continue;
        one.costs.push_back(*delivery.unitCost);
        one.lastAt = delivery.receivedAt;
        one.supplierId = delivery.supplierId;
        one.supplierName = invSupplierName(db, delivery.supplierId, delivery.supplierName);
    }
    json::array rows;
    std::vector<std::pair<double, json::object>> kept;
    for (const auto &[id, one] : series) {
        int streak = 0;
        for (std::size_t i = one.costs.size(); i >= 2 && one.costs[i - 1] > one.costs[i - 2]; --i)
            ++streak;
        if (streak < 3)
            continue;
        const qint64 current = one.costs.back();
        const qint64 base = one.costs[one.costs.size() - 1 - std::size_t(streak)];
        const double rise
            = base > 0 ? std::round(double(current - base) / double(base) * 1000.0) / 10.0 : 0.0;
        json::object row;
        row["base_cost"] = base;
        row["current_cost"] = current;
        if (!one.supplierId.isEmpty())
            row["current_supplier_id"] = jsonString(one.supplierId);
        row["current_supplier_name"] = jsonString(one.supplierName);
        row["ingredient_name"] = jsonString(one.name);
        row["org_ingredient_id"] = jsonString(id);
        row["pct_increase"] = rise;
        row["streak_length"] = streak;
        kept.emplace_back(rise, std::move(row));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (auto &[rise, row] : kept)
        rows.push_back(std::move(row));
    return rows;
}

void registerInventoryReportsMocks(MockServer &server)
{
    invRead(server, "branch_consumption", "org_consumption",
            [](MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to) {
                return json::value(inventoryConsumption(db, branches, from, to));
            });
    invRead(server, "branch_shrinkage", "org_shrinkage",
            [](MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to) {
                return json::value(inventoryShrinkage(db, branches, from, to));
            });
    // The inventory demo owns the waste log and answers a branch's report; the organisation's
    // stands in until it answers that too.
    invRead(
        server, "branch_waste_report", "org_waste_report",
        [](MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to) {
            const auto at = [](InvBound bound) {
                return bound ? std::optional<QDateTime>(
                           QDateTime::fromMSecsSinceEpoch(*bound, QTimeZone::utc()))
                             : std::nullopt;
            };
            return json::value(inventory::wasteReport(
                db, QStringList(branches.begin(), branches.end()), at(from), at(to)));
        },
        MockRole::Fallback);
    server.onOperation("branch_po_lead_time", [](const MockRequest &request) {
        const QString branch = request.param(QStringLiteral("branch_id"));
        request.requireCap("purchasing.orders.read", branch == home::kAllBranches
                                                         ? std::nullopt
                                                         : std::optional<QString>(branch));
        MockDb &db = request.db();
        home::seedHomeTables(db);
        const auto branches = home::reportBranches(request, db, branch);
        const auto [from, to] = invPeriod(request);
        return MockResponse::ok(inventoryLeadTime(db, branches, from, to));
    });
    // Supplier spend and the cost trend read the deliveries the purchasing page received.
    using InvPurchasing
        = json::array (*)(MockDb &, const std::vector<QString> &, InvBound, InvBound);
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
            return MockResponse::ok(build(db, branches, from, to));
        });
        server.onOperation(std::string("org_") + name, [build](const MockRequest &request) {
            request.requireCap("purchasing.orders.read");
            request.requireSameOrg(request.param(QStringLiteral("org_id")));
            MockDb &db = request.db();
            home::seedHomeTables(db);
            std::vector<QString> branches = invOrgBranches(request, db);
            if (const auto seen = personaBranchIds(request.persona()))
                std::erase_if(branches, [&](const QString &id) {
                    return std::find(seen->begin(), seen->end(), id) == seen->end();
                });
            const auto [from, to] = invPeriod(request);
            return MockResponse::ok(build(db, branches, from, to));
        });
    }
    server.onOperation("org_po_lead_time", [](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        MockDb &db = request.db();
        home::seedHomeTables(db);
        std::vector<QString> branches = invOrgBranches(request, db);
        // A manager's organisation lead time is of the branches they run.
        if (const auto seen = personaBranchIds(request.persona()))
            std::erase_if(branches, [&](const QString &id) {
                return std::find(seen->begin(), seen->end(), id) == seen->end();
            });
        const auto [from, to] = invPeriod(request);
        return MockResponse::ok(inventoryLeadTime(db, branches, from, to));
    });
}

} // namespace velto::mock::reports
