/*
 * Fills the mock database with the demo's loyalty programme, members, stamp ledger, rewards and
 * customer addresses. The loader first runs the selling seed, then adjusts the customer rows in
 * place, and registers loaders for the tables derived from them. Members are derived from
 * customers, and the ledger from members, branches and orders, so the customers must be in their
 * final state before either is built. The ledger is worked backwards from each member's
 * `visits_balance`, so that its entries add up to the balance on the customer row. Ids and random
 * draws come from fixed texts, and dates are mostly set relative to the seed's clock.
 */
#include "mock/selling/customers_seed.h"

#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <array>
#include <map>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Gives the organisation's row, or with `zamalek` the row of that one branch. Only the branch row
// carries `branch_id`; the other leaves the key out instead of writing null.
json::object programmeRow(bool zamalek)
{
    json::object row;
    row["org_id"] = jsonString(SeedIds::oakrunOrg());
    if (zamalek)
        row["branch_id"] = jsonString(SeedIds::zamalek());
    row["program_name"] = zamalek ? "Oakrun Stamps — Zamalek" : "Oakrun Stamps";
    row["program_name_ar"] = zamalek ? "طوابع أوكرن — الزمالك" : "طوابع أوكرن";
    row["mode"] = "visits";
    row["enabled"] = true;
    // Cost and cap move together, 5 at the branch and 6 elsewhere, and the terms texts below spell
    // out the same numbers. The ledger and the rewards table use their own literal 6, so a change
    // here has to be carried there as well.
    row["default_reward_cost"] = zamalek ? 5 : 6;
    row["effective_balance_cap"] = zamalek ? 5 : 6;
    row["balance_cap_enabled"] = false;
    row["allow_negative_balance"] = false;
    row["earn_piastres_per_point"] = 1000;
    row["earn_include_tax"] = true;
    row["earn_on_discounted"] = true;
    row["max_rewards_per_order"] = 1;
    row["geofenced_branches"] = 2;
    row["require_otp"] = !zamalek;
    row["reward_any_item"] = false;
    row["stamp_per_line_item"] = false;
    row["birthday_enabled"] = !zamalek;
    if (!zamalek)
        row["birthday_reward_amount"] = 1;
    row["winback_enabled"] = false;
    row["terms"] = zamalek ? "One stamp per order. Five stamps buy any regular hot drink."
                           : "One stamp per order. Six stamps buy any regular hot drink.";
    if (!zamalek)
        row["terms_ar"] = "طابع واحد لكل طلب. ستة طوابع تساوي أي مشروب ساخن بالحجم العادي.";
    return row;
}

// Writes the entries of one member. It is built afresh for each customer, while `out` is shared
// and gathers the entries of all of them. It holds references, so the branch names and the output
// vector must outlive it, and it is filled by position, so the order of its fields matters.
struct LedgerWriter
{
    const std::map<QString, QString> &branchNames;
    QString customerId;
    // Number of the next entry for this customer. It goes into the entry's id, which keeps two
    // otherwise equal entries apart.
    int k = 0;
    std::vector<json::object> &out;

    // Filled by position at each call, so a field added or moved here shifts the arguments of
    // every write below. An optional left empty leaves its key out of the row, except for the
    // branch.
    struct Entry
    {
        const char *kind;
        const char *source;
        // Signed change to the balance: 1 for an earned stamp, -1 for its reversal, -6 for a
        // redeemed drink.
        qint64 points;
        qint64 at;
        std::optional<QString> branchId;
        std::optional<QString> orderId;
        std::optional<QString> by;
        std::optional<QString> byName;
        // Set only on earn entries, from the order's `total_amount`.
        std::optional<qint64> basis;
        std::optional<QString> note;
        std::optional<QString> reward;
        // Id of the earn entry that this one takes back.
        std::optional<QString> reverses;
    };

    // Appends one row and returns its id, which the caller needs when a later entry has to point
    // back at this one.
    QString write(const Entry &e)
    {
        json::object row;
        // Room for every key at once, not grown key by key.
        row.reserve(16);
        // Built from the customer and the entry's position, so an extra write early in a member's
        // history changes the ids of all that member's later entries.
        const QString id = mockUuid(QStringLiteral("ledger:") + customerId + QLatin1Char(':')
                                    + QString::number(k++));
        // Entries not tied to an order, such as manual adjustments, are booked on the Heliopolis
        // branch.
        const QString branch = e.branchId.value_or(SeedIds::heliopolis());
        row["id"] = jsonString(id);
        row["branch_id"] = jsonString(branch);
        if (const auto name = branchNames.find(branch); name != branchNames.end())
            row["branch_name"] = jsonString(name->second);
        row["created_at"] = iso(e.at);
        if (e.by)
            row["created_by"] = jsonString(*e.by);
        if (e.byName)
            row["created_by_name"] = jsonString(*e.byName);
        row["currency"] = "visits";
        row["kind"] = e.kind;
        if (e.note)
            row["note"] = jsonString(*e.note);
        if (e.orderId)
            row["order_id"] = jsonString(*e.orderId);
        row["points"] = e.points;
        if (e.reverses)
            row["reverses_id"] = jsonString(*e.reverses);
        if (e.reward)
            row["reward_name"] = jsonString(*e.reward);
        if (e.basis)
            row["basis_piastres"] = *e.basis;
        row["source"] = e.source;
        row["customer_id"] = jsonString(customerId);
        out.push_back(std::move(row));
        return id;
    }
};

} // namespace

// Built once, on the first call, and shared afterwards. The organisation's row comes before the
// branch's.
const std::vector<json::object> &customersProgramme()
{
    static const std::vector<json::object> rows{programmeRow(false), programmeRow(true)};
    return rows;
}

std::vector<json::object> customersMemberRows(MockDb &db)
{
    std::vector<json::object> rows;
    for (const MockRow &customer : db.table(QStringLiteral("customers")).rows()) {
        if (!boolAt(*customer, "is_member"))
            continue;
        // Enrolment falls one day after creation. Orders placed within that first day therefore
        // come before it and earn no stamp in the ledger.
        const qint64 created = instantAt(*customer, "created_at").value_or(MockSeed::nowMs());
        rows.push_back(json::object{{"id", customer->at("id")},
                                    {"enrolled_at", iso(created + kMillisPerDay)}});
    }
    return rows;
}

// The one ledger seed of the demo: the settings side's own rule (rewards cycling through four
// drinks, orders strictly after enrolment) only runs where no area made the table first, and the
// customers seed always does.
std::vector<json::object> customersLedgerRows(MockDb &db)
{
    // Doubles as the set of members: a customer missing from this map gets no ledger entries.
    std::map<QString, qint64> enrolled;
    for (const MockRow &member : db.table(QStringLiteral("loyalty_members")).rows())
        enrolled[textAt(*member, "id")] = instantAt(*member, "enrolled_at").value_or(0);
    std::map<QString, QString> branchNames;
    for (const MockRow &branch : db.table(QStringLiteral("branches")).rows()) {
        if (const std::optional<QString> name = optTextAt(*branch, "name"))
            branchNames[textAt(*branch, "id")] = *name;
    }
    // Each member's orders as the table holds them (none unpacked for good), with the text of
    // when each was made.
    using HeldOrder = std::pair<QString, MockHeldRow>;
    std::map<QString, std::vector<HeldOrder>> ordersOf;
    for (const MockHeldRow &held : db.table(QStringLiteral("orders")).heldRows()) {
        // Only the members' orders are read whole.
        if (!enrolled.count(mockText(held.text("customer_id"))))
            continue;
        held.read([&](const json::object &order) {
            const std::optional<QString> customer = optTextAt(order, "customer_id");
            if (customer && enrolled.count(*customer))
                ordersOf[*customer].emplace_back(textAt(order, "created_at"), held);
        });
    }

    const QString owner = SeedIds::owner();
    const QString ownerName = personaFullName(Persona::Owner);
    const QString reward = QStringLiteral("Any regular hot drink");
    const qint64 now = MockSeed::nowMs();
    std::vector<json::object> out;
    const MockRows &customers = db.table(QStringLiteral("customers")).rows();
    for (std::size_t i = 0; i < customers.size(); ++i) {
        const json::object &customer = *customers[i];
        const QString id = textAt(customer, "id");
        const auto member = enrolled.find(id);
        if (member == enrolled.end())
            continue;
        const qint64 target = intAt(customer, "visits_balance");
        // A copy, so sorting leaves the map alone. A member without orders gets an empty list here
        // and may still receive opening and closing entries.
        std::vector<HeldOrder> orders = ordersOf[id];
        // Oldest first, because the running balance below decides at which order a reward is
        // taken.
        std::stable_sort(orders.begin(), orders.end(),
                         [](const HeldOrder &a, const HeldOrder &b) { return a.first < b.first; });
        const qint64 enrolledAt = member->second;
        // The first customer gets one stamp by hand near the end. It is counted from the start so
        // that the opening balance leaves room for it.
        const qint64 bonus = i == 0 ? 1 : 0;
        qint64 completed = bonus;
        for (const HeldOrder &order : orders)
            order.second.read([&](const json::object &o) {
                completed += textAt(o, "status") == QLatin1String("completed") ? 1 : 0;
            });
        // Rounds up to the number of six-stamp rewards needed to bring the total down to the
        // target. With 9 completed orders and a target of 2 this is (9 - 2 + 5) / 6 = 2.
        const qint64 redemptions = completed > target ? (completed - target + 5) / 6 : 0;
        // What the member must start with for the sums to meet. In the same example it is 2 - 9 +
        // 12 = 5, and 5 + 9 - 12 gives 2 again. The result is never negative: it lies between 0
        // and 5 when there are redemptions, and is target minus completed when there are none.
        const qint64 opening = target - completed + 6 * redemptions;

        LedgerWriter w{branchNames, id, 0, out};
        if (opening > 0) {
            w.write({"adjust", "manual", opening, enrolledAt, std::nullopt, std::nullopt, owner,
                     ownerName, std::nullopt,
                     QStringLiteral("Stamps carried over from the paper card"), std::nullopt,
                     std::nullopt});
        }
        // Follows the balance as entries are written, and has to change with each write that is
        // not undone at once, since the closing steps compare it with the target.
        qint64 running = opening;
        qint64 redeemed = 0;
        for (const HeldOrder &order : orders) {
            order.second.read([&](const json::object &o) {
                const qint64 created = instantAt(o, "created_at").value_or(0);
                // Leaves only this order's callback; the loop goes on with the next. Such orders
                // were still counted in `completed`, and the closing correction makes up the
                // difference.
                if (created < enrolledAt)
                    return;
                const QString branch = textAt(o, "branch_id");
                const QString orderId = textAt(o, "id");
                const QString earn
                    = w.write({"earn", "sale", 1, created, branch, orderId,
                               optTextAt(o, "teller_id"), optTextAt(o, "teller_name"),
                               intAt(o, "total_amount"), std::nullopt, std::nullopt, std::nullopt});
                // Any status but "completed" counts as voided. The stamp is earned and taken back,
                // so `running` stays as it is. Without a `voided_at` the reversal carries the time
                // of the order.
                if (textAt(o, "status") != QLatin1String("completed")) {
                    const qint64 voided = instantAt(o, "voided_at").value_or(created);
                    w.write({"reverse_earn", "void", -1, voided, branch, orderId,
                             optTextAt(o, "voided_by"), std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, earn});
                } else if (redeemed < redemptions && running + 1 >= 6) {
                    // Taken on the order that brings the sixth stamp and dated a minute later, so
                    // by date the balance reaches 6 before it falls. From an opening of 5, the
                    // first completed order already pays for a drink and leaves 0.
                    w.write({"redeem", "redemption", -6, created + 60'000, branch, orderId,
                             optTextAt(o, "teller_id"), optTextAt(o, "teller_name"), std::nullopt,
                             std::nullopt, reward, std::nullopt});
                    ++redeemed;
                    running = running + 1 - 6;
                } else {
                    ++running;
                }
            });
        }
        // Written after the orders, so this stamp can itself complete a set of six, which the loop
        // above no longer sees.
        if (bonus) {
            w.write({"adjust", "manual", 1, now - 74 * kMillisPerHour, std::nullopt, std::nullopt,
                     owner, ownerName, std::nullopt, QStringLiteral("Stamp missed on 12 Sep order"),
                     std::nullopt, std::nullopt});
            ++running;
        }
        // Takes the rewards that the bonus stamp made possible. With a target of 0, five orders
        // and the bonus, the loop over the orders ends at 5, the bonus makes 6, and one redemption
        // here brings it to 0.
        while (running > target && running >= 6) {
            w.write({"redeem", "redemption", -6, now - 24 * kMillisPerHour, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, reward,
                     std::nullopt});
            running -= 6;
        }
        // Closes whatever gap is left, in either direction, so the entries always sum to
        // `visits_balance`. It is dated an hour before the redemptions just above: with 6 stamps,
        // a target of 2 and one such redemption, the balance by date goes 6, 8, 2.
        if (running != target) {
            w.write({"adjust", "manual", target - running, now - 25 * kMillisPerHour, std::nullopt,
                     std::nullopt, owner, ownerName, std::nullopt,
                     QStringLiteral("Balance corrected after the till count"), std::nullopt,
                     std::nullopt});
        }
    }
    return out;
}

std::vector<json::object> customersAddressRows(MockDb &db)
{
    const qint64 now = MockSeed::nowMs();
    std::vector<json::object> out;
    struct Address
    {
        const char *channel;
        qint64 uses;
        qint64 daysAgo;
        // `branchKey` is the seed's short name for a branch and is turned into an id on writing;
        // the other texts go out as they are.
        std::optional<QString> label, line, unit, floor, landmark, notes, place, branchKey;
    };
    // The index is part of the address id, so two addresses of the same customer need different
    // ones.
    auto add = [&](const json::object &customer, int index, const Address &a) {
        const QString customerId = textAt(customer, "id");
        json::object row;
        row["id"] = jsonString(mockUuid(QStringLiteral("customer-address:") + customerId
                                        + QLatin1Char(':') + QString::number(index)));
        row["customer_id"] = jsonString(customerId);
        row["channel"] = a.channel;
        const std::pair<const char *, const std::optional<QString> *> texts[] = {
            {"label", &a.label},      {"address_line", &a.line}, {"unit_number", &a.unit},
            {"floor", &a.floor},      {"landmark", &a.landmark}, {"delivery_notes", &a.notes},
            {"place_name", &a.place},
        };
        // Texts without a value leave their key out, so a row has only the fields that were filled
        // in.
        for (const auto &[key, value] : texts) {
            if (*value)
                row[key] = jsonString(**value);
        }
        if (a.branchKey)
            row["branch_id"] = jsonString(MockSeed::branchIdOf(*a.branchKey));
        row["use_count"] = a.uses;
        // Creation lies 40 days before the day of last use. An address used 2 days ago was made 42
        // days ago and last used 2 days and 3 hours ago.
        row["created_at"] = iso(now - (a.daysAgo + 40) * kMillisPerDay);
        row["last_used_at"] = iso(now - a.daysAgo * kMillisPerDay - 3 * kMillisPerHour);
        out.push_back(std::move(row));
    };

    const MockRows &customers = db.table(QStringLiteral("customers")).rows();
    // Needed because the two fixed addresses below go to the first customer without a further
    // check.
    if (customers.empty())
        return out;
    const QString helio = QStringLiteral("heliopolis");
    add(*customers[0], 0,
        {"outside", 9, 2, QStringLiteral("Home"), QStringLiteral("12 El-Thawra St, Heliopolis"),
         QStringLiteral("14"), QStringLiteral("3"), QStringLiteral("Next to Korba metro"),
         QStringLiteral("Ring twice, the bell is quiet."), std::nullopt, helio});
    add(*customers[0], 1,
        {"in_mall", 3, 11, std::nullopt, std::nullopt, QStringLiteral("Shop 214"),
         QStringLiteral("2"), std::nullopt, std::nullopt, QStringLiteral("City Stars, Phase 2"),
         helio});

    struct Area
    {
        const char *street, *district, *landmark;
    };
    static constexpr std::array<Area, 4> kAreas{{
        {"12 El-Thawra St", "Heliopolis", "Next to Korba metro"},
        {"7 Road 9", "Maadi", "Behind the Sporting Club"},
        {"45 South 90th St", "New Cairo", "Building C, gate 2"},
        {"3 Brazil St", "Zamalek", "Opposite the embassy"},
    }};
    // The generator starts from a fixed text, so the order of the draws is part of the data. One
    // draw more or less, even for a single customer, changes all the addresses that follow.
    MockRandom rng(u"oakrun-customer-addresses");
    for (std::size_t i = 1; i < customers.size(); ++i) {
        // Picks the customers at 4, 13, 22 and so on. The test comes before any draw, so customers
        // passed over do not use up random numbers.
        if (i % 9 != 4)
            continue;
        // Scales a draw to an index from 0 to 3, which needs draws below 1. The factor is the
        // number of areas and has to change with the table.
        const Area &area = kAreas[static_cast<std::size_t>(rng.nextDouble() * 4)];
        const std::optional<QString> label = rng.nextDouble() < 0.5
                                                 ? std::optional<QString>(QStringLiteral("Work"))
                                                 : std::nullopt;
        const QString unit = QString::number(static_cast<int>(rng.nextDouble() * 30) + 1);
        const QString floor = QString::number(static_cast<int>(rng.nextDouble() * 9));
        const qint64 uses = static_cast<qint64>(rng.nextDouble() * 6) + 1;
        const qint64 daysAgo = static_cast<qint64>(rng.nextDouble() * 25) + 1;
        add(*customers[i], 0,
            {"outside", uses, daysAgo, label,
             QString::fromUtf8(area.street) + QStringLiteral(", ")
                 + QString::fromUtf8(area.district),
             unit, floor, QString::fromUtf8(area.landmark), std::nullopt, std::nullopt,
             std::nullopt});
        if (rng.nextDouble() < 0.3) {
            // Gives 60 to 89 days, against 1 to 25 for the first address, so this one sorts below
            // it in the address list.
            const qint64 umbrellaDays = static_cast<qint64>(rng.nextDouble() * 30) + 60;
            add(*customers[i], 1,
                {"umbrella", 1, umbrellaDays, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, QStringLiteral("Umbrella 42, row C"), std::nullopt,
                 QStringLiteral("Marassi, North Coast"), std::nullopt});
        }
    }
    return out;
}

// Can be called again without harm to the data: the addresses table is filled last and its
// presence ends a later call at once. The selling seed has to run before the customers are read.
void loadCustomersSeed(MockDb &db, const SellingRules &rules)
{
    if (db.hasTable(QStringLiteral("customer_addresses")))
        return;
    loadSellSeed(db, rules);
    const MockRows &customers = db.table(QStringLiteral("customers")).rows();
    for (std::size_t i = 0; i < customers.size(); ++i) {
        json::object &row = *customers[i];
        // The customer list accepts "online" as a filter but refuses "order_now", so the name is
        // changed here.
        if (textAt(row, "source") == QLatin1String("order_now"))
            row["source"] = "online";
        // The first customer keeps its source. For the others the tests run in turn and the last
        // match wins: row 49 fits the first (49 % 23 = 3) and the last (49 % 41 = 8) and ends as
        // "dashboard".
        if (i > 0) {
            if (i % 23 == 3)
                row["source"] = "booking";
            if (i % 29 == 4)
                row["source"] = "table_qr";
            if (i % 31 == 6)
                row["source"] = "aggregator";
            if (i % 41 == 8)
                row["source"] = "dashboard";
        }
        // Members point at their own id and others hold null, matching `loyalty_members`, whose
        // rows take the customer's id.
        row["loyalty_customer_id"] = boolAt(row, "is_member") ? row.at("id") : json::value(nullptr);
    }
    // Settings that are already there are left as they are.
    if (!db.hasTable(QStringLiteral("loyalty_settings")))
        db.lazyTable(QStringLiteral("loyalty_settings"), [] { return customersProgramme(); });
    // The first tenant's rewards: a drink for six stamps, a cookie for four; no earning items.
    db.lazyTable(QStringLiteral("loyalty_reward_items"), [] {
        std::vector<json::object> rows;
        const std::array<std::pair<const char16_t *, int>, 5> rewards{{{u"espresso", 6},
                                                                       {u"americano", 6},
                                                                       {u"cappuccino", 6},
                                                                       {u"latte", 6},
                                                                       {u"cookie", 4}}};
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            json::object row;
            row["org_id"] = jsonString(SeedIds::oakrunOrg());
            row["branch_id"] = nullptr;
            row["menu_item_id"] = jsonString(MockSeed::menuItemId(QStringView(rewards[i].first)));
            row["cost_currency"] = "visits";
            row["cost_amount"] = rewards[i].second;
            // Follows the position in the array from 0, so reordering the rewards above reorders
            // them here.
            row["sort_order"] = qint64(i);
            rows.push_back(std::move(row));
        }
        return rows;
    });
    (void)db.table(QStringLiteral("loyalty_earning_items"));
    (void)db.table(QStringLiteral("customers_merged"));
    (void)db.table(QStringLiteral("customers_erased"));
    (void)db.table(QStringLiteral("export_hits"));
    // The loaders below keep this pointer, so the database has to outlive them.
    MockDb *shared = &db;
    db.lazyTable(QStringLiteral("loyalty_members"),
                 [shared] { return customersMemberRows(*shared); });
    // Held packed: the reports and a member's card read the entries one at a time.
    db.lazyTable(QStringLiteral("loyalty_ledger"), [shared] {
        // Building the ledger reads `loyalty_members`, so that table has to be registered by the
        // time this runs.
        const std::vector<json::object> rows = customersLedgerRows(*shared);
        std::vector<MockPackedRowRef> packed;
        packed.reserve(rows.size());
        for (const json::object &row : rows)
            packed.push_back(MockPackedRow::pack(row));
        return MockLoadedRows(std::move(packed));
    });
    // Comes last because this table marks the seed as loaded.
    db.table(QStringLiteral("customer_addresses")).insertAll(customersAddressRows(db));
}

} // namespace velto::mock::selling
