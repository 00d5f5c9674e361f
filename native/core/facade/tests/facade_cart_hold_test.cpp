// Holding a cart as a held order: the held order and its table, the queued table holds, the
// refusals, and one transaction for all of it, so a failing disk leaves the lines in the cart or
// in a held order, never both or neither.
#include "core/testing/facade_test_support.h"
#include "core/testing/store_fault_vfs.h"
#include "core/testing/store_test_support.h"

#include "core/facade/cart_hold.h"
#include "core/facade/held_ops.h"
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/store/outbox_queue.h"
#include "core/sync/floor_wire.h"
#include "core/sync/transfer.h"

#include "base/uuid.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <thread>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// One stored line, 2 units at 500. The first hold test compares the held order's cart with this
// very text, so it must carry exactly the keys a snapshot writes, empty arrays and nulls included.
const std::string kLine = R"({"item_id":"i-tea","name":"tea","unit_price_minor":500,"qty":2,)"
                          R"("size_label":null,"addons":[],"optionals":[],"notes":null})";
// Both start free. Tests read them back by position: t-1 is index 0 and t-2 is index 1.
const std::string kTables
    = R"([{"id":"t-1","label":"Window 1","status":"free"},{"id":"t-2","label":"Door 2","status":"free"}])";

// id and status are quoted here, but claimed and table are pasted in as raw JSON, so a caller
// passes null or a value with its own quotes, such as R"("dev-1")". The revision is 4, which is
// why a successful write is later expected to give 5.
std::string held_order(const std::string &id, const std::string &status, const std::string &claimed,
                       const std::string &table = "null")
{
    return R"({"id":")" + id + R"(","branch_id":"br-1","table_id":)" + table
           + R"(,"table_label":null,"name":"old","cart":{},"status":")" + status
           + R"(","device_id":"dev-1","claimed_by_device":)" + claimed
           + R"(,"revision":4,"created_at":"2026-01-01T09:00:00Z","updated_at":"2026-01-01T09:00:00Z"})";
}

// Inputs are written, and most results read, as raw kv records instead of through the cart
// functions, so the tests pin the stored form itself: the keys, the empty texts and the queued
// payloads.
class CartHoldTest : public ::testing::Test
{
protected:
    void SetUp() override { open(""); }
    // Table-driven tests call this again for a row that must start without the records of the row
    // before. A vfs name routes the file through the fault layer; without one the default is used.
    void open(const std::string &path, const char *vfs = nullptr)
    {
        // The old Core goes first, so it is not left standing on a store the fixture has already
        // let go.
        core.reset();
        store = vfs ? *ledger::open_store(path, vfs) : *ledger::open_store(path);
        // Written before the Core is built. A hold stamps this id on new orders and compares it
        // with claimed_by_device, so the rows telling dev-1 from dev-2 depend on it.
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        core = std::make_shared<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        // This session supplies the br-1 seen on new held orders and the user u-1, "Mona", seen in
        // the owner mark after a sign-out.
        core->apply_login(facade_session());
    }
    // gtest's ASSERT macros need a void function, and a failure here returns from put alone: it is
    // recorded, and the test body carries on.
    void put(const std::string &key, const std::string &value)
    {
        ASSERT_TRUE(store->kv_put(key, value));
    }
    // A missing key and a failed read both give "<absent>", which stays distinct from the "" that
    // resetting a note or an owner writes.
    std::string kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        return value && *value ? **value : "<absent>";
    }
    // A mirror that is missing or cannot be parsed gives an empty list, so a test checks the size
    // before it indexes.
    std::vector<HeldWire> orders()
    {
        auto list = held_wire_from_json(kv("held:mirror"));
        return list ? *list : std::vector<HeldWire>{};
    }
    // Each pending row becomes one string, its type, a space and its payload, so a single
    // comparison covers kind, content and number of operations.
    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        const auto rows = store_outbox_pending(*store);
        EXPECT_TRUE(rows);
        // After a failed read the EXPECT above has already recorded the failure; the empty vector
        // keeps the loop from unwrapping an error.
        for (const auto &row : rows ? *rows : std::vector<OutboxRow>{})
            out.push_back(row.op_type + " " + row.payload);
        return out;
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

// With no scope given, the hold works on the main cart, whose keys have no suffix. It gathers
// lines, note, meta and owner into one order in the mirror, then resets those records.
TEST_F(CartHoldTest, HoldsTheMainCartAsANewHeldOrderAndEmptiesIt)
{
    put("cart:lines", "[" + kLine + "]");
    put("cart:note", "no sugar");
    put("cart:meta", R"({"name":"Sara","started_at":"2026-02-01T10:00:00Z"})");
    put("cart:owner", R"({"user_id":"u-9","name":"Omar"})");
    auto held = cart_hold(*core, std::nullopt, "Sara", std::nullopt, std::nullopt);
    ASSERT_TRUE(held) << held.error().display();
    // The value inside the result tells whether a requested table had to be dropped. No table was
    // asked for here, so it is false; the table test below gets true.
    EXPECT_FALSE(*held);

    const auto list = orders();
    ASSERT_EQ(list.size(), 1u);
    const HeldWire &order = list[0];
    EXPECT_EQ(order.status, "held");
    EXPECT_EQ(order.revision, 1);
    EXPECT_EQ(order.name, "Sara");
    EXPECT_EQ(order.branch_id, "br-1");
    EXPECT_EQ(order.device_id, "dev-1");
    // No time was passed to the hold, so the order takes the cart's own started_at from its meta
    // record.
    EXPECT_EQ(order.created_at, "2026-02-01T10:00:00Z");
    EXPECT_EQ(order.updated_at, order.created_at);
    EXPECT_EQ(order.created_by, "u-9"); // the cart's owner, not the session's user
    EXPECT_EQ(order.created_by_name, "Omar");
    EXPECT_EQ(order.table_id, std::nullopt);
    EXPECT_TRUE(velto::base::Uuid::parse(order.id));
    // Compared as parsed JSON, so key order does not matter, but a missing key does: absent
    // discounts must be there as null and absent deals as an empty array.
    EXPECT_EQ(order.cart, json::parse(R"({"deals":[],"discount_approval":null,"discount_id":null,)"
                                      R"("discount_manual":null,"lines":[)"
                                      + kLine + R"(],"note":"no sugar"})"));

    // Each record has its own empty text: an array for lines, an object for meta, and an empty
    // string for note and owner.
    EXPECT_EQ(kv("cart:lines"), "[]");
    EXPECT_EQ(kv("cart:meta"), "{}");
    EXPECT_EQ(kv("cart:note"), "");
    EXPECT_EQ(kv("cart:owner"), "");
    // Without a table there is nothing to tell the floor, so no hold_table row is queued.
    EXPECT_TRUE(queued().empty());
}

// The cart keeps discounts and deals as compact arrays read by position, while a held order spells
// them out as objects with named keys. This pins the mapping between the two.
TEST_F(CartHoldTest, TheSnapshotCarriesTheDiscountsAndDealsInTheirHeldForm)
{
    put("cart:lines", "[" + kLine + "]");
    put("cart:discount", "d-5");
    // By position this is kind, amount and basis points, so 1500 must come out as percent_bps and
    // the null as amount_minor.
    put("cart:discount_manual", R"(["percent",null,1500])");
    put("cart:discount_approval",
        R"({"id":"a-1","capability":"discount","approver_id":"u-2","approver_name":"Hany"})");
    // The positions are id, deal id, name, times, discount, then lines as key, units and discount.
    // The outer 200 is the deal's discount, the inner 200 that of its one line.
    put("cart:deals", R"([["ap","d","Two for one",1,200,[["i-tea",2,200]]]])");
    ASSERT_TRUE(cart_hold(*core, std::nullopt, "x", std::nullopt, std::nullopt));
    // Taken by value, because the vector returned by orders() is gone once this statement ends.
    const auto cart = orders().at(0).cart.as_object();
    // These are compared as text, so unlike the whole-cart check in the test above, the order of
    // the keys counts too.
    EXPECT_EQ(
        json::serialize(cart.at("deals")),
        R"([{"deal_id":"d","discount":200,"id":"ap","lines":[{"discount":200,"key":"i-tea","units":2}],)"
        R"("name":"Two for one","times":1}])");
    EXPECT_EQ(json::serialize(cart.at("discount_id")), R"("d-5")");
    EXPECT_EQ(json::serialize(cart.at("discount_manual")),
              R"({"amount_minor":null,"kind":"percent","percent_bps":1500})");
    EXPECT_EQ(cart.at("discount_approval").at("approver_name"), "Hany");
    // The stored approval had no amount at all; the held form still has to carry the key, as null.
    EXPECT_TRUE(cart.at("discount_approval").at("amount_minor").is_null());
    EXPECT_EQ(kv("cart:discount"), "");
}

// Each refusal has to come before the first write, so a refused hold leaves the lines as they
// were, creates no mirror and queues nothing.
TEST_F(CartHoldTest, RefusalsWriteNothing)
{
    struct Row
    {
        const char *name;
        std::optional<SessionState> session;
        std::string lines;
        CoreError::Kind kind;
        std::string text;
    } rows[] = {
        {"signed out", std::nullopt, "[" + kLine + "]", CoreError::Kind::auth, "not signed in"},
        {"no branch", facade_session("org-1", std::nullopt), "[" + kLine + "]",
         CoreError::Kind::invalid, "session has no branch"},
        {"no lines", facade_session(), "[]", CoreError::Kind::invalid, "cart is empty"},
        {"unreadable lines", facade_session(), "[{", CoreError::Kind::invalid, "cart is empty"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Opening signs in the default session, which the row then replaces or, when it has none,
        // signs out.
        open("");
        if (row.session)
            core->apply_login(*row.session);
        else
            (void)facade::logout(*core, false);
        // Written after the sign-out on purpose: logout works through the carts itself, and lines
        // put there earlier would already have been handled by it.
        put("cart:lines", row.lines);
        // A table is asked for even though the hold must fail, so a table operation queued too
        // early would show up in the outbox check.
        auto held = cart_hold(*core, std::nullopt, "x", std::nullopt, "t-1");
        ASSERT_FALSE(held);
        EXPECT_EQ(held.error().kind(), row.kind);
        EXPECT_NE(held.error().display().find(row.text), std::string::npos)
            << held.error().display();
        EXPECT_EQ(kv("held:mirror"), "<absent>");
        // For the unreadable row this means "[{" is still there unchanged: it counts as an empty
        // cart for the refusal but is not overwritten.
        EXPECT_EQ(kv("cart:lines"), row.lines);
        EXPECT_TRUE(queued().empty());
    }
}

// The draft_id in a cart's meta is only a hint. The order it names is reused when the mirror shows
// it resumed and claimed by dev-1; in every other row the hold makes a new order under a new id.
TEST_F(CartHoldTest, ADraftIsParkedAgainOnlyWhileThisDeviceHasItResumed)
{
    const std::string draft = "00000000-0000-4000-8000-00000000000d";
    struct Row
    {
        const char *name;
        std::string mirror;
        bool same_id;
    } rows[] = {
        {"resumed here", "[" + held_order(draft, "resumed", R"("dev-1")") + "]", true},
        {"resumed elsewhere", "[" + held_order(draft, "resumed", R"("dev-2")") + "]", false},
        {"held, not resumed", "[" + held_order(draft, "held", "null") + "]", false},
        {"not in the mirror", "[]", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open("");
        put("held:mirror", row.mirror);
        put("cart:lines", "[" + kLine + "]");
        put("cart:meta", R"({"name":"n","draft_id":")" + draft + R"("})");
        ASSERT_TRUE(cart_hold(*core, std::nullopt, "again", "2026-03-01T08:00:00Z", std::nullopt));
        const auto list = orders();
        // Looked up by name, since the mirror may also hold the earlier order, which is called
        // "old".
        const auto it = std::find_if(list.begin(), list.end(),
                                     [](const HeldWire &o) { return o.name == "again"; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->id == draft, row.same_id);
        if (row.same_id) {
            EXPECT_EQ(list.size(), 1u);
            // The stored order was at revision 4, and parking it again counts as one change.
            EXPECT_EQ(it->revision, 5);
            EXPECT_EQ(it->status, "held");
            // Parking gives up the claim along with the resumed status.
            EXPECT_EQ(it->claimed_by_device, std::nullopt);
            // The first creation time survives, even though the hold was given a later start time.
            EXPECT_EQ(it->created_at, "2026-01-01T09:00:00Z");
            // Parked again now, not at the cart's start.
            EXPECT_NE(it->updated_at, "2026-03-01T08:00:00Z");
            EXPECT_GT(it->updated_at, "2026-12-01");
        } else {
            EXPECT_EQ(it->revision, 1);
            // The order the draft named stays as it was.
            EXPECT_EQ(list.size(), row.mirror == "[]" ? 1u : 2u);
        }
    }
}

// Two holds in a row: the first gets its table, the second asks for one that is taken. The second
// still succeeds, because losing the table must not lose the lines.
TEST_F(CartHoldTest, TablesAreSeatedAndHeldOnlyWhenFree)
{
    const std::string draft = "00000000-0000-4000-8000-00000000000d";
    put("floor:tables", kTables);
    // A live order of another cart already sits on t-2.
    put("held:mirror", "[" + held_order("other", "held", "null", R"("t-2")") + "]");

    put("cart:lines@table:t-1", "[" + kLine + "]");
    auto held = cart_hold(*core, "t-1", "one", "2026-03-01T08:00:00Z", "t-1");
    ASSERT_TRUE(held);
    EXPECT_FALSE(*held);
    auto list = orders();
    ASSERT_EQ(list.size(), 2u);
    // The order that was already there keeps index 0 and the new one is appended at index 1.
    EXPECT_EQ(list[1].table_id, "t-1");
    EXPECT_EQ(list[1].table_label, "Window 1");
    auto tables = *table_wire_from_json(kv("floor:tables"));
    EXPECT_EQ(tables[0].status, "seated");
    // The time passed to the hold also becomes the table's seated_at.
    EXPECT_EQ(tables[0].seated_at, "2026-03-01T08:00:00Z");
    EXPECT_EQ(queued(), std::vector<std::string>{R"(hold_table {"table_id":"t-1","request":{}})"});

    // Resumed here and moved to the taken table: dropped from its table, which is released.
    ASSERT_TRUE(store->kv_put("held:mirror", [&] {
        // Starting from the order just held keeps its table t-1, so the next hold has a table to
        // release. The id is swapped for a known one that the cart's meta can name.
        auto again = list;
        again[1].status = "resumed";
        again[1].claimed_by_device = "dev-1";
        again[1].id = draft;
        return held_wires_to_json(again);
    }()));
    put("cart:lines", "[" + kLine + "]");
    put("cart:meta", R"({"draft_id":")" + draft + R"("})");
    held = cart_hold(*core, std::nullopt, "moved", std::nullopt, "t-2");
    ASSERT_TRUE(held);
    // True, as t-2 could not be given. The order is stored without a table, neither on t-2 nor
    // still on t-1.
    EXPECT_TRUE(*held);
    list = orders();
    EXPECT_EQ(list[1].id, draft);
    EXPECT_EQ(list[1].table_id, std::nullopt);
    // Only the last row is checked, since the hold_table row of the first hold is still pending
    // before it.
    EXPECT_EQ(queued().back(), R"(release_table {"table_id":"t-1","request":{"bus":false}})");
    tables = *table_wire_from_json(kv("floor:tables"));
    EXPECT_EQ(tables[1].status, "free"); // the floor is not touched for a dropped table
}

// held_park is stricter than the draft handling in cart_hold: given the id of an order it may not
// touch, it refuses instead of making a new one. A resumed order that nobody claims is not another
// till's, so it can be parked.
TEST_F(CartHoldTest, HeldParkRefusesFinishedOrdersAndOtherTillsEdits)
{
    struct Row
    {
        const char *name;
        std::string order;
        std::optional<std::string> refusal;
    } rows[] = {
        {"discarded", held_order("h", "discarded", "null"), "held order is already discarded"},
        {"completed", held_order("h", "completed", "null"), "held order is already completed"},
        {"resumed elsewhere", held_order("h", "resumed", R"("dev-2")"),
         "held order is being edited on another till"},
        {"resumed by no one", held_order("h", "resumed", "null"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one store; each simply overwrites the mirror of the row before.
        put("held:mirror", "[" + row.order + "]");
        const std::string before = kv("held:mirror");
        auto parked = held_park(*store, {"h", "br-1", "n", json::object{}, std::nullopt, "dev-1",
                                         "2026-03-01T08:00:00Z", std::nullopt});
        if (row.refusal) {
            ASSERT_FALSE(parked);
            EXPECT_EQ(parked.error().kind(), CoreError::Kind::invalid);
            EXPECT_NE(parked.error().display().find(*row.refusal), std::string::npos);
            // Compared as raw text, so even a rewrite with the same meaning would fail.
            EXPECT_EQ(kv("held:mirror"), before);
        } else {
            ASSERT_TRUE(parked);
            EXPECT_EQ(parked->order.revision, 5);
            EXPECT_EQ(parked->order.status, "held");
        }
    }
}

// The first creator recorded stays. A second call still answers success but changes nothing, and
// recording a creator does not raise the revision.
TEST_F(CartHoldTest, TheCreatorIsRecordedOnceAndABlankNameIsLeftOut)
{
    ASSERT_TRUE(held_park(
        *store, {"h", "br-1", "n", json::object{}, std::nullopt, "dev-1", "t", std::nullopt}));
    // An unset creator leaves its key out of the stored text altogether; it is not written as
    // null. The search also covers created_by_name, which contains the same text.
    EXPECT_EQ(kv("held:mirror").find("created_by"), std::string::npos);
    ASSERT_TRUE(held_record_creator(*store, "h", "u-1", "  "));
    ASSERT_TRUE(held_record_creator(*store, "h", "u-2", "Other"));
    const auto order = orders().at(0);
    EXPECT_EQ(order.created_by, "u-1");
    EXPECT_EQ(order.created_by_name, std::nullopt);
    EXPECT_EQ(order.revision, 1);
}

// Each round plants a different broken mirror and parks over it. The broken text must be copied
// under its own key first, and of the five copies the two oldest, 0 and 1, are dropped.
TEST_F(CartHoldTest, AnUnreadableMirrorIsSetAsideBeforeAParkReplacesIt)
{
    for (int i = 0; i < 5; ++i) {
        put("held:mirror", "not json " + std::to_string(i));
        ASSERT_TRUE(held_park(*store, {"h" + std::to_string(i), "br-1", "n", json::object{},
                                       std::nullopt, "dev-1", "t", std::nullopt}));
        // Keeps the rounds at least 2 ms apart, because the outcome depends on which copies are
        // newest.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Planting broken text wipes the order of the round before, so only the last park is left.
    EXPECT_EQ(orders().size(), 1u);
    auto l = store->lock();
    auto kept = *Store::kv_prefix_scan(l.db(), "held:mirror:unreadable:");
    ASSERT_EQ(kept.size(), 3u); // the newest three
    std::vector<std::string> texts;
    for (const auto &[k, v] : kept)
        texts.push_back(v);
    // Sorted so that the check is on which texts were kept, not on the order of their keys.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"not json 2", "not json 3", "not json 4"}));
}

// Moves the point of failure from 1 to 12, each failing once and then persistently, 24 runs in
// all. The same checks apply however the hold ends: cart, held order, table, queue and meta must
// all show the same outcome.
TEST_F(CartHoldTest, AFailingWriteLeavesTheLinesInTheCartOrInAHeldOrderNeverBothOrNeither)
{
    for (const bool persistent : {false, true}) {
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(std::to_string(k) + (persistent ? " persistent" : " once"));
            TempFolder folder;
            // A real file, because the result has to be read back after the first store is closed.
            // Each run has its own folder, so nothing carries over.
            const auto path = folder.file("hold.db");
            (void)FaultVfs::instance();
            open(path, FaultVfs::kName);
            put("floor:tables", kTables);
            put("cart:lines@table:t-1", "[" + kLine + "]");
            put("cart:meta@table:t-1", R"({"name":"one"})");
            auto &vfs = FaultVfs::instance();
            // Armed only after the setup writes, so the counted operations belong to the hold
            // alone.
            vfs.arm(k, persistent);
            auto held = cart_hold(*core, "t-1", "one", std::nullopt, "t-1");
            // Disarmed before closing and reopening, so that the reads below cannot hit the
            // planted failure.
            vfs.disarm();
            core.reset();
            store.reset();

            // What reached the file, read back by a fresh store.
            store = open_store_or_fail(path);
            // Only "[]" counts as emptied, the text a finished hold writes.
            const bool in_cart = kv("cart:lines@table:t-1") != "[]";
            const auto list = orders();
            // The size is tested first, so list[0] is never touched when no order was written.
            const bool in_held
                = list.size() == 1 && list[0].cart.at("lines").as_array().size() == 1;
            EXPECT_NE(in_cart, in_held) << "cart " << in_cart << ", held " << in_held;
            EXPECT_EQ(in_held, bool(held)); // a hold that answered success is on the file
            EXPECT_EQ(queued().size(), in_held ? 1u : 0u);
            EXPECT_EQ(table_wire_from_json(kv("floor:tables"))->at(0).status,
                      in_held ? "seated" : "free");
            EXPECT_EQ(kv("cart:meta@table:t-1"), in_held ? "{}" : R"({"name":"one"})");
            // Closes the database before folder goes out of scope at the end of this round; store
            // is a fixture member and would otherwise outlive it.
            store.reset();
        }
    }
}

} // namespace

namespace {

// Every busy cart is held in a transaction of its own, so t-1's failure undoes only t-1 and the
// walk goes on to t-2.
TEST_F(CartHoldTest, SignOutHoldsEveryBusyCartAndAFailedHoldKeepsItsCartWithItsOwner)
{
    TempFolder folder;
    const auto path = folder.file("signout.db");
    (void)FaultVfs::instance();
    open(path, FaultVfs::kName);
    put("floor:tables", kTables);
    // Table carts are found through this list. t-3 is on it but has no lines, so it should produce
    // no order and no commit.
    put("cart:context_tables", R"(["t-1","t-2","t-3"])");
    put("cart:lines", "[" + kLine + "]");
    put("cart:meta", R"({"name":"counter"})");
    put("cart:lines@table:t-1", "[" + kLine + "]");
    put("cart:lines@table:t-2", "[" + kLine + "]");
    put("cart:lines@table:t-3", "[]");
    // Main, t-1, t-2: one commit each; the second, t-1's hold, fails.
    auto &vfs = FaultVfs::instance();
    // Not persistent, so the third commit, for t-2, goes through again.
    vfs.arm(2, false);
    facade::cart_signout_handover(*core);
    // Proves the failure really struck; without it the test could not tell a survived failure from
    // one that never happened.
    EXPECT_TRUE(vfs.failed());
    vfs.disarm();

    const auto list = orders();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "counter");
    EXPECT_EQ(list[0].table_id, std::nullopt);
    EXPECT_EQ(list[1].table_id, "t-2");
    EXPECT_EQ(kv("cart:lines"), "[]");
    EXPECT_EQ(kv("cart:lines@table:t-2"), "[]");
    EXPECT_EQ(kv("cart:lines@table:t-1"), "[" + kLine + "]");
    // A cart that could not be held is marked with the person signing out, so it stays known whose
    // it is.
    EXPECT_EQ(kv("cart:owner@table:t-1"), R"({"user_id":"u-1","name":"Mona","approval":null})");
    // The row for t-1 is missing because it was part of the hold that was rolled back.
    EXPECT_EQ(queued(), std::vector<std::string>{R"(hold_table {"table_id":"t-2","request":{}})"});
}

} // namespace

namespace {

// Completing an order leaves its table dirty, discarding it leaves the table free. A claim by
// another till blocks a discard but not a completion, and discarding twice is a success that
// writes nothing.
TEST_F(CartHoldTest, FinishingAnOrderSettlesItsTableAndWaitingTransfersTogether)
{
    struct Row
    {
        const char *name;
        std::string status;
        std::string claimed;
        std::string final_status;
        std::optional<std::string> device;
        std::optional<std::string> refusal;
        std::string table_after; // "" when nothing is written
    } rows[] = {
        {"held, completed", "held", "null", "completed", std::nullopt, std::nullopt, "dirty"},
        {"held, discarded", "held", "null", "discarded", std::nullopt, std::nullopt, "free"},
        {"resumed elsewhere, discarded", "resumed", R"("dev-2")", "discarded", "dev-1",
         "held order is being edited on another till", ""},
        {"resumed elsewhere, completed", "resumed", R"("dev-2")", "completed", "dev-1",
         std::nullopt, "dirty"},
        {"already discarded", "discarded", "null", "discarded", std::nullopt, std::nullopt, ""},
        {"completed, discarded", "completed", "null", "discarded", std::nullopt,
         "held order is already completed", ""},
    };
    const std::string transfers
        = R"([{"id":"x1","branch_id":"br-1","occupant_kind":"held_order","occupant_id":"h","status":"waiting"},)"
          R"({"id":"x2","branch_id":"br-1","occupant_kind":"booking","occupant_id":"h","status":"waiting"},)"
          R"({"id":"x3","branch_id":"br-1","occupant_kind":"held_order","occupant_id":"other","status":"waiting"}])";
    // Now: a finished order stays in the mirror for a day after it.
    const std::string at = now_rfc3339();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open("");
        put("floor:tables",
            R"([{"id":"t-1","label":"Window 1","status":"seated","seated_at":"s"}])");
        put("transfers:mirror", transfers);
        put("held:mirror", "[" + held_order("h", row.status, row.claimed, R"("t-1")") + "]");
        const std::string held_before = kv("held:mirror");
        const std::string tables_before = kv("floor:tables");
        auto finished = held_finish(*store, "h", row.final_status, row.device, at);
        if (row.refusal) {
            ASSERT_FALSE(finished);
            EXPECT_NE(finished.error().display().find(*row.refusal), std::string::npos);
        } else {
            ASSERT_TRUE(finished) << finished.error().display();
        }
        // Covers the refusals and the repeated discard alike: all three records must be exactly as
        // before.
        if (row.table_after.empty()) {
            EXPECT_EQ(kv("held:mirror"), held_before);
            EXPECT_EQ(kv("floor:tables"), tables_before);
            EXPECT_EQ(kv("transfers:mirror"), transfers);
            continue;
        }
        const HeldWire order = orders().at(0);
        EXPECT_EQ(order.status, row.final_status);
        EXPECT_EQ(order.revision, 5);
        // A finished order lets go of its table and its claim, so it no longer counts as sitting
        // on t-1.
        EXPECT_EQ(order.table_id, std::nullopt);
        EXPECT_EQ(order.claimed_by_device, std::nullopt);
        const auto table = table_wire_from_json(kv("floor:tables"))->at(0);
        EXPECT_EQ(table.status, row.table_after);
        EXPECT_EQ(table.seated_at, std::nullopt);
        const auto moved = *transfer_wire_from_json(kv("transfers:mirror"));
        // Only x1 matches on both kind and id. x2 has the same id but belongs to a booking, so
        // matching on the id alone would cancel it wrongly.
        EXPECT_EQ(moved[0].status, "cancelled");
        EXPECT_EQ(moved[0].updated_at, at);
        EXPECT_EQ(moved[1].status, "waiting"); // not a held order
        EXPECT_EQ(moved[2].status, "waiting"); // another order's
    }
}

} // namespace
