// The service's answers to replayed commands folded into the rows the commands touched.
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/fold.h"
#include "core/ledger/rows.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

class ReplayFold : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }

    // Runs one replayed command through the fold and returns the topics it reports as changed. The
    // command exists only in memory here and is not put in the outbox table. A null entity_type or
    // entity leaves that field unset, and a null answer means the service sent no body.
    std::vector<std::string> fold(const char *op_type, const char *entity_type, const char *entity,
                                  const char *answer, const std::vector<CashMethod> &methods = {})
    {
        OutboxRow op;
        op.id = "op";
        op.op_type = op_type;
        if (entity_type)
            op.entity_type = entity_type;
        if (entity)
            op.entity_id = entity;
        // The LedgerDb works on the held lock, so the lock is declared first and is released last.
        auto l = store_->lock();
        LedgerDb db(l);
        auto topics = ledger_fold_replay_outcomes(
            db, op, answer ? std::optional<json::value>(json::parse(answer)) : std::nullopt,
            methods);
        // An ASSERT cannot be used in a function that returns a value. A failure is recorded here
        // and an empty list returned, which then also fails the caller's comparison of topics.
        EXPECT_TRUE(topics) << (topics ? "" : topics.error().display());
        return topics ? *topics : std::vector<std::string>{};
    }
    void write(const char *type, const std::string &key, const char *value, WriteOrigin origin)
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_write_row(db, type, key, json::parse(value), origin));
    }
    // Adds a pending command for the given entity, the state in which a later command still waits
    // behind the one being answered. The arguments are joined into the SQL between single quotes,
    // so they must not contain one.
    void queue(const char *op_type, const char *type, const char *entity, const char *payload)
    {
        sql_exec(*store_, std::string("INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                      "event_at, enqueued_at, status, entity_type, entity_id) "
                                      "VALUES ('q-")
                              + op_type + "', '" + op_type + "', 'k', '" + payload
                              + "', 'ev', 'q', 'pending', '" + type + "', '" + entity + "')");
    }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    std::shared_ptr<Store> store_;
};

using Topics = std::vector<std::string>;

TEST_F(ReplayFold, ACreatedOrderShowsTheServicesVersionWithItsQueuedVoid)
{
    // The local row and the answer differ on purpose. Both have a wallet leg first, stored as cash
    // although the method table passed below says it is not; the second leg changes from cash to
    // card.
    write("order", "L",
          R"({"idempotency_key":"L","tip_amount":500,"payment_method":"cash",)"
          R"("payment_legs":[{"method":"wallet","amount":100,"is_cash":true},)"
          R"({"method":"cash","amount":50}]})",
          WriteOrigin::Local);
    queue("void_order", "order", "L", R"({"request":{"reason":"typo"}})");
    const auto topics = fold(
        "create_order", "order", "L",
        R"({"id":"S","tip_amount":500,"items":[{"n":1}],"payment_method":"cash",)"
        R"("payment_legs":[{"method":"wallet","amount":100},{"method":"card","amount":50}]})",
        {{"wallet", false}});
    EXPECT_EQ(topics, (Topics{"outbox", "orders", "tills"}));
    // The row keeps its local key L and gains the service's id S. The answer carries no status, so
    // "voided" comes from the void still in the queue.
    EXPECT_EQ(text("SELECT okey || '/' || server_id || '/' || origin || '/' || acked || '/' || "
                   "(srv_raw IS NULL) || '/' || status FROM ledger_orders"),
              "L/S/server/1/0/voided");
    // The stored leg's flag wins at the same position and method; otherwise the table decides.
    EXPECT_EQ(text("SELECT group_concat(method || is_cash, ',') FROM (SELECT * FROM "
                   "ledger_payments ORDER BY idx)"),
              "wallet1,card0");
    // Neither value is in the answer. Replacing the stored text with the bare answer would lose
    // the idempotency key that ties the row to its command.
    EXPECT_EQ(text("SELECT json_extract(raw, '$.idempotency_key') || '/' || "
                   "json_extract(raw, '$.tip_is_cash') FROM ledger_orders"),
              "L/1");
    // The details are filed under the service's id, not under the local key L that the order row
    // keeps.
    EXPECT_EQ(text("SELECT order_id FROM order_details"), "S");
}

// A created order whose command named no entity was folded under the command's own id, and the
// feed's row of the same sale (keyed by its idempotency key) made a second row: one sale counted
// twice in its till.
TEST_F(ReplayFold, AnOrderCommandWithoutAnEntityIsKeyedAsTheFeedKeysItsRow)
{
    // Built by hand because the fixture's fold() sets no idempotency key. The command's id and key
    // differ, so the final check shows which of them became the row's key.
    OutboxRow op;
    op.id = "op-7";
    op.op_type = "create_order";
    op.idempotency_key = "key-7";
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_fold_replay_outcomes(db, op, json::parse(R"({"id":"srv-7"})"), {}));
        // The feed's row has the same id and key as the folded one and must land on it. The total
        // of 1007 comes from here, as the answer had only an id.
        ASSERT_TRUE(ledger_apply_server_row(
            db, "order",
            json::parse(R"({"id":"srv-7","idempotency_key":"key-7","branch_id":"b","till_id":"t",)"
                        R"("status":"completed","total_amount":1007,"created_at":"c"})"),
            3, TillCompleteness{}));
    }
    // The concatenation runs over the whole table, so a second row for the sale would show up in
    // the text.
    EXPECT_EQ(text("SELECT group_concat(okey || '/' || total_amount) FROM ledger_orders"),
              "key-7/1007");
}

TEST_F(ReplayFold, EachCommandTouchesOnlyWhatItsAnswerNames)
{
    write("order", "O", R"({"id":"O","status":"completed","payment_legs":[{"method":"cash"}]})",
          WriteOrigin::Feed);
    write("till", "t", R"({"id":"t","verification":"server","status":"open"})", WriteOrigin::Feed);
    struct Case
    {
        const char *name;
        const char *op_type;
        const char *entity_type;
        const char *entity;
        const char *answer;
        Topics topics;
        const char *check; // SQL whose answer follows
        const char *expected;
    };
    // The cases share one store and run in order, so moving one can break those after it. The
    // order goes from completed to voided to refunded, and "closed5" needs the opening cash of 5
    // that the open before it stored. The first case names no entity, so the order is found by the
    // answer's id; the refund is keyed by its entity R, not by the service's id SR.
    const Case kCases[] = {
        {"an answer without legs keeps the stored ones",
         "void_order",
         "order",
         nullptr,
         R"({"id":"O","status":"voided"})",
         {"outbox", "orders", "tills"},
         "SELECT status || (SELECT COUNT(*) FROM ledger_payments) FROM ledger_orders",
         "voided1"},
        {"a refund sets its order's status",
         "refund_order",
         "refund",
         "R",
         R"({"id":"SR","amount":5,"order_id":"O","order_status":"refunded"})",
         {"outbox", "refunds", "orders", "tills"},
         "SELECT (SELECT rkey || acked FROM ledger_refunds) || status FROM ledger_orders",
         "R1refunded"},
        {"a close without a till writes nothing",
         "close_till",
         "till",
         "t",
         R"({"ok":true})",
         {"outbox", "tills"},
         "SELECT status FROM ledger_tills",
         "open"},
        {"an open keeps the stored verification",
         "open_till",
         "till",
         "t",
         R"({"id":"t","verification":null,"status":"open","opening_cash":5})",
         {"outbox", "tills"},
         "SELECT json_extract(raw, '$.verification') || acked FROM ledger_tills",
         "server1"},
        {"a close answer closes the till",
         "close_till",
         "till",
         "t",
         R"({"till":{"id":"t","status":"closed"}})",
         {"outbox", "tills"},
         "SELECT status || json_extract(raw, '$.opening_cash') FROM ledger_tills",
         "closed5"},
        {"no entity and no answer: only the outbox",
         "create_order",
         nullptr,
         nullptr,
         nullptr,
         {"outbox"},
         "SELECT COUNT(*) FROM ledger_orders",
         "1"},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(fold(c.op_type, c.entity_type, c.entity, c.answer), c.topics) << c.name;
        EXPECT_EQ(text(c.check), c.expected) << c.name;
    }
}

TEST_F(ReplayFold, APlainAcknowledgementMarksOnlyRowsTheFeedHasNotSeen)
{
    write("cash_movement", "c0", R"({})", WriteOrigin::Local);
    write("cash_movement", "c1", R"({})", WriteOrigin::Feed);
    // A set srv_seq marks c1 as a row the feed has already delivered. The acknowledgement below
    // must then leave its acked flag at 0.
    sql_exec(*store_, "UPDATE ledger_cash SET srv_seq=4 WHERE ckey='c1'");
    // With an unknown command and no answer, the entity type and id are all the fold has to find
    // the row.
    const auto topics = fold("unknown_op", "cash_movement", "c0", nullptr);
    EXPECT_EQ(topics.front(), "outbox");
    fold("unknown_op", "cash_movement", "c1", nullptr);
    // Each key is followed by its flag: "c01" is c0 with acked 1, and "c10" is c1 with acked 0.
    EXPECT_EQ(text("SELECT group_concat(ckey || acked, ',') FROM (SELECT * FROM ledger_cash "
                   "ORDER BY ckey)"),
              "c01,c10");
    // A refund answer while the order still has a queued command leaves the order alone.
    write("order", "O", R"({"id":"O","status":"completed"})", WriteOrigin::Feed);
    // This queued void is what differs from the earlier refund case, where the same kind of answer
    // did set the order to refunded.
    queue("void_order", "order", "O", "{}");
    fold("refund_order", "refund", "R", R"({"id":"SR","order_id":"O","order_status":"refunded"})");
    // The status is neither "refunded" from the answer nor "voided" from the queue: the refund's
    // fold does not touch the order row here.
    EXPECT_EQ(text("SELECT status FROM ledger_orders WHERE okey='O'"), "completed");
}

} // namespace
