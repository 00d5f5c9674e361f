#include "mock/reports/staff_sales.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"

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

json::array addonSales(MockDb &db, const MockRows &orders, qint64 limit)
{
    MockSeed &seed = db.seed();
    std::vector<AddonSum> sums;
    QHash<QString, std::size_t> at;
    const auto add = [&](const seed::SeedGroup &group, int index, qint64 quantity) {
        const seed::SeedOption &option = group.options[std::size_t(index)];
        const QString id = MockSeed::addonItemId(seedText(group.key), seedText(option.key));
        auto found = at.constFind(id);
        if (found == at.constEnd()) {
            found = at.insert(id, sums.size());
            AddonSum fresh;
            fresh.id = id;
            fresh.name = seedText(option.name);
            fresh.nameAr = seedText(option.nameAr);
            fresh.type = seedText(group.addonType);
            sums.push_back(std::move(fresh));
        }
        AddonSum &sum = sums[*found];
        sum.quantity += quantity;
        sum.revenue += qint64(option.surcharge) * 100 * quantity;
    };
    for (const MockRow &order : orders) {
        if (!home::isCounted(*order))
            continue;
        const auto *lines = seed.orderLines(home::rowText(*order, "id"));
        if (!lines)
            continue;
        for (const MockSeed::Line &line : *lines) {
            if (line.milk)
                add(seed::milkGroup(), *line.milk, line.quantity);
            if (line.extra)
                add(seed::extrasGroup(), *line.extra, line.quantity);
        }
    }
    std::stable_sort(sums.begin(), sums.end(), [](const AddonSum &a, const AddonSum &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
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

json::object waiterStats(MockDb &db, const MockRows &orders, std::optional<qint64> limit)
{
    MockSeed &seed = db.seed();
    std::vector<WaiterSum> sums;
    QHash<QString, std::size_t> at;
    qint64 total = 0;
    qint64 attributed = 0;
    for (const MockRow &order : orders) {
        const bool counted = home::isCounted(*order);
        if (counted)
            ++total;
        const QString id = home::rowText(*order, "waiter_id");
        if (id.isEmpty())
            continue;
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
            continue;
        ++attributed;
        ++sum.orders;
        sum.revenue += home::moneyOf(*order, "total_amount");
        home::visitLines(seed, home::rowText(*order, "id"),
                         [&sum](const home::HomeLine &line) { sum.lineItems += line.quantity; });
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
