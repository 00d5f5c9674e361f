// The seed's members that read its drawn history: orders, their lines and items, tills,
// customers and sittings, as rows and as the service's answers.
#include "mock/seed_history.h"

#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/trace.h"

#include <cmath>

namespace velto::mock {

namespace json = boost::json;
using namespace seed;

// The first call draws the whole history and later calls return that same object; callers on other
// threads wait inside call_once until it is built. The readers below reach the history through
// here, so whichever runs first pays for the build. If the build throws, the flag stays unset and
// the next call tries again.
const MockSeed::History &MockSeed::history()
{
    std::call_once(m_historyOnce, [this] {
        demoTrace("seed history: start");
        m_history = History::build(nowMs(), 0, m_prepareTableRows);
        demoTrace("seed history: built");
    });
    return *m_history;
}

std::size_t MockSeed::orderCount()
{
    return history().orders.size();
}

// Renders the orders once and keeps the array, so later calls cost nothing and the returned
// reference stays good. The array follows the order of the history's own list.
const json::array &MockSeed::orders()
{
    const History &h = history();
    std::call_once(m_ordersJsonOnce, [this, &h] {
        m_ordersJson.reserve(h.orders.size());
        for (const History::Order &order : h.orders)
            m_ordersJson.push_back(h.orderJson(order));
    });
    return m_ordersJson;
}

// Hands rows over by value. The first caller gets the rows packed during the build, if there are
// any, moved out rather than copied; later callers get rows packed anew from the orders.
std::vector<MockPackedRowRef> MockSeed::orderRows()
{
    const History &h = history();
    {
        // The history must be built before this point, because m_history is read directly below.
        // The lock keeps two threads from both taking the prepared rows; packing afterwards runs
        // outside it, as that only reads finished orders.
        const std::lock_guard lock(m_rowsMutex);
        if (!m_orderRowsTaken) {
            m_orderRowsTaken = true;
            if (!m_history->orderRows.empty())
                return std::move(m_history->orderRows);
        }
    }
    std::vector<MockPackedRowRef> rows;
    rows.reserve(h.orders.size());
    for (const History::Order &order : h.orders)
        rows.push_back(MockPackedRow::pack(h.orderJson(order)));
    return rows;
}

const json::array &MockSeed::tills()
{
    std::call_once(m_tillsJsonOnce, [this] {
        const std::vector<MockPackedRowRef> &rows = history().tills;
        m_tillsJson.reserve(rows.size());
        for (const MockPackedRowRef &row : rows)
            m_tillsJson.push_back(row->unpack());
    });
    return m_tillsJson;
}

const std::vector<MockPackedRowRef> &MockSeed::tillRows()
{
    return history().tills;
}

// Looks the id up in orderIndex, which holds positions in the orders list, so no scan is needed.
// An unknown id gives nullopt.
std::optional<json::object> MockSeed::orderById(const QString &id)
{
    const History &h = history();
    const auto it = h.orderIndex.constFind(id);
    if (it == h.orderIndex.constEnd())
        return std::nullopt;
    return h.orderJson(h.orders[*it]);
}

// Null means that the order is unknown, which differs from an order without lines. The pointer
// leads into the shared history, so callers must not free it.
const std::vector<MockSeed::Line> *MockSeed::orderLines(const QString &orderId)
{
    const History &h = history();
    const auto found = h.orderIndex.constFind(orderId);
    return found == h.orderIndex.constEnd() ? nullptr : &h.orders[*found].lines;
}

// Rebuilds the items from the drawn lines, which hold just indices into the menu tables plus a
// quantity. Ids come from the order id and the line's position, so repeated calls agree, and
// reordering the lines would change them. An unknown order gives an empty array.
json::array MockSeed::orderItems(const QString &orderId)
{
    json::array out;
    const std::vector<History::Line> *drawn = orderLines(orderId);
    if (!drawn)
        return out;
    const std::vector<History::Line> &lines = *drawn;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const History::Line &line = lines[i];
        const SeedItem &item = items()[static_cast<std::size_t>(line.item)];
        const SeedSize &size = item.sizes[static_cast<std::size_t>(line.size)];
        const QString lineId = OrderSeedIds::line(orderId, static_cast<int>(i));
        json::array addons;
        qint64 addonUnits = 0;
        const auto addAddon = [&](const SeedGroup &group, int index) {
            const SeedOption &option = group.options[static_cast<std::size_t>(index)];
            // The tables hold whole currency units and the JSON holds hundredths: oat milk's
            // surcharge of 25 becomes 2500.
            const qint64 unit = static_cast<qint64>(option.surcharge) * 100;
            addonUnits += unit;
            const QString groupKey = seedText(group.key);
            json::object a;
            // The group key is enough to tell the add-ons of one line apart, because a line takes
            // at most one option from each group.
            a["id"] = jsonString(mockUuid(QStringLiteral("order-item-addon:") + lineId
                                          + QLatin1Char(':') + groupKey));
            a["addon_item_id"] = jsonString(addonItemId(groupKey, seedText(option.key)));
            a["addon_name"] = json::string(option.name);
            a["name_translations"] = tr(seedText(option.name), seedText(option.nameAr));
            a["order_item_id"] = jsonString(lineId);
            a["quantity"] = line.quantity;
            a["unit_price"] = unit;
            a["line_total"] = unit * line.quantity;
            addons.push_back(std::move(a));
        };
        // Tests whether a milk was drawn, not which one: index 0, full cream, still yields an
        // add-on, with a unit price of 0.
        if (line.milk)
            addAddon(milkGroup(), *line.milk);
        if (line.extra)
            addAddon(extrasGroup(), *line.extra);
        json::object l;
        l["id"] = jsonString(lineId);
        l["order_id"] = jsonString(orderId);
        l["menu_item_id"] = jsonString(menuItemId(seedText(item.key)));
        l["item_name"] = json::string(item.name);
        l["name_translations"] = tr(seedText(item.name), seedText(item.nameAr));
        l["quantity"] = line.quantity;
        // The unit price leaves the add-ons out; only the line total includes them.
        l["unit_price"] = static_cast<qint64>(size.price) * 100;
        // Two regular lattes (115) with oat milk (25) and an extra shot (30) give (11500 + 2500 +
        // 3000) * 2 = 34000.
        l["line_total"] = (static_cast<qint64>(size.price) * 100 + addonUnits) * line.quantity;
        // An item sold in one size gets no label, since there was nothing to choose.
        if (item.sizes.size() >= 2)
            l["size_label"] = json::string(size.label);
        l["cost_missing"] = false;
        l["deductions_snapshot"] = json::array();
        l["addons"] = std::move(addons);
        l["optionals"] = json::array();
        out.push_back(std::move(l));
    }
    return out;
}

std::optional<json::object> MockSeed::orderFullJson(const QString &orderId)
{
    std::optional<json::object> full = orderById(orderId);
    if (full)
        (*full)["items"] = orderItems(orderId);
    return full;
}

// Parses the same JSON that orderFullJson returns, so the typed order and the raw one cannot drift
// apart.
std::optional<api::OrderFull> MockSeed::orderFull(const QString &orderId)
{
    const auto full = orderFullJson(orderId);
    if (!full)
        return std::nullopt;
    return api::OrderFull::fromJson(*full);
}

// Draws 200 customers from one random stream with a fixed seed. Each value depends on how many
// draws came before it, so adding, dropping or moving a draw changes the customers that follow.
// Customer 0 is pinned as a loyalty member with 6 visits.
std::vector<SeedCustomerDetails> seedCustomerDetails()
{
    const std::vector<std::pair<QString, QString>> people = seedCustomerPeople();
    MockRandom random(u"oakrun-customer-details");
    static constexpr Text kSources[] = {"pos", "loyalty", "order_now"};
    static constexpr double kSourceWeights[] = {7, 2, 1};
    std::vector<SeedCustomerDetails> out;
    out.reserve(200);
    for (int i = 0; i < 200; ++i) {
        // For customer 0 the test stops before the draw, so that customer uses one number fewer
        // here.
        const bool member = i == 0 || random.nextDouble() < 0.6;
        const qint64 a = random.nextInt(300);
        const qint64 b = random.nextInt(600);
        // Every customer is at least 31 days old: a = 10 and b = 90 give 41 days and 90 minutes
        // before now.
        const qint64 createdAt
            = MockSeed::nowMs() - (a + 31) * kMillisPerDay - b * kMillisPerMinute;
        const bool birthday = random.nextDouble() < 0.4;
        const char *locale = random.nextDouble() < 0.55 ? "ar" : "en";
        const Text source = i == 0
                                ? Text("loyalty")
                                : random.weighted(std::span<const Text>(kSources), kSourceWeights);
        std::optional<qint64> visits;
        if (member)
            visits = i == 0 ? 6 : random.nextInt(8);
        const bool optOut = random.nextDouble() < 0.08;
        std::optional<std::pair<qint64, qint64>> birth;
        if (birthday) {
            // Days stop at 28, so the pair is a real date in every month.
            const qint64 dayOfMonth = random.nextInt(28) + 1;
            const qint64 month = random.nextInt(12) + 1;
            birth = std::pair{dayOfMonth, month};
        }
        const auto &person = people[static_cast<std::size_t>(i)];
        json::object c;
        c["id"] = jsonString(MockSeed::customerId(i));
        c["name"] = jsonString(person.first);
        c["phone"] = jsonString(person.second);
        c["created_at"] = json::string(isoMillisText(createdAt));
        c["is_member"] = member;
        if (member)
            c["loyalty_customer_id"]
                = jsonString(mockUuid(QStringLiteral("loyalty-member:") + QString::number(i)));
        if (visits)
            c["visits_balance"] = *visits;
        c["source"] = json::string(source);
        c["locale"] = locale;
        c["marketing_opt_out"] = optOut;
        if (birth) {
            c["birth_day"] = birth->first;
            c["birth_month"] = birth->second;
        }
        // Picks customers 5, 42, 79, 116, 153 and 190, which get notes 0, 1, 2, 3, 0 and 1.
        if (i % 37 == 5)
            c["notes"] = json::string(customerNotes()[static_cast<std::size_t>((i / 37) % 4)]);
        out.push_back({std::move(c), createdAt});
    }
    return out;
}

const json::array &MockSeed::customers()
{
    std::call_once(m_customersJsonOnce, [this] {
        const std::vector<MockPackedRowRef> &rows = customerRows();
        m_customersJson.reserve(rows.size());
        for (const MockPackedRowRef &row : rows)
            m_customersJson.push_back(row->unpack());
    });
    return m_customersJson;
}

// Joins each customer's drawn details with the totals of their orders. The two lists are matched
// by position, so customerTotals needs an entry, possibly empty, for each of the 200 customers.
const std::vector<MockPackedRowRef> &MockSeed::customerRows()
{
    std::call_once(m_customersOnce, [this] {
        const History &h = history();
        std::vector<MockPackedRowRef> out;
        std::vector<SeedCustomerDetails> details = seedCustomerDetails();
        out.reserve(details.size());
        for (std::size_t i = 0; i < details.size(); ++i) {
            const auto &agg = h.customerTotals[i];
            json::object c = std::move(details[i].row);
            c["orders_count"] = agg ? agg->orders : 0;
            c["total_spent"] = agg ? agg->spent : 0;
            if (agg)
                c["last_order_at"] = json::string(isoMillisText(agg->lastMs));
            // A customer without orders shows zero totals and no last_order_at, and counts as last
            // updated when created.
            c["updated_at"]
                = json::string(isoMillisText(agg ? agg->lastMs : details[i].createdAtMs));
            out.push_back(MockPackedRow::pack(c));
        }
        m_customers = std::move(out);
    });
    return m_customers;
}

// Seats dine-in orders at floor tables and fills m_sittingIndex alongside the list. An order gets
// no sitting if its branch has no table in use at that time.
const std::vector<std::pair<QString, SeedSitting>> &MockSeed::sittings()
{
    std::call_once(m_sittingsOnce, [this] {
        static constexpr int kParty[] = {1, 2, 3, 4, 5, 6};
        static constexpr double kPartyWeights[] = {18, 40, 16, 16, 5, 5};
        struct Placed
        {
            const SeedFloorTable *table;
            std::optional<qint64> retiredAt;
        };
        QHash<QString, std::vector<Placed>> tablesByBranch;
        for (const SeedFloorTable &table : floorTables()) {
            if (table.active)
                tablesByBranch[branchIdOf(seedText(table.branch))].push_back(
                    {&table, retiredAtMs(table)});
        }
        const std::vector<History::Order> &orders = history().orders;
        const auto dineIn = std::count_if(orders.begin(), orders.end(), History::dineIn);
        m_sittings.reserve(std::size_t(dineIn));
        m_sittingIndex.reserve(qsizetype(dineIn));
        for (const History::Order &order : orders) {
            if (!History::dineIn(order))
                continue;
            const auto tables = tablesByBranch.constFind(History::branchIdOf(order));
            if (tables == tablesByBranch.constEnd() || tables->empty())
                continue;
            const QString &orderId = order.id;
            const qint64 createdAt = order.at;
            // Each order has its own stream, seeded by its id, so one sitting does not depend on
            // which other orders exist.
            MockRandom random(QStringLiteral("floor-sitting:") + orderId);
            std::vector<const SeedFloorTable *> candidates;
            std::vector<double> weights;
            for (const Placed &placed : *tables) {
                // A table with a retirement time can only take orders made before it.
                if (!placed.retiredAt || *placed.retiredAt > createdAt) {
                    candidates.push_back(placed.table);
                    weights.push_back(placed.table->section.empty() ? 0.6 : 1.0);
                }
            }
            if (candidates.empty())
                continue;
            const SeedFloorTable *table = candidates[random.weightedIndex(weights)];
            const int party = random.weighted(std::span<const int>(kParty), kPartyWeights);
            // Covers never exceed the seats: a party of 5 at a table for 2 counts as 2.
            const int covers = std::min(table->seats, party);
            const qint64 d = static_cast<qint64>(std::floor(random.nextDouble() * 38));
            const qint64 e = static_cast<qint64>(std::floor(random.nextDouble() * 9));
            // Larger groups sit longer before ordering is recorded: d = 10, e = 2 and 3 covers
            // give 10 + 3 * 8 + 22 = 56 minutes.
            const qint64 seatedAt = createdAt - (d + covers * (e + 6) + 22) * kMillisPerMinute;
            // Must come before the append, while the list's size is still the position the new
            // sitting will take.
            m_sittingIndex.insert(orderId, m_sittings.size());
            m_sittings.emplace_back(orderId, SeedSitting{table, seatedAt, covers});
        }
    });
    return m_sittings;
}

// Calling sittings() first is what fills the index. Null means the order is unknown, not dine-in,
// or could not be seated.
const SeedSitting *MockSeed::sittingOf(const QString &orderId)
{
    const auto &all = sittings();
    const auto it = m_sittingIndex.constFind(orderId);
    return it == m_sittingIndex.constEnd() ? nullptr : &all[*it].second;
}

} // namespace velto::mock
