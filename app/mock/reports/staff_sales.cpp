#include "mock/reports/staff_sales.h"

#include "mock/home/sales.h"
#include "mock/response.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

struct AddonSum
{
    QString id;
    QString name;
    QString nameAr;
    QString type;
    qint64 quantity = 0;
    qint64 revenue = 0;
};

struct WaiterSum
{
    QString id;
    QString name;
    qint64 orders = 0;
    qint64 revenue = 0;
    qint64 lineItems = 0;
    qint64 voided = 0;
};

} // namespace

json::array addonSales(MockDb &db, const std::vector<MockHeldRow> &orders, qint64 limit)
{
    const home::OrderLines lines(db);
    std::vector<AddonSum> sums;
    QHash<QString, std::size_t> at;
    const auto add = [&](const home::HomeAddon &addon) {
        const home::HomeAddonName &name = *addon.name;
        auto found = at.constFind(name.id);
        if (found == at.constEnd()) {
            found = at.insert(name.id, sums.size());
            sums.push_back({name.id, name.name, name.nameAr, name.type, 0, 0});
        }
        AddonSum &sum = sums[*found];
        sum.quantity += addon.quantity;
        sum.revenue += addon.revenue;
    };
    for (const MockHeldRow &held : orders) {
        held.read([&](const json::object &orderRow) {
            const json::object *order = &orderRow;
            if (!home::isCounted(*order))
                return;
            lines.visit(home::rowText(*order, "id"), [&](const home::HomeLine &line) {
                for (const home::HomeAddon &addon : line.addons)
                    add(addon);
            });
        });
    }
    std::stable_sort(sums.begin(), sums.end(), [](const AddonSum &a, const AddonSum &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
        if (a.revenue != b.revenue)
            return a.revenue > b.revenue;
        return a.name < b.name;
    });
    json::array out;
    for (const AddonSum &sum : sums) {
        if (qint64(out.size()) >= limit)
            break;
        json::object row;
        row["addon_item_id"] = jsonString(sum.id);
        row["addon_name"] = jsonString(sum.name);
        json::object names;
        names["ar"] = jsonString(sum.nameAr);
        names["en"] = jsonString(sum.name);
        row["addon_name_translations"] = std::move(names);
        row["addon_type"] = jsonString(sum.type);
        row["quantity_sold"] = sum.quantity;
        row["revenue"] = sum.revenue;
        out.push_back(std::move(row));
    }
    return out;
}

json::object waiterStats(MockDb &db, const std::vector<MockHeldRow> &orders,
                         std::optional<qint64> limit)
{
    const home::OrderLines lines(db);
    std::vector<WaiterSum> sums;
    QHash<QString, std::size_t> at;
    qint64 total = 0;
    qint64 attributed = 0;
    for (const MockHeldRow &held : orders) {
        held.read([&](const json::object &orderRow) {
            const json::object *order = &orderRow;
            const bool counted = home::isCounted(*order);
            if (counted)
                ++total;
            const QString id = home::rowText(*order, "waiter_id");
            if (id.isEmpty())
                return;
            auto found = at.constFind(id);
            if (found == at.constEnd()) {
                found = at.insert(id, sums.size());
                WaiterSum fresh;
                fresh.id = id;
                fresh.name = home::rowText(*order, "waiter_name");
                sums.push_back(std::move(fresh));
            }
            WaiterSum &sum = sums[*found];
            if (home::rowText(*order, "status") == u"voided")
                ++sum.voided;
            if (!counted)
                return;
            ++attributed;
            ++sum.orders;
            sum.revenue += home::moneyOf(*order, "total_amount");
            lines.visit(home::rowText(*order, "id"),
                        [&sum](const home::HomeLine &line) { sum.lineItems += line.quantity; });
        });
    }
    std::stable_sort(sums.begin(), sums.end(),
                     [](const WaiterSum &a, const WaiterSum &b) { return a.revenue > b.revenue; });
    json::array waiters;
    for (const WaiterSum &sum : sums) {
        if (limit && qint64(waiters.size()) >= *limit)
            break;
        json::object row;
        row["avg_items_per_order"]
            = sum.orders > 0 ? double(sum.lineItems) / double(sum.orders) : 0.0;
        row["avg_order_value"] = sum.orders > 0 ? sum.revenue / sum.orders : 0;
        row["line_items"] = sum.lineItems;
        row["orders"] = sum.orders;
        row["revenue"] = sum.revenue;
        row["voided"] = sum.voided;
        row["waiter_id"] = jsonString(sum.id);
        row["waiter_name"] = jsonString(sum.name);
        waiters.push_back(std::move(row));
    }
    json::object out;
    out["attributed_orders"] = attributed;
    out["total_orders"] = total;
    out["waiters"] = std::move(waiters);
    return out;
}

} // namespace velto::mock::reports
