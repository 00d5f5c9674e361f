/*
 * Checks what happens to held orders, LAN log rows and media folders when a till starts. The
 * fixture tests seed a store in memory with carts and the JSON array under "held:mirror", run the
 * cleanup directly and read the array back. The core tests seed a database file through a store of
 * their own, let that store close, then open a core on the same path, which shows that opening
 * runs the cleanup by itself. The last test builds a core by hand and looks at the folders it
 * derives from its configuration.
 */
#include "core/testing/store_test_support.h"

#include "core/facade/cart.h"
#include "core/facade/core_open.h"
#include "core/facade/held_cleanup.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include "base/clock.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// One item is enough to make a table's cart count as carrying its order; a table with no such
// entry counts as empty even when its meta names a draft.
constexpr const char *kLine
    = R"([{"item_id":"i-tea","name":"tea","unit_price_minor":500,"qty":1,"size_label":null,"addons":[],"optionals":[],"notes":null}])";

// An empty `claimed` is written as JSON null, which is how an order without a claim looks.
// Revision 3 and the "old" stamps are fixed, so a touched order shows as revision 4 with a new
// `updated_at`, and an untouched one still equals a fresh call with the same arguments.
std::string order(const std::string &id, const std::string &status, const std::string &claimed,
                  const std::string &parked_on = "dev-1")
{
    json::object o{
        {"id", id},    {"branch_id", "br-1"},    {"table_id", nullptr}, {"table_label", nullptr},
        {"name", "n"}, {"cart", json::object{}}, {"status", status},    {"device_id", parked_on}};
    o["claimed_by_device"] = claimed.empty() ? json::value(nullptr) : json::value(claimed);
    o["revision"] = 3;
    o["created_at"] = "old";
    o["updated_at"] = "old";
    return json::serialize(o);
}

struct HeldCleanupFixture : ::testing::Test
{
    std::shared_ptr<Store> store = open_store_or_fail("");
    void put(const std::string &k, const std::string &v) { ASSERT_TRUE(store->kv_put(k, v)); }
    json::array mirror() { return json::parse(**store->kv_get("held:mirror")).as_array(); }
    // The pointer goes into the caller's array, so that array has to outlive it; null means the
    // order is no longer in the mirror.
    const json::object *find(const json::array &orders, std::string_view id)
    {
        for (const auto &o : orders)
            if (o.at("id").as_string() == id)
                return &o.as_object();
        return nullptr;
    }
};

TEST_F(HeldCleanupFixture, OrdersNoCartCarriesReturnToHeldAndOtherDevicesLiveOrdersLeave)
{
    // Table 7 carries order "busy"; table 8 names "stale" but has no lines.
    put("cart:context_tables", R"(["7","8"])");
    put("cart:lines@table:7", kLine);
    put("cart:meta@table:7", R"({"draft_id":"busy"})");
    put("cart:meta@table:8", R"({"draft_id":"stale"})");
    put("held:mirror",
        "[" + order("busy", "resumed", "dev-1") + "," + order("stale", "resumed", "dev-1") + ","
            + order("unclaimed", "resumed", "") + "," + order("theirs", "resumed", "dev-2") + ","
            + order("parked-there", "held", "", "dev-2") + ","
            + order("done-there", "completed", "", "dev-2") + "]");
    held_cleanup_run(*store, "dev-1", "2026-12-17T06:00:00+00:00");

    EXPECT_FALSE(cart_draft_id(*store, std::string("8"))) << "an empty cart lets go of its order";
    EXPECT_EQ(cart_draft_id(*store, std::string("7")), "busy");
    // Six orders went in and four remain: busy, stale, unclaimed and done-there.
    const auto orders = mirror();
    ASSERT_EQ(orders.size(), 4u);
    // Comparing the whole object shows that revision and stamps were left alone too, not just the
    // status.
    EXPECT_EQ(*find(orders, "busy"), json::parse(order("busy", "resumed", "dev-1")));
    for (const char *id : {"stale", "unclaimed"}) {
        const auto *o = find(orders, id);
        ASSERT_TRUE(o) << id;
        EXPECT_EQ(o->at("status"), "held") << id;
        EXPECT_TRUE(o->at("claimed_by_device").is_null()) << id;
        EXPECT_EQ(o->at("revision"), 4) << id;
        EXPECT_EQ(o->at("updated_at"), "2026-12-17T06:00:00+00:00") << id;
    }
    // "theirs" goes because dev-2 claims it and "parked-there" because dev-2 parked it, though
    // nobody claims it. "done-there" was parked by dev-2 as well, but it is completed and so
    // stays.
    EXPECT_FALSE(find(orders, "theirs"));
    EXPECT_FALSE(find(orders, "parked-there"));
    EXPECT_TRUE(find(orders, "done-there"));
}

TEST_F(HeldCleanupFixture, AMirrorWithNothingToChangeIsNotRewritten)
{
    // The space after the comma matters: the JSON serializer writes none, so parsing and writing
    // back the same orders would change the text and fail the comparison.
    const std::string text
        = "[" + order("a", "held", "") + ", " + order("b", "completed", "", "dev-2") + "]";
    put("held:mirror", text);
    held_cleanup_run(*store, "dev-1", "now");
    EXPECT_EQ(**store->kv_get("held:mirror"), text);
    put("held:mirror", "not json");
    held_cleanup_run(*store, "dev-1", "now");
    EXPECT_EQ(**store->kv_get("held:mirror"), "not json");
}

TEST(CoreOpenHeldCleanup, OpeningTheCoreReturnsOrphanedOrdersToHeld)
{
    TempFolder folder;
    const std::string path = folder.file("pos.db");
    {
        // The inner scope closes this store before the core opens the same file. The stored device
        // id matches the claim on the order, so the order belongs to this device while no cart
        // carries it.
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        ASSERT_TRUE(store->kv_put("held:mirror", "[" + order("a", "resumed", "dev-1") + "]"));
    }
    auto core
        = facade::open_core(CoreConfig{"https://api.velto.test", "prod", path, "en", "0.7.0"});
    ASSERT_TRUE(core) << core.error().display();
    const auto orders = json::parse(**(*core)->store().kv_get("held:mirror")).as_array();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].at("status"), "held");
}

// Rows an earlier run left in the LAN log past its window go as the core opens; the day's stay.
TEST(CoreOpenLanLog, OpeningTheCoreDeletesTheLogsRowsPastItsWindow)
{
    TempFolder folder;
    const std::string path = folder.file("pos.db");
    const int64_t now = velto::base::system_clock().now_millis();
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        // The LL suffix is needed: 31 days are 2,678,400,000 ms, more than a 32-bit int holds. The
        // two rows lie on either side of the log's window, and `received_at_ms` is the column that
        // differs in age, as `sent_at_ms` is 0 in both.
        for (const auto &[key, received] :
             {std::pair{"month-old", now - 31LL * 24 * 60 * 60 * 1000},
              std::pair{"hour-old", now - 60LL * 60 * 1000}})
            sql_exec(*store, "INSERT INTO lan_log(key, branch_id, topic, event_type, data, "
                             "origin, sent_at_ms, received_at_ms, hash, ver) VALUES ('"
                                 + std::string(key)
                                 + "', 'b1', 'orders', 'order.created', '{}', "
                                   "'dev-1', 0, "
                                 + std::to_string(received) + ", 0, 0)");
    }
    auto core
        = facade::open_core(CoreConfig{"https://api.velto.test", "prod", path, "en", "0.7.0"});
    ASSERT_TRUE(core) << core.error().display();
    // group_concat joins the keys that are left with commas, so this one comparison proves both
    // that the old row went and that the recent one stayed.
    EXPECT_EQ(sql_text((*core)->store(), "SELECT group_concat(key) FROM lan_log"), "hour-old");
}

TEST(CoreMediaFolders, SitBesideTheDatabaseFileOnly)
{
    TempFolder folder;
    const std::string beside = folder.file("pos.db");
    struct Case
    {
        std::string db_path;
        std::optional<std::string> images;
        std::optional<std::string> animations;
    };
    // An absolute path yields the two sibling folders; an empty path and a bare file name yield
    // none.
    for (const Case &c :
         {Case{beside, folder.file("images"), folder.file("animations")},
          Case{"", std::nullopt, std::nullopt}, Case{"pos.db", std::nullopt, std::nullopt}}) {
        // The store is in memory in each case, so the folders can come from the configured path
        // alone.
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        const Core core(*store, CoreConfig{"", "prod", c.db_path, "en", "0.7.0"});
        const auto text = [](const std::optional<std::filesystem::path> &p) {
            return p ? std::optional(p->string()) : std::nullopt;
        };
        EXPECT_EQ(text(core.images_dir()), c.images) << c.db_path;
        EXPECT_EQ(text(core.animations_dir()), c.animations) << c.db_path;
    }
}

} // namespace
