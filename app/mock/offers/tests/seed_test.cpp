// The offers seed: what it writes, the ids other areas rely on, and that it loads once.
#include "mock/db.h"
#include "mock/offers/seed.h"
#include "mock/offers/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::mock::offers {
namespace {

namespace json = boost::json;
using selling::textAt;
using testing::OffersService;

// Counts by kind instead of table length, since menu_items also holds rows whose kind is not
// "combo". The offers seed adds its combos to that shared table, so the length alone would change
// with the menu's own items.
std::size_t combosIn(MockDb &db)
{
    return db.table(QStringLiteral("menu_items"))
        .where(
            [](const json::object &row) { return textAt(row, "kind") == QLatin1String("combo"); })
        .size();
}

// Pins the row counts and how ids are built. A seed edit that adds or drops a row has to change
// the matching number here, and the same numbers in the tests below that load the seed again.
TEST(OffersSeedTest, WritesEveryTableWithTheCountsOtherAreasExpect)
{
    OffersService s;
    MockDb &db = s.db();
    EXPECT_EQ(db.table(QStringLiteral("offers_org_settings")).length(), 1u);
    EXPECT_EQ(db.table(QStringLiteral("offers_item_costs")).length(), 55u);
    EXPECT_EQ(db.table(QStringLiteral("combo_specs")).length(), 6u);
    EXPECT_EQ(db.table(QStringLiteral("deals")).length(), 5u);
    EXPECT_EQ(db.table(QStringLiteral("discounts")).length(), 7u);
    EXPECT_EQ(combosIn(db), 6u);

    const QString combo = OffersSeed::comboId(u"morning-croissant");
    // One id must be found in both tables: a combo is a menu_items row plus a combo_specs row
    // under the same id. These are ASSERTs because the lookup is dereferenced next, and a missing
    // row should end the test instead of crashing the run.
    ASSERT_TRUE(db.table(QStringLiteral("menu_items")).find(combo));
    ASSERT_TRUE(db.table(QStringLiteral("combo_specs")).find(combo));
    const json::object &spec = *db.table(QStringLiteral("combo_specs")).find(combo);
    // A slot id is derived from the combo's key and the slot's key together, and the seed's slot
    // order is kept, so pastry is expected at index 0.
    EXPECT_EQ(textAt(spec.at("slots").as_array()[0].as_object(), "id"),
              OffersSeed::slotId(u"morning-croissant", u"pastry"));
    // A cost row is keyed by the menu item's id, a bar and the size name, so each size of an item
    // has its own row. For latte the key ends in "|Large" and the cost is 4600.
    const json::object &cost
        = *db.table(QStringLiteral("offers_item_costs"))
               .find(MockSeed::menuItemId(u"latte") + QStringLiteral("|Large"));
    EXPECT_EQ(cost.at("cost").to_number<qint64>(), 4600);
}

TEST(OffersSeedTest, RowsCarryNullsAndEmptyListsWhereTheSeedHasNone)
{
    OffersService s;
    MockTable &items = s.db().table(QStringLiteral("menu_items"));
    const json::object &plain = *items.find(OffersSeed::comboId(u"coffee-cookie"));
    // at() throws on an absent key, so these checks require the key to be present and hold null or
    // an empty container. Leaving the key out of the row would fail the test too.
    EXPECT_TRUE(plain.at("category_id").is_null());
    EXPECT_TRUE(plain.at("description").is_null());
    EXPECT_TRUE(plain.at("description_translations").as_object().empty());
    const json::object &described = *items.find(OffersSeed::comboId(u"morning-croissant"));
    EXPECT_EQ(described.at("description_translations").as_object().size(), 2u);
    EXPECT_EQ(described.at("created_at").as_string(), "2026-03-02T09:00:00.000Z");
    EXPECT_EQ(described.at("updated_at").as_string(), "2026-09-01T09:00:00.000Z");

    MockTable &deals = s.db().table(QStringLiteral("deals"));
    const json::object &half = *deals.find(OffersSeed::dealId(u"iced-latte-half"));
    EXPECT_TRUE(half.at("price").is_null());
    EXPECT_TRUE(half.at("reward_pool").as_array().empty());
    EXPECT_TRUE(half.at("branch_overrides").as_array().empty());
    const json::object &free = *deals.find(OffersSeed::dealId(u"coffee-cookie-free"));
    // Boost.JSON compares objects regardless of key order, but a further key or a second override
    // would fail. The outer parentheses are needed because the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(free.at("branch_overrides"),
              (json::array{json::object{{"branch_id", testing::idText(SeedIds::zamalek())},
                                        {"is_active", false}}}));

    // The suhoor window crosses midnight and is stored as written.
    const json::object &suhoor
        = *s.db().table(QStringLiteral("combo_specs")).find(OffersSeed::comboId(u"suhoor-box"));
    const json::object &window = suhoor.at("windows").as_array()[0].as_object();
    EXPECT_EQ(window.at("starts_at").as_string(), "22:00");
    EXPECT_EQ(window.at("ends_at").as_string(), "03:00");
}

TEST(OffersSeedTest, LoadsOnceAndKeepsWhatHandlersChanged)
{
    OffersService s;
    MockDb &db = s.db();
    db.table(QStringLiteral("deals"))
        .update(OffersSeed::dealId(u"pastry-pair"), json::object{{"name", "Renamed"}});
    db.table(QStringLiteral("discounts")).remove(OffersSeed::discountId(u"student"));
    // The seed is already in db once the service is built, so this is a second load. It must
    // neither restore the old name nor bring back the removed discount: 7 seeded less 1 removed
    // leaves 6.
    OffersSeed::loadInto(db);
    EXPECT_EQ(
        textAt(*db.table(QStringLiteral("deals")).find(OffersSeed::dealId(u"pastry-pair")), "name"),
        QStringLiteral("Renamed"));
    EXPECT_EQ(db.table(QStringLiteral("discounts")).length(), 6u);
    EXPECT_EQ(combosIn(db), 6u);
}

TEST(OffersSeedTest, ASettingsRowWrittenFirstDoesNotKeepTheSeedOut)
{
    MockClock clock;
    // A bare database with no areas registered, so the settings row can be inserted before
    // loadInto runs. OffersService would have loaded the seed already.
    MockDb db(clock, selling::testing::sharedTestSeed());
    db.table(QStringLiteral("offers_org_settings"))
        .insert(json::object{{"id", testing::idText(SeedIds::oakrunOrg())},
                             {"combo_min_margin", "0.4000"}},
                false);
    OffersSeed::loadInto(db);
    EXPECT_EQ(db.table(QStringLiteral("combo_specs")).length(), 6u);
    EXPECT_EQ(db.table(QStringLiteral("deals")).length(), 5u);
    EXPECT_EQ(db.table(QStringLiteral("discounts")).length(), 7u);
    // The row that was there is kept as it was.
    EXPECT_EQ(db.table(QStringLiteral("offers_org_settings")).length(), 1u);
    // Length 1 together with the old margin shows that the load neither added a second settings
    // row nor overwrote this one, while the other tables were still filled.
    EXPECT_EQ(textAt(*db.table(QStringLiteral("offers_org_settings")).find(SeedIds::oakrunOrg()),
                     "combo_min_margin"),
              QStringLiteral("0.4000"));
}

TEST(OffersSeedTest, LegacyDiscountValue)
{
    // Rates above 0 and up to 1 come out times 100, others unscaled, and halves round away from
    // zero: 0.125 gives 12.5, then 13; 1 gives 100, but 1.5 gives 2 and -0.5 gives -1. Values
    // beyond qint64 clamp to its limits.
    const struct
    {
        double rate;
        qint64 value;
    } rows[] = {{0.125, 13},
                {1, 100},
                {0.15, 15},
                {2500, 2500},
                {0, 0},
                {-0.5, -1},
                {1.5, 2},
                {0.5, 50},
                {5000, 5000},
                {1e300, std::numeric_limits<qint64>::max()},
                {-1e300, std::numeric_limits<qint64>::min()}};
    // The rate is streamed into the message because all rows share one assertion, and EXPECT lets
    // the remaining rows run after a failure.
    for (const auto &row : rows)
        EXPECT_EQ(legacyDiscountValue(row.rate), row.value) << row.rate;
}

} // namespace
} // namespace velto::mock::offers
