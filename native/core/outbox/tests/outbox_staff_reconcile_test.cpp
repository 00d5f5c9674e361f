// What follows an answered sale: the till's order number base, raised and never lowered, and
// the sale's staff drinks, priced into their rows when the service prices them, otherwise each
// queued as its own pool record, once; through the real drain and on their own.
#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/rows.h"
#include "core/ledger/staff_drinks.h"
#include "core/outbox/drain.h"
#include "core/outbox/staff_reconcile.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <mutex>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

const std::string kDrinkA = "00000000-0000-4000-8000-0000000000a1";
const std::string kDrinkB = "00000000-0000-4000-8000-0000000000b2";
const std::string kKey = "00000000-0000-4000-8000-00000000c0de";
const std::string kTill = "00000000-0000-4000-8000-000000000002";

// Builds the JSON by joining text, so the id is inserted unescaped and must hold no quotes or
// backslashes. Without a drink the staff_drink member is absent rather than null, which makes a
// plain sale item.
std::string item_of(const std::optional<std::string> &drink)
{
    std::string item = R"({"menu_item_id":"00000000-0000-4000-8000-000000000077","quantity":1)";
    if (drink)
        item += R"(,"staff_drink":{"id":")" + *drink + R"(","note":"for Sara"})";
    return item + "}";
}

// A sale of the given items; `approval` is the payload's approval member's JSON, if any.
std::string sale_payload(const std::vector<std::optional<std::string>> &drinks,
                         const std::string &approval = "")
{
    // The approval is inserted as raw JSON so that a case can pass something other than an object,
    // such as a quoted string. An empty argument leaves the member out altogether.
    std::string items;
    for (const auto &drink : drinks)
        items += (items.empty() ? "" : ",") + item_of(drink);
    return R"({"request":{"idempotency_key":")" + kKey
           + R"(","total_amount":100,"branch_id":"00000000-0000-4000-8000-000000000001",)"
             R"("items":[)"
           + items + R"(],"payment_method":"cash","till_id":")" + kTill + R"("})"
           + (approval.empty() ? "" : R"(,"approval":)" + approval) + "}";
}

OutboxRow sale_row(const std::string &payload)
{
    OutboxRow row;
    row.id = "sale-1";
    row.op_type = "create_order";
    row.idempotency_key = kKey;
    row.payload = payload;
    // Differs from the recorded_at that put_drink writes, so a queued record's event_at shows
    // whether it came from the drink's row or from the sale.
    row.event_at = "2026-12-15T16:53:54+00:00";
    row.user_id = "u1";
    row.clock_offset_ms = 4000;
    row.till_id = kTill;
    return row;
}

// Copies from sale_row, so a sale pushed through the real outbox carries the same id, key, user
// and till as one handed straight to the reconcile call, and both kinds of test can expect the
// same marker keys.
NewOutboxOp sale_op(const std::string &payload)
{
    const auto row = sale_row(payload);
    NewOutboxOp op;
    op.id = row.id;
    op.op_type = row.op_type;
    op.idempotency_key = row.idempotency_key;
    op.payload = row.payload;
    op.event_at = row.event_at;
    op.user_id = row.user_id;
    op.clock_offset_ms = row.clock_offset_ms;
    op.till_id = row.till_id;
    return op;
}

json::object answer_of(const std::string &text)
{
    return json::parse(text).as_object();
}

// Holds one store per test and a host over it. The tests seed drink rows, call the reconcile
// function directly and then read the ledger, outbox and kv tables back. The fixture starts no
// server, as the direct calls work on the store alone.
struct ReconcileFixture : ::testing::Test
{
    std::shared_ptr<Store> store = open_store_or_fail("");
    TestOutboxHost host{store, "http://127.0.0.1:9"};

    // The extra members go in before the closing brace, so a non-empty argument must begin with a
    // comma. Putting the same id again replaces the row, and the looping tests rely on this to
    // start each case from an unstamped drink. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void put_drink(const std::string &id, const std::string &members)
    {
        auto l = store->lock();
        LedgerDb ledger(l);
        const auto drink = json::parse(R"({"id":")" + id
                                       + R"(","branch_id":"b1","business_date":"2026-12-15",)"
                                         R"("quantity":1,"recorded_at":"2026-12-15T16:50:00+02:00")"
                                       + members + "}");
        ASSERT_TRUE(ledger_put_staff_drink(ledger, drink, "local"));
    }
    json::object drink(const std::string &id)
    {
        auto l = store->lock();
        LedgerDb ledger(l);
        auto raw = ledger_staff_drink_raw(ledger, id);
        // The outer check is for a failed read and the inner one for a missing row. EXPECT is used
        // because ASSERT cannot return from a function with a result; the empty object then makes
        // a later at() throw.
        EXPECT_TRUE(raw && *raw) << id;
        return raw && *raw ? (*raw)->as_object() : json::object();
    }
    int64_t count(const std::string &sql) { return sql_int(*store, sql); }
    std::optional<std::string> kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        // Separates a failed read, which is reported here, from an absent key, which the caller
        // sees as nullopt.
        EXPECT_TRUE(value);
        return value ? *value : std::nullopt;
    }
    // Counts over all the host's log lines so far, so the number adds up across several reconcile
    // calls in one test.
    int64_t warnings()
    {
        int64_t n = 0;
        for (const auto &line : host.logs())
            n += line.find("does not price staff drinks") != std::string::npos;
        return n;
    }
};

// The row's total stays fixed while the answer sets the covered part: 300 + 200 = 500, so a price
// of 400 leaves extras of 100, and -50 leaves 550. A price that does not read as a signed 64-bit
// integer counts as 0 and leaves 500. The answer names the drink twice, and the first entry wins:
// the later price of 1 is never used, even when the first is null.
TEST_F(ReconcileFixture, PricedAnswerSetsEachDrinksSplitAndOrder)
{
    struct Case
    {
        const char *name;
        std::string price; // the answer's staff_comp_minor member, JSON
        int64_t comp;
        int64_t extras;
    } cases[] = {
        {"the pool covers more", "400", 400, 100},
        {"the pool covers all", "600", 600, 0},
        {"a null price is nothing covered", "null", 0, 500},
        {"a text price is nothing covered", R"("400")", 0, 500},
        {"beyond the signed range is nothing covered", "9223372036854775808", 0, 500},
        {"a negative price is taken as it is", "-50", -50, 550},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200,"note":"kept")");
        staff_drink_reconcile_checkout(host, sale_row(sale_payload({std::nullopt, kDrinkA})),
                                       answer_of(R"({"id":"srv-9","items":[{"name":"tea"},)"
                                                 R"({"staff_drink_id":")"
                                                 + kDrinkA + R"(","staff_comp_minor":)" + c.price
                                                 + R"(},{"staff_drink_id":")" + kDrinkA
                                                 + R"(","staff_comp_minor":1}]})"));
        const auto row = drink(kDrinkA);
        EXPECT_EQ(row.at("comp_minor"), c.comp);
        EXPECT_EQ(row.at("extras_minor"), c.extras);
        EXPECT_EQ(row.at("order_id"), "srv-9");
        EXPECT_EQ(row.at("note"), "kept");
    }
    // Priced drinks are not queued again nor marked as the old way's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(kv("staff_old_server:sale-1"), std::nullopt);
    EXPECT_EQ(warnings(), 0);
}

// Drinks are matched by their full id, not by position. The answer's first item belongs to drink B
// although the sale lists A first, and its second item has A's id short of the last of 36
// characters, which must not match.
TEST_F(ReconcileFixture, PricingLeavesUnmatchedAndRowlessDrinksAlone)
{
    put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200)");
    // Drink B has no row; A is not named by the answer, whose one price still chooses pricing.
    staff_drink_reconcile_checkout(
        host, sale_row(sale_payload({kDrinkA, kDrinkB})),
        answer_of(R"({"id":"srv-9","items":[{"staff_drink_id":")" + kDrinkB
                  + R"(","staff_comp_minor":5},{"staff_drink_id":")" + kDrinkA.substr(0, 35)
                  + R"(","staff_comp_minor":5}]})"));
    const auto row = drink(kDrinkA);
    EXPECT_EQ(row.at("comp_minor"), 300);
    EXPECT_FALSE(row.contains("order_id"));
    // Pricing drink B, which has no row, must not create one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ledger_staff_drinks"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM outbox"), 0);
}

// A record's id is built from the drink's id, so acknowledging the sale again leads to the same id
// and leaves one record. Drink B has no row to build a request from and is not queued. The payload
// is compared as text, so the order of its members counts too: business_date, comp_minor,
// extras_minor and overspent_on_replay are gone, the rest keep their places and order_id comes
// last.
TEST_F(ReconcileFixture, UnpricedAnswerQueuesEachDrinkOnceTheOldWay)
{
    put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200,"overspent_on_replay":true,)"
                       R"("note":"for Sara")");
    const auto row = sale_row(sale_payload({kDrinkA, kDrinkB}, R"({"capability":"orders.void"})"));
    const auto answer = answer_of(R"({"id":"srv-7","items":[{"name":"tea"}]})");
    staff_drink_reconcile_checkout(host, row, answer);
    // Again, as a second acknowledgement of the same sale would: no second record.
    staff_drink_reconcile_checkout(host, row, answer);

    ASSERT_EQ(count("SELECT COUNT(*) FROM outbox"), 1);
    auto queued = store_outbox_pending(*store);
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->size(), 1u);
    const auto &op = queued->front();
    EXPECT_EQ(op.id, "staff_drink:" + kDrinkA);
    // The idempotency key is the record's own id, not the sale's key, so the two commands stay
    // distinct.
    EXPECT_EQ(op.idempotency_key, op.id);
    EXPECT_EQ(op.op_type, "record_staff_drink");
    EXPECT_EQ(op.event_at, "2026-12-15T16:50:00+02:00");
    EXPECT_EQ(op.user_id, row.user_id);
    EXPECT_EQ(op.clock_offset_ms, row.clock_offset_ms);
    EXPECT_EQ(op.till_id, row.till_id);
    EXPECT_EQ(op.device_id, "lan-device-1");
    EXPECT_EQ(op.entity_type, "record_staff_drink");
    EXPECT_EQ(op.entity_id, kDrinkA);
    EXPECT_EQ(op.depends_on_seq, std::nullopt);
    // The request is the row with the order and without what the service works out; an
    // approval of another right is not sent.
    EXPECT_EQ(op.payload, R"({"request":{"id":")" + kDrinkA
                              + R"(","branch_id":"b1","quantity":1,)"
                                R"("recorded_at":"2026-12-15T16:50:00+02:00","note":"for Sara",)"
                                R"("order_id":"srv-7"},"approval":null})");
    // The row keeps its day and split, stamped with the order.
    const auto stored = drink(kDrinkA);
    EXPECT_EQ(stored.at("order_id"), "srv-7");
    EXPECT_EQ(stored.at("business_date"), "2026-12-15");
    EXPECT_EQ(stored.at("comp_minor"), 300);
    // The mark is written under both the queued sale's id and the order id from the answer, so it
    // can be found by either one.
    EXPECT_EQ(kv("staff_old_server:sale-1"), "1");
    EXPECT_EQ(kv("staff_old_server:srv-7"), "1");
    // One warning for each call, including the second, which adds no record.
    EXPECT_EQ(warnings(), 2);
}

TEST_F(ReconcileFixture, OldWayApprovalAndTimes)
{
    struct Case
    {
        const char *name;
        std::string approval; // the sale's approval member, JSON, or none
        std::string drink_members;
        std::string sent_approval;
        std::string event_at;
    } cases[] = {
        {"the staff-drink right's approval goes with it",
         R"({"capability":"orders.staff_drink.record","approved_by":"m1"})", "",
         R"({"capability":"orders.staff_drink.record","approved_by":"m1"})",
         "2026-12-15T16:50:00+02:00"},
        {"no approval is null", "", "", "null", "2026-12-15T16:50:00+02:00"},
        {"an approval that is not an object is null", R"("orders.staff_drink.record")", "", "null",
         "2026-12-15T16:50:00+02:00"},
        {"a row without a text time takes the sale's", "", R"(,"recorded_at":5)", "null",
         "2026-12-15T16:53:54+00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the same drink and therefore the same record id. Without emptying the
        // outbox, the record read below could be the one left by the case before.
        sql_exec(*store, "DELETE FROM outbox");
        sql_exec(*store, "DELETE FROM ledger_staff_drinks");
        put_drink(kDrinkA, "");
        if (!c.drink_members.empty()) {
            // A later member of the same name replaces the one put_drink writes.
            auto raw = drink(kDrinkA);
            // A number in place of a text time makes the record fall back to the sale's event_at,
            // 16:53:54+00:00.
            raw["recorded_at"] = 5;
            // The row was read above through drink(), which has let go of its own lock by now.
            // This lock ends with the block, before the reconcile call uses the same store.
            auto l = store->lock();
            LedgerDb ledger(l);
            ASSERT_TRUE(ledger_put_staff_drink(ledger, raw, "local"));
        }
        staff_drink_reconcile_checkout(host, sale_row(sale_payload({kDrinkA}, c.approval)),
                                       answer_of(R"({"id":"srv-7","items":[{}]})"));
        auto queued = store_outbox_pending(*store);
        ASSERT_TRUE(queued);
        ASSERT_EQ(queued->size(), 1u);
        const auto payload = json::parse(queued->front().payload).as_object();
        EXPECT_EQ(json::serialize(payload.at("approval")), c.sent_approval);
        EXPECT_EQ(queued->front().event_at, c.event_at);
    }
}

// Pricing and the old way both need a readable payload with a drink and an answer with a non-empty
// items array. When one of these is missing, even the old way's mark and warning must not appear.
// The cases share one row without resetting it, since none of them may change it.
TEST_F(ReconcileFixture, NothingToReconcileChangesNothing)
{
    struct Case
    {
        const char *name;
        std::string payload;
        std::string answer;
    } cases[] = {
        {"a payload that does not read", "{", R"({"id":"srv-1","items":[{}]})"},
        {"a sale without drinks", sale_payload({std::nullopt}), R"({"id":"srv-1","items":[{}]})"},
        {"an answer without items", sale_payload({kDrinkA}), R"({"id":"srv-1"})"},
        {"an answer with no items", sale_payload({kDrinkA}), R"({"id":"srv-1","items":[]})"},
        {"items that are not a list", sale_payload({kDrinkA}),
         R"({"id":"srv-1","items":{"staff_drink_id":"x"}})"},
    };
    put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200)");
    const auto before = json::serialize(drink(kDrinkA));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff_drink_reconcile_checkout(host, sale_row(c.payload), answer_of(c.answer));
        EXPECT_EQ(json::serialize(drink(kDrinkA)), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM outbox"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM kv WHERE k LIKE 'staff_old_server:%'"), 0);
        EXPECT_EQ(warnings(), 0);
    }
}

// The mark and the warning depend on the answer being unpriced, not on a record being queued. The
// answer's id is a number here, so it gives no order id and the mark goes under the sale's id
// alone.
TEST_F(ReconcileFixture, OldWayWithoutRowsStillMarksTheSale)
{
    // No id in the answer: the order is the queued sale's, one key.
    staff_drink_reconcile_checkout(host, sale_row(sale_payload({kDrinkA})),
                                   answer_of(R"({"id":7,"items":[{"name":"tea"}]})"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(kv("staff_old_server:sale-1"), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM kv WHERE k LIKE 'staff_old_server:%'"), 1);
    EXPECT_EQ(warnings(), 1);
}

TEST_F(ReconcileFixture, AFailingDrinkIsUndoneWholeAndTheOthersStand)
{
    // Drink B's row refuses every rewrite: its record and its stamp go or stay together.
    const auto fail_b = [&] {
        // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves earlier ones in an
        // open transaction standing. Drink B's queued record therefore disappears only if the
        // reconcile code rolls back that drink's work itself. A TEMP trigger belongs to one
        // connection, so the test depends on the reconcile call using the connection this runs on.
        sql_exec(*store, "CREATE TEMP TRIGGER IF NOT EXISTS b_fails BEFORE UPDATE ON "
                         "ledger_staff_drinks WHEN OLD.id='"
                             + kDrinkB + "' BEGIN SELECT RAISE(ABORT, 'full'); END");
    };
    struct Case
    {
        const char *name;
        std::string answer;
        int64_t queued;
    } cases[] = {
        {"the old way", R"({"id":"srv-3","items":[{"name":"tea"}]})", 1},
        {"pricing",
         R"({"id":"srv-3","items":[{"staff_drink_id":")" + kDrinkA + R"(","staff_comp_minor":50},)"
             + R"({"staff_drink_id":")" + kDrinkB + R"(","staff_comp_minor":50}]})",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger has to go before the rows are written again, or it could refuse the reset of
        // drink B left from the previous case. It is put back once both rows are in place.
        sql_exec(*store, "DROP TRIGGER IF EXISTS b_fails");
        sql_exec(*store, "DELETE FROM outbox");
        put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200)");
        put_drink(kDrinkB, R"(,"comp_minor":300,"extras_minor":200)");
        fail_b();
        // Drink B comes first in the sale, so the stamp on A shows that one drink's failure does
        // not stop the others.
        staff_drink_reconcile_checkout(host, sale_row(sale_payload({kDrinkB, kDrinkA})),
                                       answer_of(c.answer));
        EXPECT_EQ(drink(kDrinkA).at("order_id"), "srv-3");
        EXPECT_FALSE(drink(kDrinkB).contains("order_id"));
        EXPECT_EQ(drink(kDrinkB).at("comp_minor"), 300);
        EXPECT_EQ(count("SELECT COUNT(*) FROM outbox WHERE entity_id='" + kDrinkA + "'"), c.queued);
        EXPECT_EQ(count("SELECT COUNT(*) FROM outbox WHERE entity_id='" + kDrinkB + "'"), 0);
    }
}

// The stored text reads as a number only if all of it is an optional single sign and digits within
// 64 bits; otherwise it counts as 0, as does a missing key. A write happens only when the accepted
// number is greater than that. "+7" against 5 is left exactly as written, " 7" reads as 0 and
// becomes "5", and a missing base against -5 stays missing because -5 is below 0.
TEST(CheckoutOrderBase, RaisedOnlyAboveWhatReadsAsTheStoredBase)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> stored;
        int64_t accepted;
        std::optional<std::string> after;
    } cases[] = {
        {"a lower number is no change", "12", 9, "12"},
        {"the same number is no change", "12", 12, "12"},
        {"a higher number raises it", "12", 13, "13"},
        {"a plus sign reads", "+7", 5, "+7"},
        {"a leading space reads as 0", " 7", 5, "5"},
        {"a trailing letter reads as 0", "7a", 5, "5"},
        {"a lone sign reads as 0", "-", 5, "5"},
        {"two signs read as 0", "+-9", 5, "5"},
        {"an empty text reads as 0", "", 5, "5"},
        {"beyond 64 bits reads as 0", "9223372036854775808", 5, "5"},
        {"a negative base is raised", "-20", -5, "-5"},
        {"none and a negative number write nothing", std::nullopt, -5, std::nullopt},
        {"none and a number write it", std::nullopt, 41, "41"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps a base written by one from raising the floor for the
        // next.
        auto store = open_store_or_fail("");
        if (c.stored) {
            ASSERT_TRUE(store->kv_put("order_base:t1", *c.stored));
        }
        {
            // The function works under a lock its caller already holds. The inner block releases
            // it before the value is read back through the store.
            auto l = store->lock();
            checkout_raise_order_base(l, "t1", c.accepted);
        }
        auto after = store->kv_get("order_base:t1");
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, c.after);
    }
}

// The drain reconciles an answered sale, and the old way's record then goes out as its own
// replay item.
class ReconcileDrainTest : public ReconcileFixture
{
protected:
    ReconcileDrainTest()
    {
        // The handler runs on the server's thread while the test's thread sets answers and reads
        // requests, so both sides take mutex_. Each request body is kept in order of arrival,
        // which lets a test tell the sale from the record that follows it.
        server_.server().Post("/sync/replay",
                              [this](const httplib::Request &request, httplib::Response &answer) {
                                  std::lock_guard g(mutex_);
                                  items_.push_back(json::parse(request.body).as_object());
                                  answer.set_content(answer_, "application/json");
                              });
    }
    // Must be called before pass(). The text stays in force for every later request until it is
    // replaced.
    void answer_with(std::string text)
    {
        std::lock_guard g(mutex_);
        answer_ = std::move(text);
    }
    // Returns a copy made under the lock, so the caller can go through it while the server may
    // still be adding requests.
    std::vector<json::object> items()
    {
        std::lock_guard g(mutex_);
        return items_;
    }
    // Runs one drain to its end. Work queued during a pass may need another call before it is
    // sent.
    void pass()
    {
        auto done = run(drain_.drain());
        ASSERT_TRUE(done) << done.error().display();
    }

    // The order of these members matters: the server must exist before the host asks for its URL,
    // and the host before the drain that refers to it. The host shares the base fixture's store
    // but is a separate object from `host`, so warnings() does not count what is logged during a
    // drain.
    velto::base::testing::LoopbackServer server_;
    TestOutboxHost drain_host_{store, server_.url("")};
    OutboxDrain drain_{drain_host_};

private:
    std::mutex mutex_;
    std::string answer_;              // guarded by mutex_
    std::vector<json::object> items_; // guarded by mutex_
};

// The same split as in the direct call, 500 - 400 = 100, now reached through a sale pushed to the
// outbox and answered over HTTP. A single request shows that a priced drink is not sent again by
// itself.
TEST_F(ReconcileDrainTest, PricedSaleUpdatesTheDrink)
{
    put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200)");
    ASSERT_TRUE(store_outbox_push(*store, sale_op(sale_payload({kDrinkA}))));
    answer_with(R"({"id":"srv-1","order_number":12,"items":[{"staff_drink_id":")" + kDrinkA
                + R"(","staff_comp_minor":400}]})");
    pass();
    const auto row = drink(kDrinkA);
    EXPECT_EQ(row.at("comp_minor"), 400);
    EXPECT_EQ(row.at("extras_minor"), 100);
    EXPECT_EQ(row.at("order_id"), "srv-1");
    EXPECT_EQ(items().size(), 1u);
}

// Takes two passes. The first sends the sale and, on the unpriced answer, leaves the drink's
// record pending; the second sends that record and marks it acked.
TEST_F(ReconcileDrainTest, UnpricedSaleSendsTheDrinkAsItsOwnRecord)
{
    put_drink(kDrinkA, R"(,"comp_minor":300,"extras_minor":200)");
    ASSERT_TRUE(store_outbox_push(*store, sale_op(sale_payload({kDrinkA}))));
    answer_with(R"({"id":"srv-1","items":[{"name":"tea"}]})");
    pass();
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox WHERE id='staff_drink:" + kDrinkA + "'"),
              "pending");
    EXPECT_EQ(kv("staff_old_server:srv-1"), "1");
    // The second answer is for the drink's own record, so it is set after the first pass, when the
    // sale has already been answered.
    answer_with(R"({"id":"pool-1"})");
    pass();
    const auto sent = items();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].at("op"), "record_staff_drink");
    // The record goes out under the sale's user, which it took over when it was queued.
    EXPECT_EQ(sent[1].at("teller_id"), "u1");
    EXPECT_EQ(sent[1].at("request").at("order_id"), "srv-1");
    EXPECT_FALSE(sent[1].at("request").as_object().contains("comp_minor"));
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox WHERE id='staff_drink:" + kDrinkA + "'"),
              "acked");
}

} // namespace
