// The staff drinks history: which branches and days have drinks, the last day's fixed drinks,
// the till's part (orders only for drinks rung on a till), the running count of the day, who
// recorded each drink, a fully covered order, and the same rows on every run.

#include "mock/selling/staff_drinks_seed.h"

#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <boost/json/serialize.hpp>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;

QString staffText(const json::object &row, std::string_view key)
{
    return textAt(row, key);
}

// Sorts the drinks by branch and date and checks the rule for each group; the counters afterwards
// show that the groups were not empty.
TEST(StaffDrinksSeed, BranchesAndDaysFollowTheirPools)
{
    const StaffDrinksHistory &history = staffDrinksHistory();
    const QString newCairo = MockSeed::branchIdOf(u"new-cairo");
    const QString maadi = MockSeed::branchIdOf(u"maadi");
    std::map<QString, int> lastDay;
    // Holds pointers into the shared history, which the reference above keeps reading from; the
    // map allows an order to be found by id without a scan per drink.
    std::map<QString, const json::object *> orders;
    for (const json::object &order : history.orders)
        orders[staffText(order, "id")] = &order;
    int maadiEarly = 0;
    for (const json::object &drink : history.drinks) {
        const QString branch = staffText(drink, "branch_id");
        const QString date = staffText(drink, "business_date");
        // New Cairo's pool ended on 30 September.
        if (branch == newCairo) {
            // Dates in year-month-day form sort as text in calendar order, so plain string
            // comparison is enough here and for Maadi's start date.
            EXPECT_LE(date, QStringLiteral("2026-09-30"));
        }
        // Maadi rang no drinks on its till before 15 September.
        if (branch == maadi && date < QStringLiteral("2026-09-15")) {
            ++maadiEarly;
            // The keys must exist and hold null: at() throws on a missing key, so leaving one out
            // would fail as well.
            for (const char *key :
                 {"order_id", "comp_minor", "extras_minor", "comp_minor_reported"}) {
                EXPECT_TRUE(drink.at(key).is_null()) << key;
            }
        } else {
            // Stops the test before a null id is looked up; the next line then proves the link
            // leads to an order in the history.
            ASSERT_TRUE(drink.at("order_id").is_string());
            EXPECT_EQ(orders.count(staffText(drink, "order_id")), 1U);
        }
        // The last day's drinks are single ones, with nothing reported by a till and no
        // overspending found on replay.
        if (date == u"2026-10-08") {
            ++lastDay[branch];
            EXPECT_EQ(intAt(drink, "quantity"), 1);
            EXPECT_TRUE(drink.at("comp_minor_reported").is_null());
            EXPECT_FALSE(drink.at("overspent_on_replay").as_bool());
        }
    }
    // Shows that the early Maadi branch above really ran.
    EXPECT_GT(maadiEarly, 0);
    EXPECT_EQ(lastDay[SeedIds::heliopolis()], 5);
    EXPECT_EQ(lastDay[maadi], 2);
    EXPECT_EQ(lastDay[SeedIds::zamalek()], 3);
    // count() is used because operator[] would insert a zero entry for the branch it asks about.
    EXPECT_EQ(lastDay.count(newCairo), 0U);
}

// Replays the history in list order and rebuilds the running count, so drinks of one branch and
// day must stand in the order they were recorded.
TEST(StaffDrinksSeed, EachDayCountsItsDrinksAndEachShiftItsTeller)
{
    const QString mostafa = SeedIds::user(u"mostafa");
    const QString heba = SeedIds::user(u"heba");
    std::map<QString, qint64> used;
    for (const json::object &drink : staffDrinksHistory().drinks) {
        // Branch and date together form the key, so the count starts again at zero for each branch
        // on each day; a new map entry begins at zero.
        const QString day = staffText(drink, "branch_id") + staffText(drink, "business_date");
        EXPECT_EQ(intAt(drink, "used_before"), used[day]);
        // A drink is overspent when the pool had no room left for one more. With an allowance of
        // 5, four used before gives 5 > 5, false; five used gives 6 > 5, true.
        EXPECT_EQ(drink.at("overspent").as_bool(),
                  used[day] + 1 > intAt(drink, "allowance_at_record"));
        // Added only after both checks, since used_before excludes the drink itself, and before
        // the branch filter, so that the other branches are counted too.
        used[day] += intAt(drink, "quantity");
        if (staffText(drink, "branch_id") != SeedIds::heliopolis())
            continue;
        // Before 15:00 in Cairo the first teller records; from 15:00 the second.
        const QDateTime at = QDateTime::fromString(staffText(drink, "recorded_at"), Qt::ISODate)
                                 .toTimeZone(QTimeZone("Africa/Cairo"));
        EXPECT_EQ(staffText(drink, "recorded_by"), at.time().hour() < 15 ? mostafa : heba);
    }
}

// Recomputes an order from its first line. A unit price of 6000, quantity 1 and 4500 covered leave
// a line total of 1500; addons of 500 are charged on top, for a total of 2000.
TEST(StaffDrinksSeed, AnOrderChargesWhatThePoolDidNotCover)
{
    bool fullyCovered = false;
    for (const json::object &order : staffDrinksHistory().orders) {
        const json::object &line = order.at("items").as_array().at(0).as_object();
        qint64 addons = 0;
        for (const json::value &addon : line.at("addons").as_array())
            addons += intAt(addon.as_object(), "line_total");
        EXPECT_EQ(intAt(order, "total_amount"), intAt(line, "line_total") + addons);
        EXPECT_EQ(intAt(line, "line_total"), intAt(line, "unit_price") * intAt(line, "quantity")
                                                 - intAt(line, "staff_comp_minor"));
        EXPECT_FALSE(staffText(line, "staff_drink_id").isEmpty());
        // When the pool pays for everything there is no payment leg, yet the payment method is
        // still filled in as cash.
        if (intAt(order, "total_amount") == 0) {
            fullyCovered = true;
            EXPECT_TRUE(order.at("payment_legs").as_array().empty());
            EXPECT_EQ(staffText(order, "payment_method"), QStringLiteral("cash"));
        }
    }
    // Makes sure the history holds at least one such order, or the branch above would prove
    // nothing.
    EXPECT_TRUE(fullyCovered);
    // The first order of Heliopolis on 1 September.
    const json::object &first = staffDrinksHistory().orders.front();
    EXPECT_EQ(staffText(first, "order_ref"), QStringLiteral("HL-260901-T1-S01"));
    EXPECT_EQ(intAt(first, "order_number"), 501);
}

TEST(StaffDrinksSeed, EveryRunGivesTheSameRows)
{
    // Built afresh, while staffDrinksHistory() hands out the shared history; comparing the two
    // shows that building draws on nothing that varies between calls.
    const StaffDrinksHistory again = buildStaffDrinksHistory();
    const StaffDrinksHistory &once = staffDrinksHistory();
    // Sizes are asserted first because the loops index both lists by the same position.
    ASSERT_EQ(again.drinks.size(), once.drinks.size());
    ASSERT_EQ(again.orders.size(), once.orders.size());
    for (std::size_t i = 0; i < once.drinks.size(); ++i)
        ASSERT_EQ(json::serialize(again.drinks[i]), json::serialize(once.drinks[i]));
    for (std::size_t i = 0; i < once.orders.size(); ++i)
        ASSERT_EQ(json::serialize(again.orders[i]), json::serialize(once.orders[i]));
}

// Loading twice must not double the rows, and a staff_drinks table that someone has already used
// is left alone.
TEST(StaffDrinksSeed, LoadingFillsTheTablesOnceAndKeepsAClaimantsRows)
{
    const MockClock clock;
    MockDb db(clock);
    (void)db.table(QStringLiteral("orders")).rows();
    loadStaffDrinksSeed(db);
    const std::size_t orders = db.table(QStringLiteral("orders")).length();
    EXPECT_EQ(orders, staffDrinksHistory().orders.size());
    // The lines stand where the seed's sales keep theirs.
    const QString first = textAt(staffDrinksHistory().orders.front(), "id");
    // The order's id is also the id of its details row, so the lines are found without a separate
    // key.
    const MockRow details = db.table(QStringLiteral("order_details")).find(first);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->at("items").as_array().size(), 1U);
    EXPECT_EQ(db.table(QStringLiteral("staff_drinks")).length(),
              staffDrinksHistory().drinks.size());
    // The second call must find the work done and add nothing.
    loadStaffDrinksSeed(db);
    EXPECT_EQ(db.table(QStringLiteral("orders")).length(), orders);

    MockDb claimed(clock);
    (void)claimed.table(QStringLiteral("staff_drinks")).rows();
    loadStaffDrinksSeed(claimed);
    EXPECT_EQ(claimed.table(QStringLiteral("staff_drinks")).length(), 0U);
}

// Two services hold the same packed rows: a write through one leaves the other's row as drawn.
TEST(StaffDrinksSeed, ServicesShareThePackedRowsAndWriteApart)
{
    const MockClock clock;
    MockDb first(clock);
    MockDb second(clock);
    loadStaffDrinksSeed(first);
    loadStaffDrinksSeed(second);
    // The packed rows that both databases are expected to hold; the test compares against them
    // before and after the writes.
    const StaffDrinksRows &rows = staffDrinksRows();
    for (MockDb *db : {&first, &second}) {
        const auto [drinks, drinkBytes] = db->table(QStringLiteral("staff_drinks")).packedRows();
        // Right after loading every row is still packed, so the packed count equals the full row
        // count in both databases.
        EXPECT_EQ(drinks, rows.drinks.size());
        EXPECT_GT(drinkBytes, 0U);
        EXPECT_EQ(db->table(QStringLiteral("orders")).packedRows().first, rows.orders.size());
        EXPECT_EQ(db->table(QStringLiteral("order_details")).packedRows().first,
                  rows.orderDetails.size());
    }

    const QString drinkId = mockText(rows.drinks.front()->id());
    const QString orderId = mockText(rows.orders.front()->id());
    // Each write changes one field through the first database only; the checks below read the same
    // ids through both.
    first.table(QStringLiteral("staff_drinks")).update(drinkId, json::object{{"note", "changed"}});
    first.table(QStringLiteral("orders")).update(orderId, json::object{{"status", "voided"}});
    EXPECT_EQ(staffText(first.table(QStringLiteral("staff_drinks")).get(drinkId), "note"),
              QStringLiteral("changed"));
    EXPECT_EQ(second.table(QStringLiteral("staff_drinks")).get(drinkId),
              staffDrinksHistory().drinks.front());
    EXPECT_EQ(staffText(second.table(QStringLiteral("orders")).get(orderId), "status"),
              QStringLiteral("completed"));
    // The packed source is unpacked again last, to show that the write did not reach the rows that
    // a later load would hand out.
    EXPECT_EQ(rows.drinks.front()->unpack(), staffDrinksHistory().drinks.front());
}

} // namespace
} // namespace velto::mock::selling
