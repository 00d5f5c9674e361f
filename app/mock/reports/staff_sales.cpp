/*
 * Folds a window of order rows into two JSON answers, add-ons ranked by quantity sold and waiters
 * ranked by revenue. Both walk the rows once, add into a vector of sums found through a hash from
 * id to index, then stable-sort and cut to the limit while writing. An order that names no waiter
 * is credited by a draw seeded with its own id against a fixed plan per branch, so repeated
 * reports agree on who served it. The caller picks the window: no date is checked here.
 */
#include "mock/reports/staff_sales.h"

#include "mock/home/sales.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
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

// Orders, revenue and line items grow only with counted orders, while voids are tallied from the
// status alone. A waiter can therefore show voids beside zero orders.
struct WaiterSum
{
    QString id;
    QString name;
    qint64 orders = 0;
    qint64 revenue = 0;
    qint64 lineItems = 0;
    qint64 voided = 0;
};

struct WaiterPlan
{
    seed::Text branch;
    double share; // of the branch's dine-in orders that get a waiter
    std::vector<std::pair<seed::Text, double>> waiters; // person key, weight
};

// Built once, on the first call, and shared by later ones. A branch without an entry here gets no
// drawn waiters.
const std::vector<WaiterPlan> &waiterPlans()
{
    static const std::vector<WaiterPlan> plans = [] {
        // Zamalek's floor: its first two staff who neither manage the branch nor till.
        const seed::BranchStaff &zamalek = seed::staffOf("zamalek");
        std::vector<std::pair<seed::Text, double>> floor;
        // Indexed by the floor's size before the person is added, so the first match weighs 0.55
        // and the second 0.45. Stopping at two people keeps that index inside the array.
        const double weights[] = {0.55, 0.45};
        for (const seed::SeedPerson &person : seed::oakrunPeople()) {
            if (floor.size() == 2)
                break;
            if (person.branch == "zamalek" && person.key != zamalek.manager
                && person.key != zamalek.morningTeller && person.key != zamalek.eveningTeller)
                floor.emplace_back(person.key, weights[floor.size()]);
        }
        const auto manager = [](seed::Text branch) {
            return std::vector<std::pair<seed::Text, double>>{{seed::staffOf(branch).manager, 1.0}};
        };
        return std::vector<WaiterPlan>{{"zamalek", 0.88, floor},
                                       {"heliopolis", 0.35, manager("heliopolis")},
                                       {"new-cairo", 0.3, manager("new-cairo")},
                                       {"maadi", 0.25, manager("maadi")}};
    }();
    return plans;
}

} // namespace

std::optional<OpsWaiter> opsWaiterOf(MockDb &db, const json::object &order)
{
    const QString id = home::rowText(order, "id");
    // Having seeded lines is what marks an order as part of the seed's history.
    if (home::rowText(order, "order_type") != u"dine_in" || !db.seed().orderLines(id))
        return std::nullopt;
    const QString branchId = home::rowText(order, "branch_id");
    const auto plan
        = std::find_if(waiterPlans().begin(), waiterPlans().end(), [&](const WaiterPlan &p) {
              return MockSeed::branchIdOf(seedText(p.branch)) == branchId;
          });
    if (plan == waiterPlans().end() || plan->waiters.empty())
        return std::nullopt;
    // Seeding by the order's id gives the same answer on every call. The share is drawn before the
    // waiter; swapping the two draws, or changing the prefix, would reassign the history.
    MockRandom random(QStringLiteral("reports:waiter:") + id);
    // With Heliopolis's share of 0.35, a draw of 0.34 goes on to a waiter and a draw of 0.35
    // leaves the order without one.
    if (random.nextDouble() >= plan->share)
        return std::nullopt;
    std::vector<double> weights;
    for (const auto &waiter : plan->waiters)
        weights.push_back(waiter.second);
    const seed::Text key = plan->waiters[random.weightedIndex(weights)].first;
    const seed::SeedPerson *person = seed::personByKey(key);
    // A key that matches no person still yields the id, with an empty name.
    return OpsWaiter{SeedIds::user(seedText(key)), person ? seedText(person->fullName) : QString()};
}

json::array addonSales(MockDb &db, const std::vector<MockHeldRow> &orders, qint64 limit)
{
    const home::OrderLines lines(db);
    std::vector<AddonSum> sums;
    // Holds positions rather than pointers, because the vector may move its elements as it grows.
    QHash<QString, std::size_t> at;
    const auto add = [&](const home::HomeAddon &addon) {
        const home::HomeAddonName &name = *addon.name;
        auto found = at.constFind(name.id);
        if (found == at.constEnd()) {
            // The size is read before the push, so it is the index the new sum is about to take.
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
    // Revenue decides between equal quantities and the name comes last: 12 sold for 6000 go before
    // 12 sold for 4000. A full tie keeps the order of first appearance.
    std::stable_sort(sums.begin(), sums.end(), [](const AddonSum &a, const AddonSum &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
        if (a.revenue != b.revenue)
            return a.revenue > b.revenue;
        return a.name < b.name;
    });
    json::array out;
    for (const AddonSum &sum : sums) {
        // Compared as signed numbers, so a limit of zero or below gives an empty array.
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
            // Counted before a waiter is looked for, so the total includes orders nobody is
            // credited with.
            if (counted)
                ++total;
            // An order written with its waiter keeps it; the seed's draw credits its history.
            OpsWaiter waiter{home::rowText(*order, "waiter_id"),
                             home::rowText(*order, "waiter_name")};
            if (waiter.id.isEmpty())
                waiter = opsWaiterOf(db, *order).value_or(OpsWaiter{});
            if (waiter.id.isEmpty())
                return;
            auto found = at.constFind(waiter.id);
            if (found == at.constEnd()) {
                found = at.insert(waiter.id, sums.size());
                WaiterSum fresh;
                fresh.id = waiter.id;
                fresh.name = waiter.name;
                sums.push_back(std::move(fresh));
            }
            WaiterSum &sum = sums[*found];
            // The waiter's sum already exists at this point, which is why someone with nothing but
            // voided orders still gets a row.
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
        // Whole-number division drops the remainder: 1000 over 3 orders gives 333. A waiter
        // without counted orders gets 0 instead of a division by zero.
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
    // Both totals cover the whole window, whatever the limit cut from the list.
    out["attributed_orders"] = attributed;
    out["total_orders"] = total;
    out["waiters"] = std::move(waiters);
    return out;
}

} // namespace velto::mock::reports
