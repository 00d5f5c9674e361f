// The selling caches rebuilt from synced rows after a pull: the gate, the catalogue caches, the
// floor and transfer mirrors brought in line with queued commands, the branch's settings, and a
// rebuild racing a held cart without losing the hold.
#include "core/testing/facade_test_support.h"
#include "core/testing/store_test_support.h"

#include "core/facade/cart_hold.h"
#include "core/facade/core_open.h"
#include "core/facade/floor_mirror.h"
#include "core/facade/held_ops.h"
#include "core/facade/menu_rebuild.h"
#include "core/ledger/order_items.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/store/outbox_queue.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <thread>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Runs menu_rebuild_from_sync over rows and queued commands and checks the caches it leaves in the
// store. A test inserts service rows into sync_rows, may push commands to the outbox, rebuilds for
// branch br-1 and compares the stored text. Three keys steer a rebuild: "sync:last_full_at" lets
// it run at all, "sync:types" names the pulled types whose caches may be replaced, and "sync:next"
// becomes the transfers' cursor. Queued commands are replayed over the service's rows, so local
// changes not yet sent survive. The last two tests reach the rebuild through an opened core's pull
// hook and race it against a cart hold on another thread.
class MenuRebuildTest : public ::testing::Test
{
protected:
    // Replaces both the store and the core, since the settings test calls it again for each of its
    // rows and must find nothing left from the last one.
    void SetUp() override
    {
        store = *ledger::open_store("");
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        core = std::make_shared<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        // The session this starts is where the settings test later finds the tax rate and the
        // table rule.
        core->apply_login(facade_session());
        // Opens the gate for every test here: without this key a rebuild writes nothing.
        put("sync:last_full_at:br-1", "");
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
    // Stores the data as given, unchecked, so tests can plant rows that do not read. The branch
    // column is br-1 and the seq column 1 for each row, whatever id or "seq" the data itself
    // carries.
    void row(const std::string &type, const std::string &id, const std::string &data)
    {
        auto l = store->lock();
        SQLite::Statement st(l.db(), "INSERT INTO sync_rows (type, id, branch_id, seq, data) "
                                     "VALUES (?1, ?2, 'br-1', 1, ?3)");
        st.bind(1, type);
        st.bind(2, id);
        st.bind(3, data);
        st.exec();
    }
    // The id doubles as the idempotency key, so commands queued together need different ids. They
    // share one event time, which therefore can't put them in order.
    void queue(const std::string &id, const std::string &type, const std::string &payload)
    {
        NewOutboxOp op;
        op.id = id;
        op.idempotency_key = id;
        op.op_type = type;
        op.payload = payload;
        op.event_at = "2026-01-01T00:00:00Z";
        op.user_id = "u-1";
        ASSERT_TRUE(store_outbox_push(*store, op));
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

// label_member brings its own leading comma, so a test can pass a label of the wrong type:
// ,"label":7 gives {"id":"t3","label":7,"status":"free","seq":4}.
std::string table_row(const std::string &id, const std::string &label_member)
{
    return R"({"id":")" + id + R"(")" + label_member + R"(,"status":"free","seq":4})";
}

TEST_F(MenuRebuildTest, NothingBeforeTheFirstFullSnapshot)
{
    // Takes back the stamp that SetUp wrote, closing the gate again.
    ASSERT_TRUE(store->kv_delete("sync:last_full_at:br-1"));
    row("payment_method", "p1", R"({"id":"p1","name":"Cash"})");
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:payment_methods"), "<absent>");
    EXPECT_EQ(kv("floor:tables"), "<absent>");
    put("sync:last_full_at:br-1", ""); // an empty stamp counts
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:payment_methods"), R"([{"id":"p1","name":"Cash"}])");
}

TEST_F(MenuRebuildTest, CatalogueCachesFollowTheRowsOfPulledTypes)
{
    row("payment_method", "p1", R"({"id":"p1","name":"Cash","seq":3})");
    row("discount", "d1", R"({"id":"d1","seq":2})");
    row("addon_item", "a1", R"({"id":"a1","is_available":false,"seq":1})");
    // Only a plain false takes an addon out: a1 goes, while a2 with the text "no" and a3 with no
    // member at all both stay.
    row("addon_item", "a2", R"({"id":"a2","is_available":"no","seq":1})");
    row("addon_item", "a3", R"({"id":"a3","seq":1})");
    row("deal_rule", "r1", R"({"id":"r1","kind":"bogo","seq":1})");
    // Not JSON, so no rebuild could have produced it: finding "kept" afterwards proves the cache
    // was not written.
    put("catalog:discounts", "kept");
    put("catalog:addons", "kept");
    put("catalog:deals", "kept");

    // Without a list of pulled types, only the always-written caches change.
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:payment_methods"), R"([{"id":"p1","name":"Cash","seq":3}])");
    EXPECT_EQ(kv("catalog:discounts"), "kept");
    EXPECT_EQ(kv("catalog:addons"), "kept");
    EXPECT_EQ(kv("catalog:deals"), "kept");

    put("sync:types:br-1", R"(["discount","addon_item","deal_rule"])");
    menu_rebuild_from_sync(*core, "br-1");
    // Members are trimmed differently by type: discounts and payment methods keep "seq", deals
    // lose it, and addons lose both "seq" and "is_available".
    EXPECT_EQ(kv("catalog:discounts"), R"([{"id":"d1","seq":2}])");
    EXPECT_EQ(kv("catalog:addons"), R"([{"id":"a2"},{"id":"a3"}])");
    EXPECT_EQ(kv("catalog:deals"), R"([{"id":"r1","kind":"bogo"}])");
}

// The unified catalogue is patched, never rebuilt: new items are added without "seq", an item's
// groups follow its row unless they differ only in recipes, and "catalog" is published only
// when the stored document changed.
TEST_F(MenuRebuildTest, TheUnifiedCatalogueAddsItemsAndFollowsTheirGroupsButNotTheirRecipes)
{
    std::vector<std::vector<std::string>> published;
    // The callback writes to published by reference, so published is declared first and is
    // destroyed after the listening handle.
    auto listening = store->changes().listen(
        [&published](const std::vector<std::string> &topics) { published.push_back(topics); });
    const auto catalog_published = [&published] {
        const bool heard = std::any_of(published.begin(), published.end(), [](const auto &topics) {
            return std::find(topics.begin(), topics.end(), "catalog") != topics.end();
        });
        // Emptied on each call, so an answer covers only what was published since the one before.
        published.clear();
        return heard;
    };
    row("menu_item", "m1", R"({"id":"m1","seq":4,"modifier_groups":[]})");
    // The id is a number, so this row adds no item: only m1 appears in the document below.
    row("menu_item", "m2", R"({"id":7,"seq":4})");
    // Not a pulled type: nothing.
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:unified"), "<absent>");
    put("sync:types:br-1", R"(["menu_item"])");
    menu_rebuild_from_sync(*core, "br-1");
    // With no stored document, one is made with revision -1.
    EXPECT_EQ(kv("catalog:unified"),
              R"({"catalog_revision":-1,"items":[{"id":"m1","modifier_groups":[]}]})");
    EXPECT_TRUE(catalog_published());
    // A stored document keeps its revision and its items' other members; only groups follow.
    put("catalog:unified", R"({"catalog_revision":9,"items":[{"id":"m1","name":"kept",)"
                           R"("modifier_groups":[{"options":[{"id":"o","recipe":[1]}]}]}]})");
    // The cases build on one another through the stored document. The first leaves recipe [1] in
    // place although the row says [2]; the second swaps option o for p and takes p's recipe with
    // it; the third empties what the second stored. The name stays "kept" throughout, even when
    // the row brings another.
    const struct
    {
        const char *name;
        const char *row;
        const char *stored; // the document after the rebuild
        bool changed;
    } cases[] = {
        {"groups differing only in a recipe",
         R"({"id":"m1","modifier_groups":[{"options":[{"id":"o","recipe":[2]}]}]})",
         R"({"catalog_revision":9,"items":[{"id":"m1","name":"kept","modifier_groups":[{"options":[{"id":"o","recipe":[1]}]}]}]})",
         false},
        {"another option",
         R"({"id":"m1","name":"ignored","modifier_groups":[{"options":[{"id":"p","recipe":[3]}]}]})",
         R"({"catalog_revision":9,"items":[{"id":"m1","name":"kept","modifier_groups":[{"options":[{"id":"p","recipe":[3]}]}]}]})",
         true},
        {"a row without groups empties them", R"({"id":"m1"})",
         R"({"catalog_revision":9,"items":[{"id":"m1","name":"kept","modifier_groups":[]}]})",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Held in a block of its own, because row() below takes the store's lock again.
            auto held = store->lock();
            SQLite::Statement(held.db(), "DELETE FROM sync_rows").exec();
        }
        row("menu_item", "m1", c.row);
        // Drops what earlier writes published, so that the check after the rebuild hears the
        // rebuild alone.
        published.clear();
        menu_rebuild_from_sync(*core, "br-1");
        EXPECT_EQ(kv("catalog:unified"), c.stored);
        EXPECT_EQ(catalog_published(), c.changed);
    }
}

// A recipe is removed only from an object inside a group's "options" array. The group's own
// "recipe", an "options" that is an object, and stray numbers stay as they are.
TEST(MenuRebuild, ModifierGroupsWithoutRecipesTakesOnlyOptionRecipesOut)
{
    EXPECT_EQ(
        modifier_groups_without_recipes(json::parse(
            R"([{"recipe":1,"options":[{"id":"o","recipe":[1]},3]},{"options":{"recipe":1}},4])")),
        json::parse(R"([{"recipe":1,"options":[{"id":"o"},3]},{"options":{"recipe":1}},4])"));
    // A value that is not an array of groups comes back unchanged, its recipes included.
    EXPECT_EQ(modifier_groups_without_recipes(json::parse(R"({"options":[{"recipe":1}]})")),
              json::parse(R"({"options":[{"recipe":1}]})"));
}

// A failed read must not be taken for a branch with no rows: writing "[]" then would leave the
// till without payment methods or tables.
TEST_F(MenuRebuildTest, RowsThatCannotBeReadWriteNoEmptyCache)
{
    put("catalog:payment_methods", R"([{"id":"p1"}])");
    put("floor:tables", R"([{"id":"t-1","label":"A"}])");
    {
        auto l = store->lock();
        // With the table renamed, every query on sync_rows fails, while the kv table still works
        // and can be checked.
        l.db().exec("ALTER TABLE sync_rows RENAME TO sync_rows_away");
    }
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:payment_methods"), R"([{"id":"p1"}])");
    EXPECT_EQ(kv("floor:tables"), R"([{"id":"t-1","label":"A"}])");
}

TEST_F(MenuRebuildTest, TheFloorIsSortedByLabelAndTheQueuedCommandsReplayed)
{
    row("floor_section", "s1", R"({"id":"s1","name":"Hall","ordering":1,"extra":true})");
    row("floor_table", "t1", table_row("t1", R"(,"label":"b")"));
    row("floor_table", "t2", table_row("t2", R"(,"label":"A")"));
    // A label of the wrong type. This one row keeps the whole floor from being written, not just
    // its own table.
    row("floor_table", "t3", table_row("t3", R"(,"label":7)"));
    row("floor_table", "t4", table_row("t4", R"(,"label":"a")"));
    // A table row without its label does not read: the floor keeps its old value then.
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("floor:tables"), "<absent>");

    {
        auto l = store->lock();
        // An empty label does read, so the floor can now be written; it also sorts ahead of the
        // others.
        l.db().exec(
            R"(UPDATE sync_rows SET data='{"id":"t3","label":"","status":"free"}' WHERE id='t3')");
    }
    // Builds the payload for holds and releases alike, a table id and a request; the type it is
    // queued under decides which it is.
    const auto hold = [](const std::string &table, const std::string &request) {
        return serialize_table_state_command({table, json::parse(request)});
    };
    queue("h-1", "hold_table", hold("t1", "{}"));
    queue("r-1", "release_table", hold("t2", R"({"bus":true})"));
    // "bus" must be a real true to count: t2 is released as "dirty", while t4, with the text
    // "yes", goes to "free".
    queue("r-2", "release_table", hold("t4", R"({"bus":"yes"})"));
    menu_rebuild_from_sync(*core, "br-1");

    // The row's "extra" member is dropped, and the canvas sizes it lacks are written as 0.
    EXPECT_EQ(kv("floor:sections"),
              R"([{"id":"s1","name":"Hall","ordering":1,"canvas_w":0,"canvas_h":0}])");
    const auto tables = table_wire_from_json(kv("floor:tables"));
    ASSERT_TRUE(tables) << kv("floor:tables");
    std::vector<std::string> order;
    std::vector<std::string> states;
    for (const auto &table : *tables) {
        order.push_back(table.id);
        states.push_back(table.status);
    }
    // By label this is "", "A", "a", "b": the two labels that differ only in case stand together,
    // before "b".
    EXPECT_EQ(order, (std::vector<std::string>{"t3", "t2", "t4", "t1"}));
    EXPECT_EQ(states, (std::vector<std::string>{"free", "dirty", "free", "seated"}));
    // The last table is t1. Its row has no seated time, so this one comes from replaying the hold.
    EXPECT_TRUE(tables->back().seated_at.has_value());
}

// Two kinds of command meet on t1: a hold, queued first, and the seating of its booking. Both must
// show in the result, the table as seated and its booking as seated too.
TEST_F(MenuRebuildTest, ABookingQueuedLaterIsStillAppliedBeforeTheTables)
{
    const std::string booked = R"({"id":"t1","label":"A","status":"free","next_booking":)"
                               R"({"booking_id":"b-1","status":"confirmed"}})";
    row("floor_table", "t1", booked);
    row("floor_table", "t2",
        R"({"id":"t2","label":"B","status":"free","next_booking":{"booking_id":"b-2","status":"confirmed"}})");
    queue("h-1", "hold_table", serialize_table_state_command({"t1", json::object{}}));
    queue("s-1", "seat_booking", R"({"booking_id":"b-1","request":{}})");
    // A no-show takes the booking off t2 entirely instead of leaving it there with a new status.
    queue("n-1", "no_show_booking", R"({"booking_id":"b-2"})");
    menu_rebuild_from_sync(*core, "br-1");
    const auto tables = *table_wire_from_json(kv("floor:tables"));
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_TRUE(tables[0].next_booking);
    EXPECT_EQ(tables[0].next_booking->status, "seated");
    EXPECT_EQ(tables[0].status, "seated");
    EXPECT_FALSE(tables[1].next_booking);
}

// The note tells where a record came from once lists are merged: "row" by default for the
// service's rows, "mine" for records already in the mirror.
std::string transfer(const std::string &id, const std::string &status, const std::string &created,
                     const std::string &note = "row")
{
    return R"({"id":")" + id
           + R"(","branch_id":"br-1","occupant_kind":"held_order","occupant_id":"h",)"
           + R"("note":")" + note + R"(","status":")" + status + R"(","created_at":")" + created
           + R"(","updated_at":"u"})";
}

TEST_F(MenuRebuildTest, TransfersKeepWhatQueuedCommandsShapeAndFollowTheServiceOtherwise)
{
    row("table_transfer", "x1", transfer("x1", "waiting", "2026-01-03"));
    row("table_transfer", "x2", transfer("x2", "fulfilled", "2026-01-01"));
    row("table_transfer", "x3", transfer("x3", "waiting", "2026-01-05", "changed"));
    row("table_transfer", "x4", transfer("x4", "waiting", "2026-01-02"));
    // This row lacks most members of a transfer and is passed over alone; the others still merge,
    // unlike the floor, where one bad table stops the write.
    row("table_transfer", "bad", R"({"id":"bad"})");
    // Both records differ from the service's. x3 has a command queued and must keep "mine"; x2 has
    // none, so the service's "fulfilled" takes it off the list.
    put("transfers:mirror", "[" + transfer("x3", "waiting", "2026-01-05", "mine") + ","
                                + transfer("x2", "waiting", "2026-01-01", "mine") + "]");
    queue("c-1", "cancel_table_transfer", R"({"transfer_id":"x3","request":{}})");
    // A queued create for a transfer the mirror has no record of: the rebuild must not make one up
    // from the command.
    queue("c-2", "create_table_transfer", R"({"transfer_id":"x9","request":{}})");

    // The cursor is "seq:" and the number read from the stored text: "+7" gives 7, and text that
    // is no number gives 0.
    struct Row
    {
        const char *next;
        const char *cursor;
    } rows[] = {{"1234", "seq:1234"}, {"+7", "seq:7"}, {"abc", "seq:0"}, {"", "seq:0"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.next);
        put("sync:next:br-1", r.next);
        // Runs once per row over the mirror the last run wrote, so the list checked below must
        // also hold steady under repeated rebuilds.
        menu_rebuild_from_sync(*core, "br-1");
        EXPECT_EQ(kv("transfers:cursor"), r.cursor);
    }
    // Created on 2026-01-02, 01-03 and 01-05, the three that remain come out as x4, x1, x3.
    const auto merged = *transfer_wire_from_json(kv("transfers:mirror"));
    std::vector<std::string> seen;
    for (const auto &t : merged)
        seen.push_back(t.id + ":" + t.note.value_or(""));
    // x3 keeps the mirror's record while its cancel is queued; x2 left the waiting list; x9 has
    // no record to keep; by creation time.
    EXPECT_EQ(seen, (std::vector<std::string>{"x4:row", "x1:row", "x3:mine"}));
}

TEST_F(MenuRebuildTest, TheBranchsOwnSettingsRowSetsThePrepTimeAndTheTaxPolicy)
{
    struct Row
    {
        const char *name;
        std::string other;
        std::string own;
        std::string prep;
        double tax_rate;
        bool require_table;
    } rows[] = {
        {"an integer, the full policy", R"({"id":"br-9","delivery_prep_minutes":99})",
         R"({"id":"br-1","delivery_prep_minutes":-3,"org_require_table_for_orders":true,)"
         R"("tax_policy":{"tax_rate":0.1,"tax_inclusive":true,"service_charge_rate":12,"service_charge_taxable":false}})",
         "-3", 0.1, true},
        {"a fraction, a partial policy", R"({"id":"br-9"})",
         R"({"id":"br-1","delivery_prep_minutes":12.5,)"
         R"("tax_policy":{"tax_rate":0.2,"tax_inclusive":true,"service_charge_rate":1}})",
         "20", 0.14, false},
        {"no table rule", R"({"id":"br-9"})",
         R"({"id":"br-1","tax_policy":{"tax_rate":0,"tax_inclusive":false,"service_charge_rate":0,"service_charge_taxable":true}})",
         "20", 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        // A known value, so that a row which sets no prep time can be seen to leave the cache
        // alone.
        put("cache:delivery_prep_minutes", "20");
        row("branch_settings", "br-9", r.other);
        row("branch_settings", "br-1", r.own);
        menu_rebuild_from_sync(*core, "br-1");
        EXPECT_EQ(kv("cache:delivery_prep_minutes"), r.prep);
        const auto session = core->current_session();
        ASSERT_TRUE(session);
        // A policy counts only when complete. The second row has no "service_charge_taxable", so
        // its 0.2 is passed over and the session's 0.14 stays; the third is complete, so its rate
        // of 0 does replace 0.14.
        EXPECT_DOUBLE_EQ(session->tax_rate, r.tax_rate);
        EXPECT_EQ(session->require_table_for_orders, r.require_table);
    }
}

// Nobody calls the rebuild here: the write can only come from the hook that open_core puts on the
// core. It runs without a login, on the branch id it is handed.
TEST(MenuRebuildHook, AnOpenedCoreRebuildsAfterEveryPull)
{
    TempFolder folder;
    auto core = facade::open_core(
        CoreConfig{"https://api.velto.test", "prod", folder.file("pos.db"), "en", "0.7.0"});
    ASSERT_TRUE(core) << core.error().display();
    ASSERT_TRUE((*core)->store().kv_put("sync:last_full_at:br-1", "t"));
    (*core)->run_after_pull("br-1");
    auto methods = (*core)->store().kv_get("catalog:payment_methods");
    ASSERT_TRUE(methods && *methods);
    // Rows that read but are none give "[]", so the cache exists though nothing was synced; a
    // failed read would have left it absent.
    EXPECT_EQ(**methods, "[]");
}

// A rebuild rewrites the floor from the service's rows while a cart is held onto a table: the
// hold's seating is kept either way (the rebuild's replay of the queued hold, or the hold after
// it), and the held order, its table and its queued hold always agree.
TEST_F(MenuRebuildTest, ARebuildRacingAHoldLosesNothing)
{
    const std::string line = R"([{"item_id":"i-tea","name":"tea","unit_price_minor":500,"qty":1}])";
    row("floor_table", "t-1", R"({"id":"t-1","label":"Window","status":"free"})");
    row("floor_table", "t-2", R"({"id":"t-2","label":"Door","status":"free"})");
    const std::string floor = R"([{"id":"t-1","label":"Window","status":"free"},)"
                              R"({"id":"t-2","label":"Door","status":"free"}])";
    // Which thread gets to the floor first is up to the scheduler, so the race is run many times
    // to meet different interleavings.
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        {
            auto l = store->lock();
            // Clears the last round's commands and held order: the counts below are per round, and
            // the "earlier" id is used again in each.
            l.db().exec("DELETE FROM outbox; DELETE FROM kv WHERE k='held:mirror'");
        }
        // An earlier hold of the other table still queued: the rebuild's replay rewrites the
        // floor while the hold below may be seating its own table.
        queue("earlier", "hold_table", serialize_table_state_command({"t-2", json::object{}}));
        // Both tables start free, so any seating found at the end was put there by this round's
        // hold or replay.
        put("floor:tables", floor);
        put("cart:lines@table:t-1", line);
        std::thread rebuild([&] { menu_rebuild_from_sync(*core, "br-1"); });
        std::thread hold([&] {
            // Only the holding thread takes the cart lock here; the rebuild runs without it, so
            // the lock does not keep the two apart.
            std::lock_guard cart(core->cart_lock());
            auto held = cart_hold(*core, std::string("t-1"), "t", std::nullopt, std::string("t-1"));
            EXPECT_TRUE(held && !*held);
        });
        // Both threads must be done before anything is read, since each of them writes to the
        // store.
        rebuild.join();
        hold.join();
        const auto orders = held_mirror_load(*store);
        ASSERT_TRUE(orders);
        ASSERT_EQ(orders->size(), 1u);
        EXPECT_EQ(orders->at(0).table_id, "t-1");
        const auto tables = table_wire_from_json(kv("floor:tables"));
        ASSERT_TRUE(tables);
        // t-2 can only have been seated by the rebuild's replay of "earlier". t-1 is seated either
        // by the hold itself or by a replay that found the hold already queued.
        for (const auto &table : *tables)
            ASSERT_EQ(table.status, "seated") << table.id;
        // The earlier hold and the one just made: neither is lost, and the rebuild's replay does
        // not take commands off the queue.
        ASSERT_EQ(store_outbox_pending(*store)->size(), 2u);
        // The lines moved into the held order, so the cart must be empty or they would exist
        // twice.
        ASSERT_EQ(kv("cart:lines@table:t-1"), "[]");
    }
}

} // namespace
