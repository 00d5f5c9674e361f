/*
 * Runs the customer hooks against a store opened on an empty path and checks the kv marks and
 * outbox rows they leave. A `ticket_customer:` mark holds a ticket's customer and the sequence it
 * was sent under, and an `order_customer:` mark holds the customer of an order's bill. The ticket
 * calls move or stamp the first kind, while settling and rekeying an order use the second and
 * queue `attach_customer` rows. The tests set a row's status by plain SQL to stand for what a
 * drain would have done, then call the hooks again. Failures and drain requests come back through
 * the hooks into the fixture's list and counter.
 */
#include "core/testing/store_test_support.h"

#include "core/outbox/customers.h"
#include "core/store/outbox_queue.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

struct CustomersFixture : ::testing::Test
{
    // Must be declared before hooks, which takes `*store`, because members are initialised in the
    // order they are declared.
    std::shared_ptr<Store> store = open_store_or_fail("");
    std::vector<std::string> events;
    int drains = 0;
    CustomerHooks hooks{*store,
                        [] {
                            // The user and clock offset that a queued attach row must carry in
                            // user_id and clock_offset_ms.
                            return OutboxStamp{std::string("u-1"), -2000};
                        },
                        [] { return int64_t(1'765'900'000'000); }, [this] { ++drains; },
                        [this](const std::string &event, const std::string &detail) {
                            events.push_back(event + ": " + detail);
                        }};

    void put(const std::string &key, const std::string &value)
    {
        // A failed ASSERT leaves only this helper, and the test that called it runs on with the
        // failure recorded.
        ASSERT_TRUE(store->kv_put(key, value));
    }
    std::optional<std::string> get(const std::string &key) { return *store->kv_get(key); }
    // Queues a row whose id is also its idempotency key and returns its sequence, or 0 when the
    // push failed. It checks with EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    int64_t queue(const std::string &id, const std::string &op_type = "create_order")
    {
        NewOutboxOp op;
        op.id = id;
        op.op_type = op_type;
        op.idempotency_key = id;
        op.payload = "{}";
        op.event_at = "2026-12-15T16:53:54+00:00";
        auto seq = store_outbox_push(*store, op);
        EXPECT_TRUE(seq);
        return seq.value_or(0);
    }
    // Shows the attach rows in queue order as `id|status|depends_on_seq`, joined by `;`, with `-`
    // for a row that depends on nothing. With no such rows the text is empty, which is how the
    // tests check that nothing was queued.
    std::string attach_rows()
    {
        return sql_text(
            *store,
            "SELECT group_concat(id || '|' || status || '|' || ifnull(depends_on_seq, '-'), ';') "
            "FROM (SELECT * FROM outbox WHERE op_type='attach_customer' ORDER BY seq)");
    }
};

TEST_F(CustomersFixture, TheTicketMarkMovesToTheServerIdWithTheAnswersSequence)
{
    customers_rekey_ticket_customer(hooks, "t-local", "t-srv", 5);
    EXPECT_FALSE(get("ticket_customer:t-srv")) << "no mark, nothing to move";
    EXPECT_TRUE(events.empty());

    struct Case
    {
        const char *mark;
        std::optional<int64_t> seq;
        const char *moved;
    };
    // Without a sequence the mark moves unchanged, even one whose customer was cleared. With 42,
    // only sent_seq changes, from 0 to 42. The second case also overwrites the mark that the first
    // left under t-srv.
    for (const Case &c : {Case{R"({"customer_id":null,"sent_seq":0})", std::nullopt,
                               R"({"customer_id":null,"sent_seq":0})"},
                          Case{R"({"customer_id":"c-1","sent_seq":0})", 42,
                               R"({"customer_id":"c-1","sent_seq":42})"}}) {
        put("ticket_customer:t-local", c.mark);
        customers_rekey_ticket_customer(hooks, "t-local", "t-srv", c.seq);
        EXPECT_FALSE(get("ticket_customer:t-local"));
        EXPECT_EQ(get("ticket_customer:t-srv"), c.moved);
    }
}

TEST_F(CustomersFixture, AFailedMoveKeepsTheOldMarkAndIsReported)
{
    put("ticket_customer:t-local", R"({"customer_id":"c-1","sent_seq":0})");
    // Refuses the write of the new mark only, so the move fails halfway and the old mark must
    // still be there afterwards.
    sql_exec(
        *store,
        "CREATE TRIGGER no_new_marks BEFORE INSERT ON kv WHEN NEW.k LIKE 'ticket_customer:t-srv' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    customers_rekey_ticket_customer(hooks, "t-local", "t-srv", 1);
    EXPECT_EQ(get("ticket_customer:t-local"), R"({"customer_id":"c-1","sent_seq":0})");
    ASSERT_EQ(events.size(), 1u);
    // Only the start is compared: the hook's name and the kind of error. The database's own text
    // after it is left open.
    EXPECT_EQ(events[0].rfind("customers.rekey_ticket_customer: internal: db: ", 0), 0u)
        << events[0];
}

TEST_F(CustomersFixture, TheSentSequenceIsRecordedOnlyForTheCustomerTheMarkStillNames)
{
    struct Case
    {
        const char *name;
        const char *mark;
        const char *payload;
        const char *after;
    };
    // The sequence is stamped only when the payload names a ticket and its customer equals the
    // mark's, with null equal to null. If the mark moved on from A to B while A was being sent,
    // stamping it would make B look sent.
    const std::vector<Case> cases = {
        {"another customer is a newer choice", R"({"customer_id":"B","sent_seq":0})",
         R"({"ticket_id":"t1","customer_id":"A"})", R"({"customer_id":"B","sent_seq":0})"},
        {"the same customer", R"({"customer_id":"A","sent_seq":0})",
         R"({"ticket_id":"t1","customer_id":"A"})", R"({"customer_id":"A","sent_seq":9})"},
        {"a cleared customer", R"({"customer_id":null,"sent_seq":0})",
         R"({"ticket_id":"t1","customer_id":null})", R"({"customer_id":null,"sent_seq":9})"},
        {"clearing while the mark names one", R"({"customer_id":"A","sent_seq":0})",
         R"({"ticket_id":"t1"})", R"({"customer_id":"A","sent_seq":0})"},
        {"a payload without a ticket", R"({"customer_id":"A","sent_seq":0})",
         R"({"customer_id":"A"})", R"({"customer_id":"A","sent_seq":0})"},
    };
    for (const auto &c : cases) {
        put("ticket_customer:t1", c.mark);
        customers_mark_ticket_customer_sent(hooks, c.payload, 9);
        EXPECT_EQ(get("ticket_customer:t1"), c.after) << c.name;
    }
    // A ticket without a mark does not get one from the stamp.
    customers_mark_ticket_customer_sent(hooks, R"({"ticket_id":"t2","customer_id":"A"})", 9);
    EXPECT_FALSE(get("ticket_customer:t2"));
}

TEST_F(CustomersFixture, ASettleWithoutTheCustomerQueuesAnAttachAfterTheOrdersRows)
{
    customers_reconcile_settle(hooks, "o-1", json::parse(R"({"id":"srv"})"));
    EXPECT_EQ(attach_rows(), "") << "no bill customer, nothing to attach";

    put("order_customer:o-1", R"({"customer_id":"c-9"})");
    customers_reconcile_settle(hooks, "o-1", json::parse(R"({"id":"srv","customer_id":"c-9"})"));
    EXPECT_EQ(attach_rows(), "") << "the service has the customer";

    // Of these rows, the order's own are `o-1` and `o-1:settle`. The customer's creation is queued
    // last but is already acknowledged, so the attach is expected to depend on the settle.
    const int64_t order = queue("o-1");
    const int64_t settle = queue("o-1:settle", "settle_open_ticket");
    const int64_t created = queue("customer:c-9", "create_customer");
    sql_exec(*store, "UPDATE outbox SET status='acked' WHERE seq=" + std::to_string(created));
    ASSERT_LT(order, settle);
    // A null customer_id in the answer counts as lacking the customer, as does an answer without
    // the member at the end of this test.
    customers_reconcile_settle(hooks, "o-1", json::parse(R"({"id":"srv","customer_id":null})"));
    EXPECT_EQ(attach_rows(), "attach:o-1|pending|" + std::to_string(settle));
    // event_at is the fixture's clock, 1765900000000 ms, written as UTC. The offset of -2000 ms is
    // stored beside it and not applied, or the time would end in 15:46:38.
    EXPECT_EQ(
        sql_text(
            *store,
            "SELECT payload || '|' || idempotency_key || '|' || user_id || '|' || clock_offset_ms "
            "|| '|' || entity_type || '|' || entity_id || '|' || event_at FROM outbox WHERE "
            "id='attach:o-1'"),
        R"({"customer_id":"c-9","order_id":"o-1"}|attach:o-1|u-1|-2000|order_customer|o-1|)"
        "2025-12-16T15:46:40+00:00");
    // Only the call that queued a row asked for a drain; the two before it did not.
    EXPECT_EQ(drains, 1);

    customers_reconcile_settle(hooks, "o-1", json::parse(R"({"id":"srv"})"));
    EXPECT_EQ(sql_int(*store, "SELECT count(*) FROM outbox WHERE op_type='attach_customer'"), 1)
        << "a live attach stops a second one";
}

TEST_F(CustomersFixture, AnAttachIsRequeuedRefreshedOrFollowedByStatus)
{
    // With no earlier attach for the order, this queues the first one. value_or(false) makes an
    // error fail the assertion just as a false result does.
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-1").value_or(false));
    const int64_t first = sql_int(*store, "SELECT seq FROM outbox WHERE id='attach:o-1'");

    // Dead: the same row goes again with the new customer and a clean history.
    sql_exec(
        *store,
        "UPDATE outbox SET status='dead', attempts=4, next_attempt_at=99, last_error='x' WHERE seq="
            + std::to_string(first));
    // The row keeps its sequence, and attempts, the wait and the last error are cleared with the
    // change of payload, so it is due at once.
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-2").value_or(false));
    EXPECT_EQ(
        sql_text(
            *store,
            "SELECT seq || '|' || status || '|' || attempts || '|' || next_attempt_at || '|' || "
            "ifnull(last_error, 'NULL') || '|' || payload FROM outbox WHERE id='attach:o-1'"),
        std::to_string(first) + R"(|pending|0|0|NULL|{"customer_id":"c-2","order_id":"o-1"})");
    // The order's mark is rewritten together with the row.
    EXPECT_EQ(get("order_customer:o-1"), R"({"customer_id":"c-2"})");

    // In flight: left alone, a second row follows it.
    sql_exec(*store, "UPDATE outbox SET status='inflight' WHERE seq=" + std::to_string(first));
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-3").value_or(false));
    // The row being sent keeps c-2, since its body may already be on the way.
    EXPECT_EQ(sql_int(*store,
                      "SELECT count(*) FROM outbox WHERE id='attach:o-1' AND status='inflight' "
                      "AND payload LIKE '%c-2%'"),
              1);
    const std::string second
        = sql_text(*store, "SELECT id FROM outbox WHERE id LIKE 'attach:o-1:%'");
    // The follower's id is the first row's id, a colon and 36 characters, the length of a
    // hyphenated UUID. The plain id is still taken by the row in flight.
    EXPECT_EQ(second.size(), std::string("attach:o-1:").size() + 36) << second;
    // The follower has an idempotency key of its own, so it is not taken for a repeat of the
    // first, and it depends on the first so that c-3 lands after c-2.
    EXPECT_EQ(sql_text(*store, "SELECT idempotency_key || '|' || depends_on_seq || '|' || status "
                               "FROM outbox WHERE id='"
                                   + second + "'"),
              second + "|" + std::to_string(first) + "|pending");

    // Acknowledged: the old row frees the id for a new one.
    sql_exec(*store, "DELETE FROM outbox WHERE id='" + second + "'");
    sql_exec(*store, "UPDATE outbox SET status='acked' WHERE seq=" + std::to_string(first));
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-4").value_or(false));
    // The acknowledged row is deleted, not reused: the plain id now belongs to a new row that
    // depends on nothing.
    EXPECT_EQ(sql_int(*store, "SELECT count(*) FROM outbox WHERE seq=" + std::to_string(first)), 0);
    EXPECT_EQ(attach_rows(), "attach:o-1|pending|-");
}

// The drain keeps its claim in memory, the row still pending in the file: an attach claimed
// there is on its way all the same, so a new customer follows it in a row of its own rather than
// rewriting the one being sent.
TEST_F(CustomersFixture, AnAttachTheDrainClaimedIsFollowedNotRewritten)
{
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-1").value_or(false));
    const int64_t first = sql_int(*store, "SELECT seq FROM outbox WHERE id='attach:o-1'");
    // Claims the row by hand, as a drain would. The temporary lock ends with this statement, so
    // the next call can take the store.
    store->lock().outbox_in_flight().insert(first);
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-2").value_or(false));
    EXPECT_EQ(sql_text(*store, "SELECT payload FROM outbox WHERE seq=" + std::to_string(first)),
              R"({"customer_id":"c-1","order_id":"o-1"})");
    EXPECT_EQ(sql_int(*store, "SELECT count(*) FROM outbox WHERE id LIKE 'attach:o-1:%' AND "
                              "depends_on_seq="
                                  + std::to_string(first) + " AND payload LIKE '%c-2%'"),
              1);

    // Put back by the pass's end: the next customer rewrites the pending row.
    ASSERT_TRUE(store_outbox_reset_inflight(*store));
    // Removes the follower, so that the original is the only attach left for the next customer to
    // act on.
    sql_exec(*store, "DELETE FROM outbox WHERE id LIKE 'attach:o-1:%'");
    ASSERT_TRUE(store_rekey_customer_ops(hooks, "o-1", "c-3").value_or(false));
    EXPECT_EQ(attach_rows(), "attach:o-1|pending|-");
    // Read by the first sequence, which shows that the same row was rewritten and not replaced.
    EXPECT_EQ(sql_text(*store, "SELECT payload FROM outbox WHERE seq=" + std::to_string(first)),
              R"({"customer_id":"c-3","order_id":"o-1"})");
}

TEST_F(CustomersFixture, AFailedAttachLeavesNeitherRowNorMarkAndIsReported)
{
    put("order_customer:o-1", R"({"customer_id":"c-9"})");
    // Refuses the update of the mark but not the insert into the outbox. An empty attach list
    // below therefore shows that the row and the mark are written together or not at all.
    sql_exec(*store,
             "CREATE TRIGGER no_marks BEFORE UPDATE ON kv WHEN NEW.k LIKE 'order_customer:%' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    customers_reconcile_settle(hooks, "o-1", json::parse(R"({"id":"srv"})"));
    EXPECT_EQ(attach_rows(), "");
    EXPECT_EQ(get("order_customer:o-1"), R"({"customer_id":"c-9"})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("customers.reconcile_settle: internal: db: ", 0), 0u) << events[0];
    // Nothing was queued in the end, so no drain is asked for.
    EXPECT_EQ(drains, 0);
}

} // namespace
