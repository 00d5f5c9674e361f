// Cart line keys and held totals, and staff drinks leaving a cart held on a table: the marks
// dropped and the lines that became one folded, the notices kept and bounded.
#include "core/testing/facade_test_support.h"

#include "core/facade/cart_hold.h"
#include "core/facade/cart_line_keys.h"
#include "core/facade/staff_notices.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/sync/held_wire.h"

#include "base/json_record.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

StoredLine line_of(const std::string &text)
{
    auto line = velto::base::json::read_text<StoredLine>(text);
    EXPECT_TRUE(line) << text;
    return line ? *line : StoredLine{};
}

std::string plain(const std::string &item, int qty, const std::string &extra = "")
{
    return R"({"item_id":")" + item + R"(","name":")" + item + R"( name","unit_price_minor":500,)"
           + R"("qty":)" + std::to_string(qty) + extra + "}";
}

std::string mark(const std::string &id)
{
    return R"(,"staff_drink":{"id":")" + id + R"(","note":"for Sara","free_per_unit_minor":500})";
}

const std::string kMark1 = "00000000-0000-4000-8000-000000000001";
const std::string kMark2 = "00000000-0000-4000-8000-000000000002";

TEST(CartLineKeys, MergeKeysAndIdentities)
{
    const std::string combo_a
        = R"(,"combo":{"picks":[)"
          R"({"slot_id":"s1","item_id":"a","name":"a","qty":1,"unit_price_minor":0,"share_minor":1,"surcharge_minor":0},)"
          R"({"slot_id":"s2","item_id":"b","name":"b","size_label":"L","qty":2,"unit_price_minor":0,"share_minor":1,"surcharge_minor":0,)"
          R"("addons":[{"addon_item_id":"x","name":"x","price_modifier_minor":5,"qty":1}],"notes":"hot"}]})";
    struct Row
    {
        const char *name;
        std::string line;
        std::string merge_key;
        std::string identity;
    } rows[] = {
        {"only an item", plain("tea", 1), "tea", "tea"},
        {"an empty size is present", plain("tea", 1, R"(,"size_label":"")"), "tea||||", "tea||||"},
        {"add-ons sorted, optionals sorted",
         plain(
             "tea", 1,
             R"(,"size_label":"M","addons":[{"addon_item_id":"B","name":"b","price_modifier_minor":1,"qty":2},)"
             R"({"addon_item_id":"A","name":"a","price_modifier_minor":9,"qty":1}],)"
             R"("optionals":[{"optional_field_id":"z","name":"z","price_minor":1},)"
             R"({"optional_field_id":"y","name":"y","price_minor":1}],"notes":"no ice")"),
         "tea|M|A:1,B:2|y,z|no ice", "tea|M|A:1,B:2|y,z|no ice"},
        {"a staff drink", plain("tea", 1, mark(kMark1)), "tea", "tea|staff:" + kMark1},
        {"a combo keeps its picks' order", plain("meal", 1, combo_a),
         "combo:meal|s1:a::1:::;s2:b:L:2:x:1::hot|", "combo:meal|s1:a::1:::;s2:b:L:2:x:1::hot|"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const StoredLine line = line_of(row.line);
        EXPECT_EQ(cart_line_merge_key(line), row.merge_key);
        EXPECT_EQ(cart_line_identity(line), row.identity);
    }

    // Prices and names never enter the key; a combo's pick order does.
    StoredLine cheaper = line_of(plain("tea", 3));
    cheaper.unit_price_minor = 1;
    cheaper.name = "other";
    EXPECT_EQ(cart_line_merge_key(cheaper), cart_line_merge_key(line_of(plain("tea", 1))));
    StoredLine swapped = line_of(plain("meal", 1, combo_a));
    std::swap(swapped.combo->picks[0], swapped.combo->picks[1]);
    EXPECT_NE(cart_line_merge_key(swapped),
              cart_line_merge_key(line_of(plain("meal", 1, combo_a))));
}

TEST(CartLineKeys, HeldTotals)
{
    const std::string line1
        = R"({"item_id":"tea","name":"tea","unit_price_minor":1500,"qty":2,)"
          R"("addons":[{"addon_item_id":"x","name":"x","price_modifier_minor":300,"qty":2}],)"
          R"("optionals":[{"optional_field_id":"o","name":"o","price_minor":250}]})";
    const std::string combo
        = R"({"item_id":"meal","name":"meal","unit_price_minor":99999,"qty":2,"combo":{"picks":[)"
          R"({"slot_id":"s1","item_id":"a","name":"a","qty":1,"unit_price_minor":0,"share_minor":2000,"surcharge_minor":0},)"
          R"({"slot_id":"s2","item_id":"b","name":"b","qty":2,"unit_price_minor":0,"share_minor":1000,"surcharge_minor":150,)"
          R"("optionals":[{"optional_field_id":"o","name":"o","price_minor":100}]}]}})";
    const std::string negative
        = R"({"item_id":"x","name":"x","unit_price_minor":100,"qty":1,)"
          R"("addons":[{"addon_item_id":"d","name":"d","price_modifier_minor":-300,"qty":1}]})";
    const std::string huge
        = R"({"item_id":"x","name":"x","unit_price_minor":9223372036854775807,"qty":1})";
    struct Row
    {
        const char *name;
        std::string cart;
        std::optional<HeldTotals> totals;
    } rows[] = {
        {"add-ons and optionals", R"({"lines":[)" + line1 + "]}", HeldTotals{2, 4700}},
        {"a combo ignores its own price", R"({"lines":[)" + combo + "]}", HeldTotals{2, 7000}},
        {"both", R"({"lines":[)" + line1 + "," + combo + "]}", HeldTotals{4, 11700}},
        {"a negative modifier", R"({"lines":[)" + negative + "]}", HeldTotals{1, -200}},
        {"not an object", "[1]", HeldTotals{}},
        {"no lines", R"({"note":"x"})", HeldTotals{}},
        {"a malformed line", R"({"lines":[{"item_id":"x"}]})", HeldTotals{}},
        {"empty lines", R"({"lines":[]})", HeldTotals{}},
        {"lines that sum past 64 bits", R"({"lines":[)" + huge + "," + huge + "]}", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cart_held_totals(json::parse(row.cart)), row.totals);
    }
}

class StaffDrinksTest : public ::testing::Test
{
protected:
    void SetUp() override { open("en"); }
    void open(const std::string &locale)
    {
        store = *ledger::open_store("");
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        core = std::make_shared<Core>(store, CoreConfig{"", "prod", "", locale, "0.7.0"});
        core->apply_login(facade_session());
    }
    void put(const std::string &key, const std::string &value)
    {
        ASSERT_TRUE(store->kv_put(key, value));
    }
    std::string kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        return value && *value ? **value : "<absent>";
    }
    std::vector<StoredLine> lines(const CartScope &scope)
    {
        auto loaded = cart_load_lines(*store, scope);
        EXPECT_TRUE(loaded);
        return loaded ? *loaded : std::vector<StoredLine>{};
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

TEST_F(StaffDrinksTest, DroppingMarksFoldsTheLinesThatBecameOne)
{
    put("cart:lines@table:t-1", "[" + plain("tea", 1, mark(kMark1)) + "," + plain("tea", 2) + ","
                                    + plain("tea", 4, mark(kMark2)) + "," + plain("cake", 1) + "]");
    auto notices = cart_drop_staff_drinks(*store, "t-1");
    ASSERT_TRUE(notices) << notices.error().display();
    EXPECT_EQ(*notices, (std::vector<StaffDropNotice>{{"tea name", true}, {"tea name", true}}));
    const auto after = lines("t-1");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].item_id, "tea");
    EXPECT_EQ(after[0].qty, 7);
    EXPECT_EQ(after[0].staff_drink, std::nullopt);
    EXPECT_EQ(after[1].item_id, "cake");
    EXPECT_EQ(kv("cart:context_tables"), R"(["t-1"])");
}

TEST_F(StaffDrinksTest, NothingIsWrittenWithoutAMark)
{
    for (const std::string &text :
         {"[" + plain("tea", 1) + "," + plain("tea", 1) + "]", std::string("not json")}) {
        SCOPED_TRACE(text);
        put("cart:lines", text);
        auto notices = cart_drop_staff_drinks(*store, std::nullopt);
        ASSERT_TRUE(notices);
        EXPECT_TRUE(notices->empty());
        EXPECT_EQ(kv("cart:lines"), text); // not even the plain duplicates are merged
    }
}

TEST_F(StaffDrinksTest, AFoldThatWouldOverflowKeepsTheLinesApart)
{
    const std::string marked
        = R"({"item_id":"tea","name":"tea","unit_price_minor":1,"qty":1000)" + mark(kMark1) + "}";
    const std::string big
        = R"({"item_id":"tea","name":"tea","unit_price_minor":1,"qty":9223372036854775000})";
    put("cart:lines", "[" + marked + "," + big + "]");
    auto notices = cart_drop_staff_drinks(*store, std::nullopt);
    ASSERT_TRUE(notices);
    const auto after = lines(std::nullopt);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].qty, 1000);
    EXPECT_EQ(after[1].qty, 9223372036854775000);
}

TEST_F(StaffDrinksTest, NoticesAreAppendedInTheLocaleAndBounded)
{
    put("cart:staff_notices", R"(["earlier"])");
    const auto texts = staff_drink_drop_notices(*core, {{"Latte", true}, {"Mocha {item}", false}});
    const std::vector<std::string> expected{
        "Latte is no longer a staff drink: a table's bill can't carry one",
        "Mocha {item} is no longer a staff drink: it is not on the staff pool list any more"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(json::parse(kv("cart:staff_notices")),
              json::parse(R"(["earlier",")" + expected[0] + R"(",")" + expected[1] + R"("])"));

    EXPECT_TRUE(staff_drink_drop_notices(*core, {}).empty());

    put("cart:staff_notices", R"({"not":"a list"})");
    (void)staff_drink_drop_notices(*core, {{"Tea", true}});
    EXPECT_EQ(json::parse(kv("cart:staff_notices")).as_array().size(), 1u);

    for (int i = 0; i < 120; ++i)
        (void)staff_drink_drop_notices(*core, {{"n" + std::to_string(i), true}});
    const auto kept = json::parse(kv("cart:staff_notices")).as_array();
    ASSERT_EQ(kept.size(), kStaffNoticesKept);
    EXPECT_EQ(kept.back().as_string().subview().substr(0, 4), "n119");
    EXPECT_EQ(kept.front().as_string().subview().substr(0, 3), "n20");

    open("ar");
    const auto arabic = staff_drink_drop_notices(*core, {{"لاتيه", true}});
    ASSERT_EQ(arabic.size(), 1u);
    EXPECT_EQ(arabic[0].rfind("لاتيه", 0), 0u) << arabic[0];
    EXPECT_EQ(arabic[0].find("{item}"), std::string::npos);
}

TEST_F(StaffDrinksTest, AHoldOnATableDropsTheMarksAndAHoldOffATableKeepsThem)
{
    put("floor:tables", R"([{"id":"t-1","label":"Window","status":"free"}])");
    for (const bool on_table : {true, false}) {
        SCOPED_TRACE(on_table ? "on a table" : "off a table");
        put("cart:staff_notices", "[]");
        put("cart:lines", "[" + plain("tea", 1, mark(kMark1)) + "," + plain("tea", 1) + "]");
        const std::optional<std::string> table
            = on_table ? std::optional<std::string>("t-1") : std::nullopt;
        auto held = cart_hold(*core, std::nullopt, "x", std::nullopt, table);
        ASSERT_TRUE(held) << held.error().display();
        auto orders = held_wire_from_json(kv("held:mirror"));
        ASSERT_TRUE(orders);
        const HeldWire &order = orders->back();
        const auto held_lines = parse_stored_lines(json::serialize(order.cart.at("lines")));
        ASSERT_TRUE(held_lines);
        ASSERT_EQ(held_lines->size(), on_table ? 1u : 2u);
        EXPECT_EQ(held_lines->at(0).staff_drink.has_value(), !on_table);
        EXPECT_EQ(held_lines->at(0).qty, on_table ? 2 : 1);
        EXPECT_EQ(json::parse(kv("cart:staff_notices")).as_array().size(), on_table ? 1u : 0u);
        EXPECT_EQ(kv("cart:lines"), "[]");
    }
}

} // namespace
