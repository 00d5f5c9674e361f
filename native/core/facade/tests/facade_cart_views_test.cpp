// What a cart carries beside its lines (its discount and its deal applications) and the view of
// its lines: the staff drink's split, the deal cut, combo picks and kitchen notes.
#include "core/facade/cart_line_keys.h"
#include "core/facade/cart_offers.h"
#include "core/facade/cart_views.h"
#include "core/ledger/store_open.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Pins how a cart's stored discounts and deal applications are read back, and how its stored lines
// become views. The CartOffersTest cases write raw text under "cart:" keys in a store the fixture
// opens anew for each test, then read it through the loaders, so the stored format itself is under
// test. The CartViews cases need no store and hand StoredLine values straight to cart_item_views.
// A scope named "t" reads keys ending in "@table:t", while std::nullopt reads the bare key.
class CartOffersTest : public ::testing::Test
{
protected:
    // A failed ASSERT_TRUE here returns from put alone: the test is marked failed, but its body
    // goes on with the old value.
    void put(const std::string &key, const std::string &value)
    {
        ASSERT_TRUE(store->kv_put(key, value));
    }
    std::shared_ptr<Store> store = *ledger::open_store("");
};

TEST_F(CartOffersTest, DiscountRecordsReadAsStoredOrAsNone)
{
    struct Row
    {
        const char *name;
        std::string id_text;
        std::optional<std::string> id;
        std::string manual_text;
        std::optional<ManualDiscount> manual;
    } rows[] = {
        {"never written", "", std::nullopt, "", std::nullopt},
        {"null and a one-value array", "null", std::nullopt, R"(["percent"])",
         ManualDiscount{"percent", std::nullopt, std::nullopt}},
        {"capital NULL, keyed", "NULL", "NULL", R"({"amount_minor":500,"kind":"amount"})",
         ManualDiscount{"amount", 500, std::nullopt}},
        {"a space first, no kind", " null", " null", R"({"amount_minor":500})", std::nullopt},
        {"four values", "d-1", "d-1", R"(["a",1,2,3])", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both keys are overwritten in every round, so no row sees the one before. The last row
        // leaves "d-1" behind, which the scope check at the end of the test relies on.
        put("cart:discount@table:t", row.id_text);
        put("cart:discount_manual@table:t", row.manual_text);
        // Only the exact text null reads as no discount; "NULL" and " null" come back as ids,
        // unchanged.
        EXPECT_EQ(*cart_load_discount_id(*store, "t"), row.id);
        // A manual discount reads from an object or from an array in member order. ["percent"]
        // fills the kind and leaves the other two members unset; four values, or an object without
        // its kind, read as none.
        EXPECT_EQ(*cart_load_manual_discount(*store, "t"), row.manual);
    }
    put("cart:discount_approval",
        R"({"id":"a","capability":"discount","approver_id":"u","approver_name":"M"})");
    put("cart:discount", "d-9");
    ASSERT_TRUE(cart_load_discount_approval(*store, std::nullopt)->has_value());
    // Clearing takes the approval along with the id, so an approval can't outlive the discount it
    // was given for.
    ASSERT_TRUE(cart_clear_discounts(*store, std::nullopt));
    EXPECT_FALSE(cart_load_discount_approval(*store, std::nullopt)->has_value());
    EXPECT_FALSE(cart_load_discount_id(*store, std::nullopt)->has_value());
    EXPECT_EQ(*cart_load_discount_id(*store, "t"), "d-1"); // another scope's stays
}

// One application that does not read empties the whole list: in the row whose second entry lacks
// "times", the good first entry is lost as well.
TEST_F(CartOffersTest, DealApplicationsReadWholeOrNotAtAll)
{
    const std::string keyed
        = R"({"id":"ap1","deal_id":"d1","name":"Two for one","times":2,"discount":-300,"extra":1,)"
          R"("lines":[{"key":"tea","units":2,"discount":-300,"extra":true}]})";
    // The array form goes by position: id, deal id, name, times, discount, lines. Within a line,
    // ["cake",1,150] is key "cake", 1 unit, discount 150.
    const std::string positional = R"(["ap2","d2","Combo",1,150,[["cake",1,150]]])";
    // The "extra" members of the keyed text are gone here. The comparison is between parsed
    // values, so the order of members within an object does not matter, but the order of the
    // applications does.
    const std::string snapshot
        = R"([{"deal_id":"d1","discount":-300,"id":"ap1","lines":[{"discount":-300,"key":"tea","units":2}],)"
          R"("name":"Two for one","times":2},)"
          R"({"deal_id":"d2","discount":150,"id":"ap2","lines":[{"discount":150,"key":"cake","units":1}],)"
          R"("name":"Combo","times":1}])";
    struct Row
    {
        const char *name;
        std::optional<std::string> stored;
        std::string value;
    } rows[] = {
        {"never written", std::nullopt, "[]"},
        {"reset", "[]", "[]"},
        {"keyed and positional", "[" + keyed + "," + positional + "]", snapshot},
        {"the second lacks times",
         "[" + keyed + R"(,{"id":"x","deal_id":"d","name":"n","discount":1,"lines":[]}])", "[]"},
        {"times with a fraction",
         R"([{"id":"x","deal_id":"d","name":"n","times":2.0,"discount":1,"lines":[]}])", "[]"},
        {"trailing text", "[" + keyed + "] x", "[]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the row that stores nothing would read a value left in the key. The first
        // round also shows that deleting an absent key succeeds.
        ASSERT_TRUE(store->kv_delete("cart:deals"));
        if (row.stored)
            put("cart:deals", *row.stored);
        EXPECT_EQ(cart_deals_value(cart_stored_deals(*store, std::string())),
                  json::parse(row.value));
    }
}

// A line with no staff mark, deal or combo; each test adds the one thing it is about.
StoredLine plain_line(int64_t price, int64_t qty)
{
    StoredLine line;
    line.item_id = "tea";
    line.name = "Tea";
    line.unit_price_minor = price;
    line.qty = qty;
    return line;
}

// The allowance counts per unit and is held between 0 and the unit price. For 3 units at 400, an
// allowance of 300 covers 900 and leaves 300 to pay, 500 covers only the 1200 the line costs, and
// -5 covers nothing. INT64_MAX must be cut down to the price before it is multiplied by the
// quantity, or the product would overflow. Covered and charged add up to the line total in each
// row.
TEST(CartViews, StaffDrinksAreSplitBetweenThePoolAndTheBill)
{
    struct Row
    {
        int64_t allowance;
        int64_t covered;
        int64_t charged;
    } rows[] = {{500, 1200, 0}, {300, 900, 300}, {-5, 0, 1200}, {INT64_MAX, 1200, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.allowance);
        StoredLine line = plain_line(400, 3);
        line.staff_drink = StoredStaffMark{"m-1", "for Sara", std::nullopt, row.allowance};
        // A deal on a staff drink must not show, so the cut and the name are set here only to be
        // found missing from the view.
        line.deal_cut = 100;
        line.deal_name = "ignored";
        const auto view = cart_item_views({line}).at(0);
        EXPECT_EQ(view.line_total_minor, 1200);
        ASSERT_TRUE(view.staff_drink);
        EXPECT_EQ(view.staff_drink->covered_minor, row.covered);
        EXPECT_EQ(view.staff_drink->charged_minor, row.charged);
        EXPECT_EQ(view.deal_cut_minor, 0);
        EXPECT_EQ(view.deal_name, std::nullopt);
        EXPECT_EQ(view.key, "tea|staff:m-1");
    }
}

// A cut is shown up to the line total: 2000 off 3 units at 500 shows as 1500. A cut of zero or
// less shows as 0 and takes the deal's name with it, and a combo shows neither, even with a cut of
// 200.
TEST(CartViews, DealCutsShowOnPlainLinesOnly)
{
    struct Row
    {
        int64_t cut;
        bool combo;
        int64_t shown;
        std::optional<std::string> name;
    } rows[] = {{2000, false, 1500, "Happy hour"},
                {0, false, 0, std::nullopt},
                {-10, false, 0, std::nullopt},
                {200, true, 0, std::nullopt}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cut);
        StoredLine line = plain_line(500, 3);
        line.deal_cut = row.cut;
        line.deal_name = "Happy hour";
        if (row.combo)
            line.combo = StoredCombo{{StoredPick{
                "s", "Slot", "x", "X", std::nullopt, 1, 0, 500, 0, {}, {}, std::nullopt}}};
        const auto view = cart_item_views({line}).at(0);
        EXPECT_EQ(view.kind, row.combo ? "combo" : "item");
        EXPECT_EQ(view.deal_cut_minor, row.shown);
        EXPECT_EQ(view.deal_name, row.name);
    }
}

// The label is matched without regard to case or surrounding blanks, so " ONE_Size\t" is hidden.
// The underscore must be there: "one size" is an ordinary label and stays.
TEST(CartViews, APickSizedOneSizeShowsNoSize)
{
    StoredLine line = plain_line(0, 1);
    const std::pair<const char *, bool> rows[]
        = {{"one_size", true}, {" ONE_Size\t", true}, {"one size", false}, {"ones_size", false}};
    for (const auto &[label, hidden] : rows) {
        StoredPick pick{"s", "Slot", "x", "X", std::string(label), 1, 0,
                        500, 0,      {},  {},  std::nullopt};
        line.combo = StoredCombo{{pick}};
        const auto picks = cart_item_views({line}).at(0).picks;
        // ASSERT, because the next line indexes the first pick.
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].size_label.has_value(), !hidden) << "'" << label << "'";
    }
}

TEST_F(CartOffersTest, KitchenNotesJoinByIdentityKey)
{
    const std::string staff_line
        = R"({"item_id":"tea","name":"Tea","unit_price_minor":500,"qty":1,)"
          R"("staff_drink":{"id":"m-1","note":"n","free_per_unit_minor":500}})";
    const std::string plain = R"({"item_id":"cake","name":"Cake","unit_price_minor":500,"qty":1})";
    put("cart:lines", "[" + staff_line + "," + plain + "]");
    // "cake" appears twice and the later value wins, hence "warm" below. The "tea" note matches no
    // line, since the only tea is a staff drink.
    put("cart:kitchen_notes", R"({"tea":"plain key","cake":"first","cake":"warm"})");
    auto views = cart_items(*store, std::nullopt);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ(views->at(0).kitchen_note, std::nullopt); // a staff drink keys with its mark
    EXPECT_EQ(views->at(1).kitchen_note, "warm");

    // A note that is not a string shows as no note, and the lines themselves still load.
    put("cart:kitchen_notes", R"({"cake":1})");
    EXPECT_EQ(cart_items(*store, std::nullopt)->at(1).kitchen_note, std::nullopt);
    // Views come from the lines alone: a note whose line has gone does not bring one back.
    put("cart:lines", "[]");
    put("cart:kitchen_notes", R"({"cake":"x"})");
    EXPECT_TRUE(cart_items(*store, std::nullopt)->empty());
}

} // namespace
