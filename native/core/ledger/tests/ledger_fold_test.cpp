// The fold of the service's rows and the device's queued commands into the ledger, on a real
// store, and the till's own figures computed from it.
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/queries.h"
#include "core/ledger/rows.h"
#include "core/ledger/summary.h"
#include "core/ledger/till_report.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Drives the ledger with service rows, local writes and queued commands, and checks the stored
// rows and the figures drawn from them. The fixture gives each test a store of its own; its
// helpers take the store lock for one step each, and raw SQL sets the states that an
// acknowledgement or refusal would leave. The tests go from the fold of a single row, through
// completeness, dropping and pruning, to refund splits, the till summary and the report built on
// it. In most of them later steps build on the rows of earlier ones, so the order of statements
// matters.
std::optional<velto::base::Instant> base_instant(const char *text)
{
    return velto::base::parse_rfc3339(text)->instant;
}

class LedgerFold : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }

    // Folds one service row at the given seq and returns whether it was written to the visible
    // row. A stashed or skipped row gives false without failing the test; an error gives false and
    // a test failure.
    bool apply(const char *type, const std::string &value, int64_t seq,
               const TillCompleteness &context = {})
    {
        auto l = store_->lock();
        LedgerDb db(l);
        auto applied = ledger_apply_server_row(db, type, json::parse(value), seq, context);
        EXPECT_TRUE(applied) << (applied ? "" : applied.error().display());
        return applied && *applied;
    }
    // Writes a row as the device's own work. The key is passed apart from the JSON, so the row
    // needs no id.
    void local(const char *type, const std::string &key, const std::string &value)
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_write_row(db, type, key, json::parse(value), WriteOrigin::Local));
    }
    // Inserts straight into the outbox, with the id doubling as the idempotency key. The ledger
    // row itself is not touched, so a test that needs the command's effect writes it with local()
    // or has a later fold replay it.
    void queue(const std::string &id, const char *op_type, const char *type,
               const std::string &entity, const char *status = "pending",
               const std::string &till = "t", const std::string &payload = "{}")
    {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                     "event_at, enqueued_at, status, entity_type, entity_id, "
                                     "till_id) VALUES (?1, ?2, ?1, ?3, 'ev', 'q', ?4, ?5, ?6, ?7)");
        st.bind(1, id);
        st.bind(2, op_type);
        st.bind(3, payload);
        st.bind(4, status);
        st.bind(5, type);
        st.bind(6, entity);
        st.bind(7, till);
        st.exec();
    }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    int64_t number(const std::string &sql) { return sql_int(*store_, sql); }
    // For tills that must exist. A missing till or an error is recorded as a failure and gives an
    // empty summary, so the caller's checks can run on without a bad dereference.
    LocalTillSummary summary(const std::string &till = "t")
    {
        auto got = ledger_till_summary_of(*store_, till);
        EXPECT_TRUE(got && *got) << (got ? "no till" : got.error().display());
        return got && *got ? std::move(**got) : LocalTillSummary{};
    }

    std::shared_ptr<Store> store_;
};

TEST_F(LedgerFold, ServerRowsAreWrittenStashedOrSkipped)
{
    EXPECT_FALSE(apply("till", R"({"status":"open"})", 5)); // no id: nothing to key it by
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_tills"), 0);

    EXPECT_TRUE(apply("order", R"({"id":"o1","till_id":"t","total_amount":100})", 10));
    // An equal seq is written again, so a repeated delivery takes effect (110 replaces 100), while
    // the lower seq 9 is skipped.
    EXPECT_TRUE(apply("order", R"({"id":"o1","till_id":"t","total_amount":110})", 10));
    EXPECT_FALSE(apply("order", R"({"id":"o1","till_id":"t","total_amount":90})", 9));
    EXPECT_EQ(text("SELECT total_amount || '/' || srv_seq FROM ledger_orders"), "110/10");

    // A queued void keeps the device's view; the service's version waits beside it.
    queue("v", "void_order", "order", "o1", "pending", "t", R"({"request":{"reason":"x"}})");
    local("order", "o1", R"({"id":"o1","till_id":"t","total_amount":110,"status":"voided"})");
    // False, because the pending void keeps the row as it is. The new version still goes into
    // srv_raw and moves srv_seq to 12, so nothing from the service is lost while the command
    // waits.
    EXPECT_FALSE(apply("order", R"({"id":"o1","till_id":"t","total_amount":120})", 12));
    EXPECT_EQ(text("SELECT status || '/' || srv_seq || '/' || json_extract(srv_raw, "
                   "'$.total_amount') FROM ledger_orders"),
              "voided/12/120");

    // A new row with a queued command is written, then the command is replayed over it.
    queue("v2", "void_order", "order", "o2", "inflight");
    EXPECT_TRUE(apply("order", R"({"id":"o2","till_id":"t","status":"completed"})", 13));
    // The row counts as the service's own (origin server) and keeps the service's version in
    // srv_raw, although the status shown comes from the replayed void.
    EXPECT_EQ(text("SELECT status || '/' || origin || '/' || (srv_raw IS NOT NULL) FROM "
                   "ledger_orders WHERE okey='o2'"),
              "voided/server/1");

    // Once the only command is refused, the service's version shows.
    sql_exec(*store_, "UPDATE outbox SET status='dead' WHERE id='v'");
    // A dead command no longer holds the row, so the fold writes it. The row names no status, and
    // the order reads as completed.
    EXPECT_TRUE(apply("order", R"({"id":"o1","till_id":"t","total_amount":130})", 14));
    EXPECT_EQ(text("SELECT status || '/' || total_amount FROM ledger_orders WHERE okey='o1'"),
              "completed/130");
}

TEST_F(LedgerFold, TillsAreMarkedCompleteOnlyWhenTheDeviceHoldsAllOfThem)
{
    const auto at = [](const char *text) { return base_instant(text); };
    struct Case
    {
        const char *name;
        const char *till;
        TillCompleteness context;
        bool complete;
    };
    // On a snapshot an open till counts whatever its age, while a closed one must have been opened
    // at or after the window's start. On the stream, the opening time is compared with the
    // stream's start, and being open does not help: till e opened before it and stays unmarked.
    // The third time, 02:00 at +02:00, is exactly midnight UTC, so it tests that the bound is
    // inclusive and that instants are compared, not text.
    const Case kCases[] = {
        {"open on a snapshot",
         R"({"id":"a","status":"open","opened_at":"2020-01-01T00:00:00Z"})",
         {true, at("2026-01-01T00:00:00Z"), std::nullopt},
         true},
        {"closed before the window",
         R"({"id":"b","status":"closed","opened_at":"2025-12-31T23:59:59Z"})",
         {true, at("2026-01-01T00:00:00Z"), std::nullopt},
         false},
        {"closed inside the window",
         R"({"id":"c","status":"closed","opened_at":"2026-01-01 02:00:00+02:00"})",
         {true, at("2026-01-01T00:00:00Z"), std::nullopt},
         true},
        {"first seen after the stream start",
         R"({"id":"d","status":"closed","opened_at":"2026-02-01T00:00:00Z"})",
         {false, std::nullopt, at("2026-01-01T00:00:00Z")},
         true},
        {"first seen before the stream start",
         R"({"id":"e","status":"open","opened_at":"2025-02-01T00:00:00Z"})",
         {false, std::nullopt, at("2026-01-01T00:00:00Z")},
         false},
    };
    for (const auto &c : kCases) {
        // Each case has its own id, so each till is seen for the first time; the last check of the
        // test depends on that.
        apply("till", c.till, 1, c.context);
        const auto id = json::parse(c.till).at("id").as_string();
        EXPECT_EQ(number("SELECT complete FROM ledger_tills WHERE id='" + std::string(id) + "'"),
                  c.complete ? 1 : 0)
            << c.name;
    }
    // Seen again, outside a snapshot: not marked.
    apply("till", R"({"id":"e","status":"open","opened_at":"2026-02-01T00:00:00Z"})", 2,
          {false, std::nullopt, at("2026-01-01T00:00:00Z")});
    // The second row gives an opening time after the stream's start, which would have marked a new
    // till. The device may already have missed part of a till it knew before, so this does not
    // count.
    EXPECT_EQ(number("SELECT complete FROM ledger_tills WHERE id='e'"), 0);
}

TEST_F(LedgerFold, ALocalRowYieldsOnlyOnceTheServiceHasItsCommand)
{
    local("order", "L", R"({"till_id":"t"})"); // unacknowledged: never dropped
    local("order", "A", R"({"till_id":"t"})");
    // Puts the row in the state after an acknowledgement, with the seq at which the feed should
    // bring it. The local time of 0 together with a now of 0 keeps age out of the decision.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1, origin='server', ack_seq=120, "
                      "local_updated_at=0 WHERE okey='A'");
    local("order", "B", R"({"till_id":"t"})");
    // Acknowledged without an ack_seq, so no horizon can prove that the feed has passed it, and
    // age has to decide.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1, origin='server', local_updated_at=1000 "
                      "WHERE okey='B'");
    apply("order", R"({"id":"S","till_id":"t"})", 4);
    local("order", "Q", R"({"till_id":"t"})");
    sql_exec(*store_, "UPDATE ledger_orders SET origin='server', srv_seq=3 WHERE okey='Q'");
    queue("q", "void_order", "order", "Q", "dead");
    struct Case
    {
        const char *key;
        int64_t now;
        std::optional<int64_t> horizon;
        bool may;
    };
    // A may go once the horizon reaches its ack_seq of 120; 119 is one short. B has to wait
    // 600,000 ms from its write at 1000, so 601,000 is the first moment that passes. L stays
    // however late it is, as the service has not confirmed it. A key with no row answers false and
    // is no error.
    const Case kCases[] = {
        {"L", 1'000'000'000, 1'000, false},
        {"A", 0, 120, true},
        {"A", 0, 119, false},
        {"B", 600'999, std::nullopt, false}, // written 599999 ms ago
        {"B", 601'000, std::nullopt, true},
        {"S", 0, std::nullopt, true},
        {"Q", 0, std::nullopt, false}, // its refused command is still under review
        {"missing", 0, std::nullopt, false},
    };
    // Taken after the setup, whose helpers take the lock themselves, and then held for all the
    // cases.
    auto l = store_->lock();
    LedgerDb db(l);
    for (const auto &c : kCases) {
        auto may = ledger_may_drop_row(db, "order", c.key, c.now, c.horizon);
        ASSERT_TRUE(may);
        EXPECT_EQ(*may, c.may) << c.key << " at " << c.now;
    }
}

TEST_F(LedgerFold, ASnapshotPrunesWhatItNoLongerListsInItsWindow)
{
    // Two tills set the two rules apart: t is open, so its orders are judged whatever their age,
    // while orders of the closed till are judged only inside the window.
    apply("till",
          R"({"id":"t","branch_id":"b","status":"open","opened_at":"2020-01-01T00:00:00Z"})", 1);
    apply("till",
          R"({"id":"old","branch_id":"b","status":"closed","opened_at":"2020-01-01T00:00:00Z"})",
          1);
    apply("order",
          R"({"id":"listed","branch_id":"b","till_id":"old","created_at":"2026-02-01T00:00:00Z"})",
          2);
    apply("order",
          R"({"id":"gone","branch_id":"b","till_id":"old","created_at":"2026-02-01T00:00:00Z"})",
          3);
    apply("order",
          R"({"id":"before","branch_id":"b","till_id":"old","created_at":"2025-02-01T00:00:00Z"})",
          4);
    apply("order",
          R"({"id":"open-till","branch_id":"b","till_id":"t","created_at":"2025-02-01T00:00:00Z"})",
          5);
    // A local order the service has not acknowledged. It is absent from the snapshot's list for
    // that reason and must survive, although its till and date would put it in reach.
    local("order", "mine",
          R"({"branch_id":"b","till_id":"t","created_at":"2026-02-01T00:00:00Z"})");
    apply("order",
          R"({"id":"other","branch_id":"c","till_id":"x","created_at":"2026-02-01T00:00:00Z"})", 6);
    auto l = store_->lock();
    LedgerDb db(l);
    PruneWindow window{100, 0, base_instant("2026-01-01T00:00:00Z")};
    auto pruned = ledger_prune_window(db, "b", "order", {"listed"}, window);
    ASSERT_TRUE(pruned);
    // The two are "gone", which is inside the window but not listed, and "open-till", which is
    // older than the window but belongs to an open till. "before" is out of the window and "other"
    // belongs to another branch.
    EXPECT_EQ(*pruned, 2);
    EXPECT_EQ(l.db()
                  .execAndGet("SELECT group_concat(okey, ',') FROM (SELECT okey FROM "
                              "ledger_orders ORDER BY okey)")
                  .getString(),
              "before,listed,mine,other");
    // An empty list for a type with no rows removes nothing and is no error.
    EXPECT_EQ(*ledger_prune_window(db, "b", "staff_drink", {}, window), 0);
}

TEST_F(LedgerFold, RefundsSplitTaxAndServiceChargeCumulatively)
{
    struct Case
    {
        const char *name;
        int64_t total, tax, service, before, amount;
        std::pair<int64_t, int64_t> parts;
    };
    // Each part is the rounded share after the refund less the rounded share before it. For tax
    // 140 on 1000, the shares at 333, 666 and 1000 are 47, 93 and 140, giving 47, 46 and 47.
    // Rounding each refund on its own would give 47 three times, 141 in all. Past the total the
    // share stops growing, a zero total gives nothing to divide by, and the last case needs a
    // product wider than 64 bits.
    const Case kCases[] = {
        {"first third", 1000, 140, 100, 0, 333, {47, 33}},
        {"second third", 1000, 140, 100, 333, 333, {46, 34}},
        {"last third", 1000, 140, 100, 666, 334, {47, 33}},
        {"beyond the total", 1000, 150, 0, 1000, 100, {0, 0}},
        {"a half rounds up", 2, 1, 0, 0, 1, {1, 0}},
        {"then nothing", 2, 1, 0, 1, 1, {0, 0}},
        {"no total", 0, 100, 100, 0, 50, {0, 0}},
        {"negative tax", 1000, -5, 0, 0, 500, {0, 0}},
        {"no overflow at the edge", INT64_MAX, INT64_MAX, 0, 0, INT64_MAX, {INT64_MAX, 0}},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(refund_split_parts(c.total, c.tax, c.service, c.before, c.amount), c.parts)
            << c.name;

    // The issued_at values put the refunds in order, which the cumulative split depends on.
    apply("order", R"({"id":"o","till_id":"t","total_amount":1000,"tax_amount":140})", 1);
    apply("refund", R"({"id":"r1","order_id":"o","amount":333,"issued_at":"1"})", 2);
    apply("refund",
          R"({"id":"r2","order_id":"o","amount":333,"issued_at":"2","tax_amount":10,)"
          R"("service_charge_amount":0})",
          3);
    apply("refund", R"({"id":"r3","order_id":"o","amount":334,"issued_at":"3"})", 4);
    auto l = store_->lock();
    LedgerDb db(l);
    auto split = ledger_order_refund_split(db, "o");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->at("r1"), (std::pair<int64_t, int64_t>{47, 0}));
    EXPECT_EQ(split->at("r2"), (std::pair<int64_t, int64_t>{10, 0})); // as the refund states
    // The amount of r2 still counts as refunded before r3, although its own stated tax of 10 is
    // used for r2. The share therefore goes from 93 at 666 to 140 at 1000, and r3 gets 47; it does
    // not make up the difference left by r2.
    EXPECT_EQ(split->at("r3"), (std::pair<int64_t, int64_t>{47, 0}));
    // An unknown order gives an empty map, not an error.
    EXPECT_TRUE(ledger_order_refund_split(db, "none")->empty());
}

TEST_F(LedgerFold, TheTillSummaryCountsWhatTheTillHolds)
{
    apply("till", R"({"id":"t","branch_id":"b","opening_cash":1000,"status":"open"})", 1);
    // Counted sales: cash with a cash tip, a split with a card tip, two legs of one method.
    apply("order",
          R"({"id":"o1","till_id":"t","payment_method":"cash","total_amount":500,)"
          R"("tip_amount":20,"tax_amount":50,"service_charge_amount":30,)"
          R"("payment_legs":[{"method":"cash","amount":500}]})",
          2);
    // The legs cover three cases: a card tip that adds no cash, "Cash" as a method distinct from
    // "cash", and a cash leg flagged is_cash false, whose 300 stays out of the expected cash.
    apply("order",
          R"({"id":"o2","till_id":"t","payment_method":"cash","total_amount":800,)"
          R"("tip_amount":15,"tip_payment_method":"card","service_charge_waived_by":"m",)"
          R"("service_charge_waived_amount":40,"payment_legs":[{"method":"card","amount":300},)"
          R"({"method":"Cash","amount":200},{"method":"cash","amount":300,"is_cash":false}]})",
          3);
    // Two legs of one method in one order add up to 100 but count as one order.
    apply("order",
          R"({"id":"o3","till_id":"t","payment_method":"card","total_amount":100,)"
          R"("payment_legs":[{"method":"card","amount":60},{"method":"card","amount":40}]})",
          4);
    // Not counted: a void, and a refunded cash sale.
    apply("order",
          R"({"id":"o4","till_id":"t","status":"voided","total_amount":999,)"
          R"("payment_legs":[{"method":"cash","amount":999}]})",
          5);
    // A refunded sale leaves the payments and the tax, but its 70 stays in the expected cash: the
    // money came in, and what went out is counted from the refund rows.
    apply("order",
          R"({"id":"o5","till_id":"t","status":"refunded","total_amount":70,"tax_amount":7,)"
          R"("payment_legs":[{"method":"cash","amount":70}]})",
          6);
    apply("refund", R"({"id":"r1","order_id":"o1","till_id":"t","amount":250,"is_cash":true})", 7);
    apply("refund", R"({"id":"r2","order_id":"o3","till_id":"t","amount":10,"is_cash":false})", 8);
    apply("cash_movement",
          R"({"id":"c1","till_id":"t","kind":"pay_in","amount":100,"created_at":)"
          R"("2026-01-01T10:00:00+02:00","note":"float","moved_by_name":"Mona"})",
          9);
    apply("cash_movement",
          R"({"id":"c2","till_id":"t","kind":"pay_out","amount":-40,"created_at":)"
          R"("2026-01-01T09:00:00Z"})",
          10);
    // A correction follows the kind of the movement it corrects, here a pay-out. Its time cannot
    // be parsed, which must not make the summary fail.
    apply("cash_movement",
          R"({"id":"c3","till_id":"t","kind":"correction","corrects_id":"c2","amount":-5,)"
          R"("created_at":"not a time"})",
          11);
    // Corrects an id that the till does not hold, so it belongs to neither direction.
    apply("cash_movement",
          R"({"id":"c4","till_id":"t","kind":"correction","corrects_id":"zz","amount":3,)"
          R"("created_at":"2026-01-01T09:00:00Z"})",
          12);

    const auto s = summary();
    std::vector<std::tuple<std::string, int64_t, int64_t, bool>> methods;
    for (const auto &row : s.payment_summary)
        methods.emplace_back(row.payment_method, row.total, row.order_count, row.is_cash);
    // Rows come in byte order of the name, capitals first. The tips of 20 and 15 are not in the
    // totals. Card is 300 + 60 + 40 over two orders; cash is 500 + 300, and its row is marked cash
    // although one leg was flagged otherwise.
    EXPECT_EQ(methods,
              (std::vector<std::tuple<std::string, int64_t, int64_t, bool>>{
                  {"Cash", 200, 1, false}, {"card", 400, 2, false}, {"cash", 800, 2, true}}));
    EXPECT_EQ(s.total_payments, 1400);
    // The refunds of 260 are reported in their own figures and do not lower net_payments.
    EXPECT_EQ(s.net_payments, 1400);
    EXPECT_EQ(s.voided_amount, 999);
    EXPECT_EQ(s.cash_in_refunded_sales, 70);
    // o1's 250 refund gives back 25 of its 50 tax and 15 of its 30 service charge.
    EXPECT_EQ(s.total_tax, 25);
    EXPECT_EQ(s.total_service_charge, 15);
    EXPECT_EQ(s.service_charge_waived_count, 1);
    EXPECT_EQ(s.service_charge_waived_amount, 40);
    EXPECT_EQ(s.refunds_issued_count, 2);
    EXPECT_EQ(s.refunds_issued_amount, 260);
    EXPECT_EQ(s.refunds_issued_cash, 250);
    EXPECT_EQ(s.cash_movements_in, 100);
    EXPECT_EQ(s.cash_movements_out, 45); // the pay-out and its correction
    // 100 - 40 - 5 + 3. The correction of the unknown movement is in the net alone, so the net is
    // not simply in minus out, which would be 55.
    EXPECT_EQ(s.cash_movements_net, 58);
    // opening 1000 + cash parts (o1 500+20, o5 70) + movements 58 - cash refunds 250
    EXPECT_EQ(s.expected_cash, 1398);
    std::vector<std::string> movement_order;
    for (const auto &m : s.cash_movements)
        movement_order.push_back(m.id);
    // c3 has no readable time and comes first. c1 is 08:00 UTC once its offset is applied, so it
    // comes before c2 at 09:00, although its text reads later.
    EXPECT_EQ(movement_order, (std::vector<std::string>{"c3", "c1", "c2", "c4"}));
    EXPECT_EQ(s.cash_movements[0].corrects_kind, "pay_out");
    EXPECT_FALSE(s.cash_movements[3].corrects_kind);
    EXPECT_EQ(s.cash_movements[1].moved_by_name, "Mona");
}

TEST_F(LedgerFold, ASettledCloseCountsOnlyTheSalesTheServiceHasNotSeen)
{
    apply("till", R"({"id":"t","branch_id":"b","status":"closed","closing_cash_system":5000})", 1);
    // For a settled close, the service's closing figure replaces the sum over the till's rows.
    EXPECT_EQ(summary().expected_cash, 5000);
    local("order", "L",
          R"({"till_id":"t","payment_method":"cash","total_amount":300,)"
          R"("payment_legs":[{"method":"cash","amount":300}]})");
    queue("create", "create_order", "order", "L", "dead");
    auto s = summary();
    // The sale is unknown to the service, so its 300 is added to the settled 5000. The refused
    // create still counts as a pending operation, as the ledger differs from the service until it
    // is dealt with.
    EXPECT_EQ(s.expected_cash, 5300);
    EXPECT_EQ(s.pending_ops, 1u);
    // Acknowledged, not yet seen by the feed at cursor 7.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1, ack_seq=8 WHERE okey='L'");
    sql_exec(*store_, "UPDATE outbox SET status='acked'");
    // The cursor is looked up by the till's branch, b. At 7 it is still short of ack_seq 8, so one
    // row is acknowledged but unseen; at 8 the feed has reached it.
    sql_exec(*store_, "INSERT INTO kv(k, v, updated_at) VALUES ('sync:next:b', '7', 'x')");
    s = summary();
    EXPECT_EQ(s.expected_cash, 5000);
    EXPECT_EQ(s.pending_ops, 0u);
    EXPECT_EQ(s.acked_unseen, 1u);
    sql_exec(*store_, "UPDATE kv SET v='8' WHERE k='sync:next:b'");
    EXPECT_EQ(summary().acked_unseen, 0u);
    auto none = ledger_till_summary_of(*store_, "other");
    ASSERT_TRUE(none);
    // A till the ledger does not hold is a successful read with no value, distinct from an error.
    EXPECT_FALSE(*none);
}

TEST_F(LedgerFold, AnOverflowingTillIsUnreadableNeverWrapped)
{
    // Each amount fits into an int64_t by itself, about 800 below the maximum, so both rows are
    // stored. It is their sum in the expected cash that overflows.
    apply("till", R"({"id":"t","opening_cash":9223372036854775000})", 1);
    apply("cash_movement",
          R"({"id":"c1","till_id":"t","kind":"pay_in","amount":9223372036854775000})", 2);
    auto got = ledger_till_summary_of(*store_, "t");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind(), CoreError::Kind::internal);
}

TEST_F(LedgerFold, ServerIdLookupsAndRefusedCommandsForReview)
{
    local("order", "plain", R"({})");
    apply("order", R"({"id":"same"})", 1);
    // The row is kept under its idempotency key "key", while the service knows it as "srv".
    apply("order", R"({"id":"srv","idempotency_key":"key"})", 2);
    // The plain lookup gives the service's id whenever there is one; the rekeyed lookup gives it
    // only where it differs from the ledger key. A local row without a service id and a missing
    // key both answer none.
    const std::tuple<const char *, std::optional<std::string>, std::optional<std::string>> kCases[]
        = {
            {"plain", std::nullopt, std::nullopt},
            {"same", "same", std::nullopt},
            {"key", "srv", "srv"},
            {"missing", std::nullopt, std::nullopt},
        };
    queue("refused", "void_order", "order", "plain", "dead");
    queue("waiting", "void_order", "order", "same", "pending");
    auto dead = ledger_dead_ops(*store_);
    ASSERT_TRUE(dead);
    // The pending command is left out: the list holds commands the service refused.
    ASSERT_EQ(dead->size(), 1u);
    EXPECT_EQ((*dead)[0].id, "refused");
    EXPECT_EQ((*dead)[0].entity_id, "plain");
    for (const auto &[key, id, rekeyed] : kCases) {
        EXPECT_EQ(*ledger_order_server_id(*store_, key), id) << key;
        EXPECT_EQ(*ledger_order_server_id_if_rekeyed(*store_, key), rekeyed) << key;
    }
}

} // namespace

namespace {

TEST_F(LedgerFold, TheLedgerBuiltReportFillsWhatTheParityCheckReads)
{
    // The till row's own reconciliation is empty, so the lines checked below can come only from
    // the close answer kept in kv.
    apply("till",
          R"({"id":"t","branch_id":"b","status":"Open","teller_name":"Mona","device_code":"",)"
          R"("opening_cash":1000,"held_orders_left_open":2,"reconciliation":[]})",
          1);
    apply("order",
          R"({"id":"o1","till_id":"t","order_number":7,"device_code":"A1","total_amount":5,)"
          R"("payment_legs":[{"method":"cash","amount":5}]})",
          2);
    apply("order", R"({"id":"o2","till_id":"t","order_number":3,"device_code":"B2"})", 3);
    // The cash line has no declared amount and no note, while the card line has both, so the
    // optional fields are read in both forms.
    sql_exec(
        *store_,
        R"(INSERT INTO kv(k, v, updated_at) VALUES ('till:close_result:t', '{"till":{"id":"t"},"reconciliation":[)"
        R"({"method":"cash","status":"checked","system_total":5,"is_cash":true,)"
        R"("changed_after_close":false,"current_system_total":5,"order_count":1,)"
        R"("reconciled_at":"2026-12-17T21:00:00+02:00"},)"
        R"({"method":"card","status":"disagreed","declared_amount":4,"note":"short","system_total":9,)"
        R"("is_cash":false,"changed_after_close":false,"current_system_total":9,"order_count":1,)"
        R"("reconciled_at":"2026-12-17T21:00:00+02:00"}]}', 'x'))");
    auto facts = ledger_till_report_build(
        *store_, "t", [](const std::string &m) { return m == "card" ? std::string("Card") : m; });
    ASSERT_TRUE(facts && *facts);
    const auto &f = **facts;
    EXPECT_FALSE(f.is_open); // "Open" is not "open"
    EXPECT_EQ(f.verification, "legacy");
    // B2 comes from order o2, not from the till row.
    EXPECT_EQ(f.device_code, "B2");
    // The lowest and highest numbers count, not the order of arrival: o1 with number 7 was folded
    // first.
    EXPECT_EQ(f.order_number_first, 3);
    EXPECT_EQ(f.order_number_last, 7);
    EXPECT_EQ(f.held_orders_left_open, 2);
    // The opening 1000 and the cash leg of 5.
    EXPECT_EQ(f.expected_cash, 1005);
    ASSERT_EQ(f.reconciliation.size(), 2u);
    EXPECT_EQ(f.reconciliation[1].method, "card");
    EXPECT_EQ(f.reconciliation[1].label, "Card");
    EXPECT_EQ(f.reconciliation[1].declared_amount, 4);
    // The two None entries stand for the declared amount and the note, which this line lacks. The
    // text is compared as a whole, so the order and spelling of its parts matter.
    EXPECT_EQ(till_parity_map(f).at("reconciliation:cash"), "true|5|checked|None|None|false");
    // Not complete: the checked report is not built.
    auto unchecked = ledger_till_report(*store_, "t", {});
    ASSERT_TRUE(unchecked);
    EXPECT_FALSE(*unchecked);
    EXPECT_FALSE(*ledger_till_report_build(*store_, "missing", {}));

    // A kept answer whose line lacks its time gives no lines, and says so, rather than lines
    // read with a default.
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference and is registered under this, the same
    // owner that must be passed to clear it before the vector goes away.
    store_->set_log_sink(
        [&](std::string_view, std::string_view message) { lines.emplace_back(message); }, this);
    // SQL replace changes every occurrence, so both lines lose their time.
    sql_exec(
        *store_,
        R"(UPDATE kv SET v=replace(v, '"reconciled_at":"2026-12-17T21:00:00+02:00"', '"x":0') WHERE k='till:close_result:t')");
    auto unread = ledger_till_report_build(*store_, "t", {});
    store_->clear_log_sink(this);
    ASSERT_TRUE(unread && *unread);
    EXPECT_TRUE((*unread)->reconciliation.empty());
    // Two lines are unreadable, but the answer is rejected as a whole and logged once.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing field `reconciled_at`"), std::string::npos) << lines[0];
}

} // namespace
