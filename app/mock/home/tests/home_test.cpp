/*
 * Checks the home reports at three depths: first the sums, windows, time zones and unit costs by
 * themselves, then the kept rollup against a plain walk over the same orders, then the routes with
 * their personas and refusals. Small hand-written orders pin exact piastres, while the seed
 * supplies many orders for comparing two ways to one answer. Several expected counts follow from
 * the seed and the mock clock, so a change to either moves them. The fixtures build a fresh
 * context for each test, which lets a test change tables freely.
 */
#include "mock/areas/demo_answers.h"
#include "mock/home/handlers.h"
#include "mock/home/margin.h"
#include "mock/home/rollup.h"
#include "mock/home/sales.h"
#include "mock/home/sums.h"

#include "mock/clock.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QDateTime>
#include <QTimeZone>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace velto::mock::home {
namespace {

namespace json = boost::json;
using namespace velto::mock::testing;

// Malformed text makes parse throw, so a test with a typing slip fails at that order and not later
// on a wrong sum. Each call allocates its own object, so no two orders share a row.
MockRow order(const char *json)
{
    return std::make_shared<json::object>(json::parse(json).as_object());
}

// The arguments are UTC, not the local time of the business; the rollup tests use dayStart for
// local midnights.
qint64 ms(int year, int month, int day, int hour, int minute = 0)
{
    return utcMillis(year, month, day, hour, minute);
}

TEST(HomeMockSales, TotalsCountOnlyCountedOrdersAndReadMoneyAsWholePiastres)
{
    // Each order brings its own rules: a fraction and a text where money belongs, a tip judged by
    // its own method, a voided order that has a tip, and a refunded one.
    const MockRows orders{
        order(
            R"({"status":"completed","total_amount":12.9,"subtotal":"x","tip_amount":500,"tip_is_cash":false,
                  "payment_method":"cash"})"),
        order(
            R"({"status":"completed","total_amount":1000,"tip_amount":300,"tip_payment_method":"cash",
                  "payment_method":"card"})"),
        order(R"({"status":"voided","total_amount":9999,"tip_amount":100})"),
        order(R"({"status":"refunded","total_amount":7777})"),
    };
    const SalesTotals totals = salesSums(orders, nullptr).totals;
    EXPECT_EQ(totals.counted, 2);
    EXPECT_EQ(totals.voided, 1); // the refunded order counts nowhere
    // 12.9 is cut to 12 before it is added, so the sum is 12 + 1000. Rounding would give 1013.
    EXPECT_EQ(totals.totalAmount, 1012);
    EXPECT_EQ(totals.subtotal, 0);
    // 500 + 300; the voided order's tip of 100 stays out.
    EXPECT_EQ(totals.tips, 800);
    // "tip_is_cash" false wins over a cash payment; without it the tip method decides.
    EXPECT_EQ(totals.cashTips, 300);
}

TEST(HomeMockSales, RevenueByMethodSplitsPaymentLegs)
{
    // The legs are one with a method, one without, which counts as cash, and an entry that is no
    // object, which is skipped. They add up to 5000 and not to the order's 5500, so the test would
    // notice the total being used in their place.
    const MockRows orders{
        order(R"({"status":"completed","total_amount":5500,"payment_method":"mixed",
                  "payment_legs":[{"method":"card","amount":3000},{"amount":2000},"junk"]})"),
        order(R"({"status":"completed","total_amount":700})"),
        order(R"({"status":"voided","total_amount":400,"payment_method":"card"})"),
    };
    const json::object map = methodsJson(salesSums(orders, nullptr));
    ASSERT_EQ(map.size(), 2u);
    // The object keeps insertion order, so the first key shows that card was met before cash.
    EXPECT_EQ(map.begin()->key(), "card");
    EXPECT_EQ(map.at("card").as_int64(), 3000);
    // 2000 from the leg without a method plus 700 from the order that names none. The voided card
    // order would have raised card to 3400.
    EXPECT_EQ(map.at("cash").as_int64(), 2700);
}

// A method is found by its stored text whether or not it is ASCII, and sums added from another
// set meet the same method again instead of listing it twice.
TEST(HomeMockSales, MethodsMeetAgainAcrossOrdersAndAddedSums)
{
    // The Arabic name takes the QString lookup and "card" the ASCII one. The Arabic one comes back
    // after another method, so it has to be found again and not just compared with the latest
    // entry.
    const MockRows first{
        order(R"({"status":"completed","total_amount":100,"payment_method":"محفظة"})"),
        order(R"({"status":"completed","total_amount":200,"payment_method":"card"})"),
        order(R"({"status":"completed","total_amount":300,"payment_method":"محفظة"})"),
    };
    const MockRows second{
        order(R"({"status":"completed","total_amount":40,"payment_method":"card"})"),
        order(R"({"status":"completed","total_amount":50,"payment_method":"محفظة"})"),
        order(R"({"status":"completed","total_amount":60,"payment_method":""})"),
    };
    SalesSums sums = salesSums(first, nullptr);
    sums.add(salesSums(second, nullptr));
    const json::object map = methodsJson(sums);
    ASSERT_EQ(map.size(), 3u) << json::serialize(map);
    // 100 + 300 from the first set and 50 from the second. Card is 200 + 40, and the order with an
    // empty method becomes the 60 of cash.
    EXPECT_EQ(map.at("محفظة").as_int64(), 450);
    EXPECT_EQ(map.at("card").as_int64(), 240);
    EXPECT_EQ(map.at("cash").as_int64(), 60);
}

// A day's sums are compacted once built; adding to them afterwards (orders or other sums) meets
// the same items again instead of listing them twice.
TEST(HomeMockSales, CompactedSumsAddUpAsTheyDid)
{
    MockSeed seed;
    MockRows first;
    MockRows second;
    // Takes up to 400 seed orders: the first 200 go to first, the next 200 to second, and the loop
    // stops as soon as second is full. The rows are copies, so the seed's own orders stay
    // untouched.
    for (const json::value &value : seed.orders()) {
        MockRows &half = first.size() < 200 ? first : second;
        half.push_back(std::make_shared<json::object>(value.as_object()));
        if (second.size() == 200)
            break;
    }
    const OrderLines lines(seed);
    // The place where an item was first met is compared too, so a lookup that points at the wrong
    // item shows even if the quantities happen to agree.
    const auto itemsOf = [](const SalesSums &sums) {
        std::vector<std::tuple<QString, QString, qint64, qint64, FirstSeen>> items;
        for (const ItemSum &item : sums.items)
            items.emplace_back(item.menuItemId, item.sizeKey, item.quantity, item.revenue,
                               item.first);
        return items;
    };
    // The copy is taken before compacting, so both sides start from equal sums and just one of
    // them loses its lookup.
    SalesSums kept = salesSums(first, &lines);
    SalesSums compacted = kept;
    compacted.compact();
    ASSERT_EQ(itemsOf(compacted), itemsOf(kept));
    ASSERT_FALSE(kept.items.empty());

    const SalesSums more = salesSums(second, &lines);
    kept.add(more);
    compacted.add(more);
    // The same orders are added again one by one, at positions from first.size() on, to run the
    // add of an order as well as the add of whole sums. The positions inside more start at 0 and
    // overlap those of first; both sides get the same calls in the same order, so equal places are
    // sorted alike.
    for (std::size_t i = 0; i < second.size(); ++i) {
        kept.add(*second[i], first.size() + i, &lines);
        compacted.add(*second[i], first.size() + i, &lines);
    }
    kept.sortByFirstSeen();
    compacted.sortByFirstSeen();
    EXPECT_EQ(itemsOf(compacted), itemsOf(kept));
    EXPECT_EQ(json::serialize(methodsJson(compacted)), json::serialize(methodsJson(kept)));
}

TEST(HomeMockSales, WindowsAreInclusiveAndThePreviousWindowHasEqualLength)
{
    MockClock clock;
    MockDb db(clock);
    // Order a lies exactly on the upper bound and belongs to the window, b is one millisecond past
    // it, and c is within the hours but on another branch.
    auto &orders = db.table(QStringLiteral("orders"));
    orders.insert(
        json::parse(R"({"id":"a","branch_id":"b1","created_at":"2026-10-08T12:00:00.000Z"})")
            .as_object(),
        false);
    orders.insert(
        json::parse(R"({"id":"b","branch_id":"b1","created_at":"2026-10-08T12:00:00.001Z"})")
            .as_object(),
        false);
    orders.insert(json::parse(R"({"id":"c","branch_id":"b2","created_at":"2026-10-08T11:00:00Z"})")
                      .as_object(),
                  false);
    const auto inside = mockRowsOf(
        ordersIn(db, {QStringLiteral("b1")}, ms(2026, 10, 8, 10), ms(2026, 10, 8, 12)));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->at("id").as_string(), "a");

    // Two hours from 10:00 on give the window from 8:00 to 10:00, so the instant 10:00 is a bound
    // of both. The current time of 0 would put the end before the start if it were used although
    // "to" is given.
    const auto previous = previousWindow(ms(2026, 10, 8, 10), ms(2026, 10, 8, 12), 0);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->first, ms(2026, 10, 8, 8));
    EXPECT_EQ(previous->second, ms(2026, 10, 8, 10));
    // Without a start there is no length to go back by, and a window that ends where it starts has
    // none either.
    EXPECT_FALSE(previousWindow(std::nullopt, ms(2026, 10, 8, 12), 0));
    EXPECT_FALSE(previousWindow(ms(2026, 10, 8, 12), ms(2026, 10, 8, 12), 0));
    // Without "to" the window ends now.
    EXPECT_EQ(previousWindow(ms(2026, 10, 8, 10), std::nullopt, ms(2026, 10, 8, 11))->first,
              ms(2026, 10, 8, 9));
}

TEST(HomeMockSales, PeriodsUseTheZonesWallClock)
{
    const qint64 instant = ms(2026, 10, 8, 7, 30); // 10:30 in Cairo (summer time)
    // The periods are local times written without an offset, so one instant has different texts in
    // different zones. "weekly" is not known and is answered as daily: 7:30 UTC is 16:30 in Tokyo,
    // still the 8th, and the period is that day's midnight.
    struct Row
    {
        const char *granularity;
        const char *zone;
        const char *period;
    } rows[] = {
        {"hourly", "Africa/Cairo", "2026-10-08T10:00:00"},
        {"hourly", "UTC", "2026-10-08T07:00:00"},
        {"daily", "Africa/Cairo", "2026-10-08T00:00:00"},
        {"monthly", "Africa/Cairo", "2026-10-01T00:00:00"},
        {"weekly", "Asia/Tokyo", "2026-10-08T00:00:00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.granularity);
        EXPECT_EQ(
            periodOf(instant, QString::fromLatin1(row.granularity), QString::fromLatin1(row.zone)),
            QString::fromLatin1(row.period));
    }
}

TEST(HomeMockSales, ScopeZoneFallsBackToTheOrganisationThenCairo)
{
    MockClock clock;
    MockDb db(clock);
    db.table(QStringLiteral("orgs"))
        .insert(json::parse(R"({"id":"o1","timezone":"Asia/Dubai"})").as_object(), false);
    db.table(QStringLiteral("branches"))
        .insert(json::parse(R"({"id":"b1","org_id":"o1","timezone":""})").as_object(), false);
    db.table(QStringLiteral("branches"))
        .insert(json::parse(R"({"id":"b2","org_id":"o1","timezone":"Europe/Paris"})").as_object(),
                false);
    // The branch's zone is an empty text, which counts as not set, so its organisation answers.
    // That is o1, named by the branch's own row, and not the "other" passed in.
    EXPECT_EQ(scopeZone(db, QStringLiteral("b1"), QStringLiteral("other")),
              QStringLiteral("Asia/Dubai"));
    EXPECT_EQ(scopeZone(db, QStringLiteral("b2"), QStringLiteral("o1")),
              QStringLiteral("Europe/Paris"));
    // The id for all branches has no row here, so the organisation passed in decides; when that
    // one is unknown as well, Cairo answers.
    EXPECT_EQ(scopeZone(db, kAllBranches, QStringLiteral("o1")), QStringLiteral("Asia/Dubai"));
    EXPECT_EQ(scopeZone(db, kAllBranches, QStringLiteral("none")), QStringLiteral("Africa/Cairo"));
}

TEST(HomeMockSales, DeliveryWithoutItsTableReadsDeliveryOrders)
{
    MockClock clock;
    MockDb db(clock);
    auto &orders = db.table(QStringLiteral("orders"));
    orders.insert(
        json::parse(
            R"({"branch_id":"b1","order_type":"delivery","status":"completed","total_amount":10000,
        "delivery_fee":1500,"delivery_channel":"in_mall","created_at":"2026-10-01T10:00:00Z"})")
            .as_object(),
        false);
    orders.insert(
        json::parse(
            R"({"branch_id":"b1","order_type":"delivery","status":"voided","total_amount":5000,
        "created_at":"2026-10-01T10:00:00Z"})")
            .as_object(),
        false);
    orders.insert(
        json::parse(
            R"({"branch_id":"b1","order_type":"dine_in","status":"completed","total_amount":800,
        "created_at":"2026-10-01T10:00:00Z"})")
            .as_object(),
        false);
    // Nothing fills a "delivery_orders" table here, so the channels come from the sums of the
    // orders themselves. Both bounds are open.
    const json::object report = deliverySalesReport(
        salesSums(mockRowsOf(ordersIn(db, {QStringLiteral("b1")}, {}, {})), nullptr).channels, {},
        {});
    const json::array &channels = report.at("channels").as_array();
    ASSERT_EQ(channels.size(), 4u);
    // Four channels are expected although the orders reach only two of them, "in_mall" by name and
    // "outside" by default. A channel without orders is still listed.
    const char *order[] = {"in_mall", "outside", "umbrella", "pickup"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(channels[i].at("channel").as_string(), order[i]);
    EXPECT_EQ(channels[0].at("orders").as_int64(), 1);
    // Goods revenue leaves the delivery fee out: 10000 - 1500.
    EXPECT_EQ(channels[0].at("goods_revenue").as_int64(), 8500);
    // The voided order is a cancelled order of the default channel.
    EXPECT_EQ(channels[1].at("cancelled_orders").as_int64(), 1);
    // The dine-in order's 800 is not delivery revenue, and the voided delivery is left out of the
    // average, which is 10000 over one order.
    EXPECT_EQ(report.at("total_revenue").as_int64(), 10000);
    EXPECT_EQ(report.at("avg_order_value").as_int64(), 10000);
    EXPECT_EQ(report.at("cancelled_orders").as_int64(), 1);
}

TEST(HomeMockSales, ComparisonRowAveragesTruncateAndVoidRateCountsVoids)
{
    const MockRows orders{order(R"({"status":"completed","total_amount":1001})"),
                          order(R"({"status":"completed","total_amount":1000})"),
                          order(R"({"status":"voided","total_amount":5})")};
    const json::object row = branchComparisonRow(
        json::parse(R"({"id":"b1","name":"Maadi"})").as_object(), salesSums(orders, nullptr));
    // 2001 over two counted orders is 1000.5, cut to 1000. The voided order's 5 is in neither
    // number.
    EXPECT_EQ(row.at("avg_order_value").as_int64(), 1000);
    // One void among three orders: voided orders belong to the divisor here, though not to that of
    // the average.
    EXPECT_NEAR(row.at("void_rate_pct").as_double(), 100.0 / 3.0, 1e-9);
    // A branch without orders has to give 0 for both figures and not divide by zero. Its row has
    // no name either, which must not stop the answer.
    const json::object empty
        = branchComparisonRow(json::parse(R"({"id":"b1"})").as_object(), SalesSums{});
    EXPECT_EQ(empty.at("avg_order_value").as_int64(), 0);
    EXPECT_EQ(empty.at("void_rate_pct").as_double(), 0.0);
}

TEST(HomeMockSales, CreatedAtReadsTheSeedsFormAndAnyOtherIsoText)
{
    // Seconds and milliseconds are added to a whole minute, so 9123 is 9.123 s. 2028 is a leap
    // year and 2026 is not, which makes 29 February a day in the one and none in the other.
    const struct
    {
        const char *createdAt;
        std::optional<qint64> expected;
    } cases[] = {
        {"2026-10-08T07:05:09.123Z", ms(2026, 10, 8, 7, 5) + 9123},
        {"2028-02-29T23:59:59.999Z", ms(2028, 2, 29, 23, 59) + 59999},
        {"2026-02-29T10:00:00.000Z", std::nullopt}, // no such day
        {"2026-04-31T10:00:00.000Z", std::nullopt},
        {"2026-10-08T24:00:00.000Z", ms(2026, 10, 9, 0)},      // the general reader's end of day
        {"2026-10-08T07:00:00Z", ms(2026, 10, 8, 7)},          // without milliseconds
        {"2026-10-08T09:00:00.000+02:00", ms(2026, 10, 8, 7)}, // with an offset
        {"2026-1x-08T07:00:00.000Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.createdAt);
        json::object row;
        row["created_at"] = c.createdAt;
        EXPECT_EQ(createdAtOf(row), c.expected);
    }
    // A number is not read as epoch milliseconds: the field has to be text.
    EXPECT_EQ(createdAtOf(json::object{{"created_at", 5}}), std::nullopt);
}

TEST(HomeMockSales, LinesSayWhatTheSeedsOrderLinesSay)
{
    MockSeed seed;
    const OrderLines source(seed);
    const json::array &orders = seed.orders();
    std::size_t compared = 0;
    // Samples one order in 37 across the whole seed. The seed's own order items are the expected
    // answer, compared line by line in the same order.
    for (std::size_t i = 0; i < orders.size(); i += 37) {
        const QString id = rowText(orders[i].as_object(), "id");
        const json::array items = seed.orderItems(id);
        const std::vector<HomeLine> lines = source.of(id);
        // This has to end the test on a mismatch, as the loop below uses positions in lines to
        // index items.
        ASSERT_EQ(lines.size(), items.size()) << id.toStdString();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const json::object &item = items[l].as_object();
            const QString size = rowText(item, "size_label");
            // The addons' quantities are summed as they stand and not multiplied by the quantity
            // of the line.
            qint64 addonUnits = 0;
            for (const json::value &addon : item.at("addons").as_array())
                addonUnits += addon.at("quantity").as_int64();
            EXPECT_EQ(lines[l].menuItemId, rowText(item, "menu_item_id"));
            EXPECT_EQ(lines[l].sizeKey, size.isEmpty() ? QStringLiteral("one_size") : size);
            EXPECT_EQ(lines[l].itemName, rowText(item, "item_name"));
            EXPECT_EQ(lines[l].quantity, item.at("quantity").as_int64());
            EXPECT_EQ(lines[l].lineTotal, item.at("line_total").as_int64());
            EXPECT_EQ(lines[l].addonUnits, addonUnits);
            ++compared;
        }
    }
    // Without this the test would also pass if the sampled orders had no lines to compare.
    EXPECT_GT(compared, 200U);
    EXPECT_TRUE(source.of(QStringLiteral("not-an-order")).empty());
}

TEST(HomeMockMargin, UnitCostsAreTheRecipesCosts)
{
    struct Row
    {
        const char *item;
        const char *size;
        // An unknown cost is none and not 0, since with a cost of 0 the whole price would pass for
        // margin.
        std::optional<qint64> cost;
    } rows[] = {
        // 180 ml of milk at 4.2 (756) and the espresso base's 18 g of house blend at 95 (1710).
        {"latte", "Regular", 2466},
        {"latte", "Large", 3573},
        {"v60", "one_size", 3600}, // 20 g of Ethiopia at 180, no base, no packaging
        {"pistachio_latte", "Regular", std::nullopt}, // pistachio paste has no cost
        {"avocado", "one_size", std::nullopt},        // no recipe
        {"latte", "one_size", std::nullopt},          // a size the latte lacks
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(homeUnitCost(MockSeed::menuItemId(QString::fromLatin1(row.item)),
                               QString::fromLatin1(row.size)),
                  row.cost);
    }
    // An id outside the seed is an ordinary question with the answer none, not a failure.
    EXPECT_EQ(homeUnitCost(QStringLiteral("not-a-seed-item"), QStringLiteral("one_size")),
              std::nullopt);
    EXPECT_EQ(homeItemsWithRecipes(), 30);
}

TEST(HomeMockMargin, AWindowWithoutSalesFlagsTheMenuButPricesNothing)
{
    // Neither ledger has any sales and they differ only in the last argument, so a difference in
    // their flags comes from whether the window has a start.
    const MarginLedger withStart = marginLedger(SalesSums{}, SalesSums{}, true);
    const MarginLedger open = marginLedger(SalesSums{}, SalesSums{}, false);
    ASSERT_FALSE(withStart.rows.empty());
    for (const json::object &row : withStart.rows) {
        const json::array &flags = row.at("flags").as_array();
        // Stops the test before flags[0] is read from an empty array.
        ASSERT_FALSE(flags.empty());
        EXPECT_EQ(flags[0].at("kind").as_string(), "removal_candidate");
        for (const json::value &flag : flags)
            EXPECT_NE(flag.at("kind").as_string(), "price_candidate");
        EXPECT_TRUE(row.at("margin").is_null());
    }
    // Without a start only the items without a recipe are flagged.
    qint64 flagged = 0;
    for (const json::object &row : open.rows)
        flagged += qint64(row.at("flags").as_array().size());
    EXPECT_EQ(flagged, open.signalCount);
    // A start adds exactly one flag to each row, the removal candidate. Taking one per row away
    // brings the count back to that of the open window.
    EXPECT_EQ(open.signalCount, withStart.signalCount - qint64(withStart.rows.size()));
    // Without revenue there is nothing to take a percentage of, so the answer is null and not 0.
    EXPECT_TRUE(withStart.totals.at("margin_pct").is_null());
}

TEST(HomeMockMargin, ThirtyDaysOfTradingRankMarginsAndPriceTheLatte)
{
    MockSeed seed;
    MockRows orders;
    for (const json::value &value : seed.orders())
        orders.push_back(std::make_shared<json::object>(value.as_object()));
    const OrderLines lines(seed);
    const SalesSums sums = salesSums(orders, &lines);
    const json::object watch
        = marginWatch(kAllBranches, ms(2026, 9, 8, 0), sums, SalesSums{}, ms(2026, 10, 8, 7));
    const json::array &top = watch.at("top").as_array();
    const json::array &bottom = watch.at("bottom").as_array();
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(bottom.size(), 3u);
    // The top list runs from the highest margin down and the bottom list from the lowest up. Their
    // last entries are thus the weakest of the best and the strongest of the worst, which is the
    // pair compared across the lists.
    EXPECT_GE(top[0].at("margin").as_int64(), top[1].at("margin").as_int64());
    EXPECT_LE(bottom[0].at("margin").as_int64(), bottom[1].at("margin").as_int64());
    EXPECT_GE(top[2].at("margin").as_int64(), bottom[2].at("margin").as_int64());

    const MarginLedger ledger = marginLedger(sums, SalesSums{}, true);
    // Stays true from the first row without a margin on, so the check in the loop fails as soon as
    // a known margin follows an unknown one.
    bool seenUnknown = false;
    for (const json::object &row : ledger.rows) {
        seenUnknown = seenUnknown || row.at("margin").is_null();
        EXPECT_TRUE(!seenUnknown || row.at("margin").is_null()) << "rows with a margin come first";
        if (row.at("menu_item_id").as_string() == MockSeed::menuItemId(u"latte").toStdString()
            && row.at("size_label").as_string() == "Regular") {
            // 2466 is the cost of one regular latte from the recipe test, so cost and margin
            // follow from the quantity alone. The quantity must be above 0, or the cost check
            // would compare 0 with 0.
            const qint64 q = row.at("quantity_sold").as_int64();
            ASSERT_GT(q, 0);
            EXPECT_EQ(row.at("cost").as_int64(), q * 2466);
            EXPECT_EQ(row.at("margin").as_int64(), row.at("revenue").as_int64() - q * 2466);
            // A latte at 79 % sits above the 60 % target: no pricing signal.
            for (const json::value &flag : row.at("flags").as_array())
                EXPECT_NE(flag.at("kind").as_string(), "below_target");
        }
    }
    EXPECT_EQ(watch.at("target_pct").as_double(), 60.0);
    EXPECT_GT(watch.at("totals").at("margin_known").as_int64(), 0);
}

class HomeMockRollup : public ::testing::Test
{
protected:
    // Declared before db, which is a reference obtained from it: members are initialised in the
    // order of their declaration.
    MockContext context;
    MockDb &db = context.db();

    void SetUp() override { seedHomeTables(db); }

    std::vector<QString> oakrunBranches()
    {
        // Filled from the rows' organisation, in table order, so the scope follows what the table
        // holds and no list of branches has to be kept here.
        std::vector<QString> ids;
        for (const MockRow &row : db.table(QStringLiteral("branches")).rows())
            if (rowText(*row, "org_id") == SeedIds::oakrunOrg())
                ids.push_back(rowText(*row, "id"));
        return ids;
    }
    // The instant a local day of the business starts, as the period presets bound it.
    qint64 dayStart(QDate day) const
    {
        // Midnight is made from a date in the zone and not by stepping 24 hours, so a day that
        // starts after a clock change still gets its right start.
        return QDateTime(day, QTime(0, 0), QTimeZone("Africa/Cairo")).toMSecsSinceEpoch();
    }
};

// Each answer is made twice, from the rollup's sums and from a walk over the rows in the window,
// and both must give the same JSON text, the order of keys and entries included. Windows that
// start or end inside a day matter most, as sums of whole days do not fit them.
TEST_F(HomeMockRollup, AnswersAreTheWalksForEveryPeriodPresetAndScope)
{
    // A time that does not read: only a window without bounds counts it.
    db.table(QStringLiteral("orders"))
        .insert(json::parse(R"({"id":"undated","branch_id":")" + SeedIds::maadi().toStdString()
                            + R"(","status":"completed","total_amount":700,"created_at":"soon"})")
                    .as_object(),
                false);
    const qint64 now = db.clock().nowMs();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, QTimeZone("Africa/Cairo")).date();
    const auto preset = [&](QDate first, QDate last) {
        // The bounds are inclusive, so a preset ends one millisecond before the midnight after its
        // last day. Ending at that midnight would take in an order of the next day.
        return std::pair<Bound, Bound>{dayStart(first), dayStart(last.addDays(1)) - 1};
    };
    struct Window
    {
        const char *name;
        std::pair<Bound, Bound> bounds;
    };
    // The order matters: the loop below takes the first five entries as the presets, and the entry
    // at index 3, the thirty days, is used again at the end of the test.
    std::vector<Window> windows{
        {"today", preset(today, today)},
        {"yesterday", preset(today.addDays(-1), today.addDays(-1))},
        {"last 7 days", preset(today.addDays(-6), today)},
        {"last 30 days", preset(today.addDays(-29), today)},
        {"month to date", preset(QDate(today.year(), today.month(), 1), today)},
        {"no bounds", {std::nullopt, std::nullopt}},
        {"from only", {dayStart(today.addDays(-3)) + 1, std::nullopt}},
        {"cutting days", {dayStart(today.addDays(-5)) + 13 * 3600000 + 37 * 60000, now - 1}},
    };
    // Margin watch's window before each preset cuts its first day by a millisecond.
    for (std::size_t i = 0, presets = 5; i < presets; ++i) {
        // For a day from D to D + 24 h - 1 ms the window before runs from D - 24 h + 1 ms to D, so
        // it also reaches one instant into the day that follows. The number of presets is fixed
        // beforehand because the loop appends to the vector it reads.
        const auto before = previousWindow(windows[i].bounds.first, windows[i].bounds.second, now);
        ASSERT_TRUE(before);
        windows.push_back({"before a preset", {before->first, before->second}});
    }
    const std::vector<std::pair<const char *, std::vector<QString>>> scopes{
        {"all branches", oakrunBranches()},
        {"one branch", {SeedIds::maadi()}},
        {"a branch without orders", {QStringLiteral("no-such-branch")}},
    };

    SalesRollupCache cache;
    // Taken after the undated order was inserted, so the rollup has it as well. The same rollup
    // then answers each window and scope.
    const auto rollup = cache.of(db);
    const OrderLines lines(db);
    const json::object branchRow = json::parse(R"({"id":"b","name":"Branch"})").as_object();
    for (const Window &window : windows) {
        for (const auto &[scopeName, branches] : scopes) {
            SCOPED_TRACE(std::string(window.name) + ", " + scopeName);
            const auto [from, to] = window.bounds;
            const MockRows rows = mockRowsOf(ordersIn(db, branches, from, to));
            const SalesSums walked = salesSums(rows, &lines);
            const SalesSums rolled = rollup->sumsIn(branches, from, to);
            // This count includes voided and refunded orders, so it has to equal the number of
            // rows. It catches a lost order that changes no amount, such as a refunded one.
            EXPECT_EQ(rolled.orders, qint64(rows.size()));
            EXPECT_EQ(json::serialize(branchSalesReport("b", "Branch", from, rolled, to, 100)),
                      json::serialize(branchSalesReport("b", "Branch", from, walked, to, 100)));
            EXPECT_EQ(json::serialize(branchComparisonRow(branchRow, rolled)),
                      json::serialize(branchComparisonRow(branchRow, walked)));
            EXPECT_EQ(json::serialize(deliverySalesReport(rolled.channels, from, to)),
                      json::serialize(deliverySalesReport(walked.channels, from, to)));
            EXPECT_EQ(json::serialize(marginWatch("b", from, rolled, SalesSums{}, to)),
                      json::serialize(marginWatch("b", from, walked, SalesSums{}, to)));
            // With 13 windows, 3 scopes, 3 granularities and 2 zones this makes 234 pairs of time
            // series, hence the nested traces that name the failing one.
            for (const char *granularity : {"hourly", "daily", "monthly"}) {
                // The seed's own zone takes whole days; another walks each day's orders.
                for (const char *zone : {"Africa/Cairo", "Asia/Tokyo"}) {
                    SCOPED_TRACE(std::string(granularity) + " in " + zone);
                    const QString g = QString::fromLatin1(granularity);
                    const QString z = QString::fromLatin1(zone);
                    EXPECT_EQ(json::serialize(
                                  salesTimeseries(rollup->periodsIn(branches, from, to, g, z))),
                              json::serialize(salesTimeseries(salesPeriods(lines, rows, g, z))));
                }
            }
        }
    }
    // Not equal by being empty: thirty days of the seed are thousands of orders in every method.
    const SalesSums month
        = rollup->sumsIn(oakrunBranches(), windows[3].bounds.first, windows[3].bounds.second);
    EXPECT_GT(month.totals.counted, 1000);
    EXPECT_GT(month.methods.size(), 1u);
    EXPECT_GT(month.totals.voided, 0);
}

TEST_F(HomeMockRollup, AChangedOrdersTableIsRolledUpAgain)
{
    SalesRollupCache cache;
    const auto first = cache.of(db);
    EXPECT_EQ(cache.of(db), first) << "an unchanged table keeps its rollup";
    const std::vector<QString> branches{SeedIds::maadi()};
    // Kept from before the changes, as the checks below compare differences and not fixed amounts.
    const SalesSums before = first->sumsIn(branches, std::nullopt, std::nullopt);

    MockTable &orders = db.table(QStringLiteral("orders"));
    // It has to be a counted order of the branch asked about. Voiding any other order would not
    // move both of the numbers checked below.
    const MockRow counted = orders.firstWhere([](const json::object &row) {
        return rowText(row, "branch_id") == SeedIds::maadi() && isCounted(row);
    });
    ASSERT_TRUE(counted);
    // Voided in place, as the void answer does, and said so.
    (*counted)["status"] = "voided";
    // Writing through the row goes past the table, which has to be told before the cache is asked
    // again; otherwise the cache could not know that its sums are old.
    orders.changed();
    const auto voided = cache.of(db);
    ASSERT_NE(voided, first);
    const SalesSums after = voided->sumsIn(branches, std::nullopt, std::nullopt);
    // Voiding moves the order from one side to the other: one more void, and its whole amount gone
    // from the revenue.
    EXPECT_EQ(after.totals.voided, before.totals.voided + 1);
    EXPECT_EQ(after.totals.totalAmount,
              before.totals.totalAmount - moneyOf(*counted, "total_amount"));

    const QString id = rowText(*counted, "id");
    orders.removeWhere([&](const json::object &row) { return rowText(row, "id") == id; });
    // No call of changed() this time: removing through the table has to be enough. The count is
    // one below the first one, because voiding had left the number of orders as it was.
    EXPECT_EQ(cache.of(db)->sumsIn(branches, std::nullopt, std::nullopt).orders, before.orders - 1);
}

// Every area's demo answers, as the app assembles them.
std::vector<MockRegistrar> allDemoAnswers()
{
    // Each call makes new ports, so two servers in one test share no state through them.
    return areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                           std::make_shared<state::testing::LocalCatalogPort>(),
                           std::make_shared<state::testing::TzTimePort>(),
                           std::make_shared<state::testing::LocalSulvanePort>());
}

class HomeMockRoutes : public ::testing::Test
{
protected:
    // Declared before the server, which is built from it.
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};

    void SetUp() override { registerMockAreas(server, allDemoAnswers()); }

    // The request is answered for the persona the server has at that moment, so a test sets the
    // persona first, and it holds for the requests after it.
    MockResponse ask(const QString &path, api::ApiQuery query = {})
    {
        return respondNow(server, get(path, std::move(query)));
    }
    static QString errorOf(const MockResponse &response)
    {
        // Looking up "error" throws when the body lacks it, so an answer that should have been a
        // refusal fails the test and is not compared as an empty text.
        return QString::fromUtf8(jsonOf(response.body).at("error").as_string().c_str());
    }
};

TEST(HomeMockRegistrar, RegistersItsFourRoutesInOrder)
{
    auto context = std::make_shared<MockContext>();
    MockServer server(context);
    registerHomeMocks(server, context->db());
    const QStringList routes = server.routes();
    ASSERT_GE(routes.size(), 4);
    // Just the last four routes are compared, in their order of registration, so the test does not
    // depend on what the list holds before them.
    EXPECT_EQ(routes.mid(routes.size() - 4),
              (QStringList{QStringLiteral("GET /reports/branches/{branch_id}/delivery-sales"),
                           QStringLiteral("GET /insights/branches/{branch_id}/margin-watch"),
                           QStringLiteral("GET /tills/branches/{branch_id}/open"),
                           QStringLiteral("GET /orgs/{id}/onboarding")}));
}

TEST_F(HomeMockRoutes, RefusalsCarryTheServicesWords)
{
    struct Row
    {
        const char *name;
        Persona persona;
        QString path;
        int status;
        const char *error;
    } rows[] = {
        {"another organisation's comparison", Persona::Owner,
         "/reports/orgs/" + SeedIds::quarrowOrg() + "/comparison", 403, "Forbidden: Not your org"},
        {"an unknown branch", Persona::Owner,
         QStringLiteral("/reports/branches/nope/delivery-sales"), 404,
         "Not found: Branch not found"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.setPersona(row.persona);
        const MockResponse response = ask(row.path);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(errorOf(response), QString::fromUtf8(row.error));
    }
    // A platform request that names no organisation, on a service without a default one.
    auto bare = std::make_shared<MockContext>(MockClock(), QString());
    MockServer platform(bare, Persona::Platform);
    registerMockAreas(platform, allDemoAnswers());
    // The id for all branches says nothing about whose branches are meant. With no organisation
    // from the persona or the context, the answer is a refusal and not an empty report.
    const MockResponse response
        = respondNow(platform, get("/reports/branches/" + kAllBranches + "/sales"));
    EXPECT_EQ(response.status, 403);
    EXPECT_EQ(errorOf(response), QStringLiteral("Forbidden: No organization in scope"));
}

TEST_F(HomeMockRoutes, ADeletedBranchIsNotFoundOnEveryReport)
{
    (void)ask("/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison"); // seeds the tables
    // The branch is deleted by a mark: its row stays in the table with "deleted_at" set. The
    // reports therefore have to look at that field, and finding the row is not enough.
    context->db()
        .table(QStringLiteral("branches"))
        .update(SeedIds::maadi(),
                json::parse(R"({"deleted_at":"2026-10-01T00:00:00Z"})").as_object());
    for (const char *suffix : {"/sales", "/sales/timeseries", "/delivery-sales"}) {
        SCOPED_TRACE(suffix);
        const MockResponse response
            = ask("/reports/branches/" + SeedIds::maadi() + QString::fromLatin1(suffix));
        EXPECT_EQ(response.status, 404);
        EXPECT_EQ(errorOf(response), QStringLiteral("Not found: Branch not found"));
    }
    EXPECT_EQ(ask("/insights/branches/" + SeedIds::maadi() + "/margin-watch").status, 404);
    const json::value comparison
        = jsonOf(ask("/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison").body);
    // One fewer than the four branches the comparison lists when none is deleted.
    EXPECT_EQ(comparison.at("branches").as_array().size(), 3u);
}

TEST_F(HomeMockRoutes, SalesLimitTopItemsAndEchoTheWindow)
{
    api::ApiQuery query;
    query.set(QStringLiteral("from"), {QStringLiteral("2026-09-08T00:00:00Z")});
    query.set(QStringLiteral("to"), {QStringLiteral("2026-10-08T07:00:00Z")});
    const json::value whole
        = jsonOf(ask("/reports/branches/" + kAllBranches + "/sales", query).body);
    // Twenty top items without a limit, as the service answers.
    EXPECT_EQ(whole.at("top_items").as_array().size(), 20u);
    EXPECT_EQ(whole.at("branch_name").as_string(), "All branches");
    // The bound comes back in the service's own form, with milliseconds, although it was sent
    // without them.
    EXPECT_EQ(whole.at("from").as_string(), "2026-09-08T00:00:00.000Z");
    EXPECT_GT(whole.at("total_orders").as_int64(), 1000);
    query.set(QStringLiteral("limit"), {QStringLiteral("3")});
    EXPECT_EQ(jsonOf(ask("/reports/branches/" + kAllBranches + "/sales", query).body)
                  .at("top_items")
                  .as_array()
                  .size(),
              3u);
    query.set(QStringLiteral("limit"), {QStringLiteral("three")});
    EXPECT_EQ(ask("/reports/branches/" + kAllBranches + "/sales", query).status, 400);
    // A new query is needed, as the old one still carries the limit that is no number and would be
    // answered with 400 for that alone.
    api::ApiQuery bad;
    bad.set(QStringLiteral("from"), {QStringLiteral("yesterday")});
    EXPECT_EQ(ask("/reports/branches/" + kAllBranches + "/sales", bad).status, 400);
}

TEST_F(HomeMockRoutes, TheComparisonSumsToTheAllBranchesReport)
{
    // Neither request names a window, so both cover the same orders and the amounts can be
    // compared exactly.
    const json::value comparison
        = jsonOf(ask("/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison").body);
    const json::value all = jsonOf(ask("/reports/branches/" + kAllBranches + "/sales").body);
    const json::array &branches = comparison.at("branches").as_array();
    ASSERT_EQ(branches.size(), 4u);
    qint64 revenue = 0, orders = 0;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        revenue += branches[i].at("total_revenue").as_int64();
        orders += branches[i].at("total_orders").as_int64();
        // The branches come by revenue, highest first, and equal neighbours are allowed. The first
        // one has no neighbour before it to compare with.
        if (i > 0) {
            EXPECT_GE(branches[i - 1].at("total_revenue").as_int64(),
                      branches[i].at("total_revenue").as_int64());
        }
    }
    EXPECT_EQ(revenue, all.at("total_revenue").as_int64());
    EXPECT_EQ(orders, all.at("total_orders").as_int64());
}

TEST_F(HomeMockRoutes, AnUnknownGranularityIsAnsweredDaily)
{
    api::ApiQuery query;
    query.set(QStringLiteral("granularity"), {QStringLiteral("weekly")});
    // The 38 points expected below are the days from 1 September to 8 October, 30 and 8, with one
    // point for each.
    const json::array points
        = jsonOf(ask("/reports/branches/" + SeedIds::zamalek() + "/sales/timeseries", query).body)
              .as_array();
    // Thirty days of trading, today's morning included, after the staff drinks rung on the tills
    // from 1 September.
    ASSERT_EQ(points.size(), 38u);
    // Midnight on each period is what tells daily points from hourly ones, which the count alone
    // would not show.
    for (const json::value &point : points)
        EXPECT_TRUE(QString::fromUtf8(point.at("period").as_string().c_str())
                        .endsWith(QStringLiteral("T00:00:00")));
}

TEST_F(HomeMockRoutes, OpenTillsAreTheBranchesOpenOnesNewestFirst)
{
    const json::array tills
        = jsonOf(ask("/tills/branches/" + SeedIds::maadi() + "/open").body).as_array();
    ASSERT_EQ(tills.size(), 1u); // today's morning till; the evening one has not opened yet
    EXPECT_EQ(tills[0].at("status").as_string(), "open");
    server.setPersona(Persona::Manager);
    // The expected status is asked of personaSeesBranch and not written down, so the test holds
    // whichever branches the manager may see.
    EXPECT_EQ(ask("/tills/branches/" + SeedIds::maadi() + "/open").status,
              personaSeesBranch(Persona::Manager, SeedIds::maadi()) ? 200 : 403);
}

// Home's own stand-in for the onboarding answer, without the areas that own its tables.
class HomeMockFallbacks : public HomeMockRoutes
{
protected:
    // Takes the place of the parent's SetUp and does not call it, so just home's routes are
    // registered and no other area can answer the same path.
    void SetUp() override { registerHomeMocks(server, context->db()); }
};

TEST_F(HomeMockFallbacks, OnboardingCountsTheOrganisationsTables)
{
    MockDb &db = context->db();
    // Seeded by hand because no request has been made yet, and the update below needs the
    // organisation's row to be there.
    seedHomeTables(db);
    db.table(QStringLiteral("orgs"))
        .update(SeedIds::oakrunOrg(),
                json::parse(R"({"logo_url":"https://x/logo.png"})").as_object());
    db.table(QStringLiteral("payment_methods"))
        .insert(json::parse(R"({"org_id":")" + SeedIds::oakrunOrg().toStdString()
                            + R"(","is_active":true})")
                    .as_object());
    db.table(QStringLiteral("payment_methods"))
        .insert(json::parse(R"({"org_id":")" + SeedIds::oakrunOrg().toStdString()
                            + R"(","is_active":false})")
                    .as_object());
    // Counted as the onboarding answers count it: a method not marked active is not set up.
    db.table(QStringLiteral("payment_methods"))
        .insert(json::parse(R"({"org_id":")" + SeedIds::oakrunOrg().toStdString() + R"("})")
                    .as_object());
    const json::value status = jsonOf(ask("/orgs/" + SeedIds::oakrunOrg() + "/onboarding").body);
    const json::array &steps = status.at("steps").as_array();
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].at("key").as_string(), "org_profile");
    EXPECT_EQ(steps[0].at("count").as_int64(), 1);
    EXPECT_EQ(steps[1].at("count").as_int64(), 4);
    EXPECT_EQ(steps[2].at("count").as_int64(), 1);
    // One active method is enough for the step, although two of the three stored ones do not
    // count.
    EXPECT_TRUE(steps[2].at("done").as_bool());
    EXPECT_EQ(steps[3].at("count").as_int64(), 0); // no categories table here
    EXPECT_EQ(steps[6].at("count").as_int64(), 30);
    EXPECT_GT(steps[9].at("count").as_int64(), 0);
    EXPECT_FALSE(status.at("can_complete").as_bool());
    EXPECT_EQ(status.at("recipe_coverage").as_double(), 0.0);
    // Comes last, as it changes the persona for any request that follows in this test.
    server.setPersona(Persona::SulvaneOnly);
    EXPECT_EQ(ask("/orgs/" + SeedIds::oakrunOrg() + "/onboarding").status, 403);
}

// The completion is the one the onboarding answers give: as seeded, then as stored once made here.
TEST_F(HomeMockFallbacks, OnboardingCompletionIsTheSeededOneUntilOneIsStored)
{
    const QString path = "/orgs/" + SeedIds::oakrunOrg() + "/onboarding";
    // Asked before a completion is stored, so the expected value is the seed's own, read from
    // MockSeed and not repeated here.
    const json::value seeded = jsonOf(ask(path).body);
    EXPECT_TRUE(seeded.at("completed").as_bool());
    EXPECT_EQ(seeded.at("completed_at"),
              MockSeed::onboarding(SeedIds::oakrunOrg()).at("completed_at"));
    // The row's id is the organisation's id, which ties the completion to the organisation asked
    // about.
    context->db()
        .table(QStringLiteral("org_onboarding"))
        .insert(json::parse(R"({"id":")" + SeedIds::oakrunOrg().toStdString()
                            + R"(","completed_at":"2026-12-30T09:00:00Z"})")
                    .as_object());
    const json::value stored = jsonOf(ask(path).body);
    EXPECT_TRUE(stored.at("completed").as_bool());
    // The stored text comes back unchanged, without the milliseconds that the sales report writes
    // into its bounds.
    EXPECT_EQ(stored.at("completed_at").as_string(), "2026-12-30T09:00:00Z");
}

} // namespace
} // namespace velto::mock::home
