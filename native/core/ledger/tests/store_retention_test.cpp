/*
 * Checks which rows ledger_retention_sweep removes from a store and which it must leave. Each test
 * writes rows straight into the tables with times set back from one fixed moment, kNow, runs the
 * sweep as of that moment, and then looks at what is left and mostly at the number removed. Limits
 * are tested from both sides, usually with rows 31 and 29 days old around a limit of thirty days.
 * The other cases cover what holds an old row back: an open till, a queued command, or an
 * acknowledgement that the feed has not passed.
 */
#include "core/testing/store_test_support.h"

#include "core/ledger/retention.h"

#include "base/time_rfc3339.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// One day in milliseconds, 24 x 3,600,000, the unit of kNow and of the integer time columns.
constexpr int64_t kDay = 86'400'000;
// A fixed moment and not the real clock, so the ages in the tests are exact on every run.
const int64_t kNow
    = velto::base::to_unix_millis(velto::base::parse_rfc3339("2026-12-15T12:00:00Z")->instant);

// The ledger's opened_at, closed_at, created_at and issued_at columns hold RFC 3339 text, while
// local_updated_at, recorded_at and the cache times hold milliseconds. Times for the first group
// go through here.
std::string at(int64_t ms)
{
    return velto::base::format_rfc3339(velto::base::from_unix_millis(ms), velto::base::Offset::Utc);
}

// GoogleTest builds a new fixture for each test, so every test starts with a store of its own.
// Tests that loop over cases replace the store themselves.
struct RetentionFixture : ::testing::Test
{
    std::shared_ptr<Store> store = open_store_or_fail("");

    void exec(const std::string &sql) { sql_exec(*store, sql); }
    // The opening is set one hour before the close. The status is a parameter apart from
    // closed_ms, as the sweep reads both.
    void closed_till(const std::string &id, int64_t closed_ms, const std::string &status = "closed")
    {
        exec("INSERT INTO ledger_tills(id, branch_id, teller_id, status, opened_at, closed_at, "
             "raw, origin, "
             "local_updated_at) VALUES ('"
             + id + "', 'b1', 'u', '" + status + "', '" + at(closed_ms - 3'600'000) + "', '"
             + at(closed_ms) + "', '{}', 'server', 0)");
    }
    // By default the order is the service's, in branch b1 and not acknowledged by a command.
    // local_updated_at is separate from created_ms because the rules for local rows go by the last
    // change.
    void order(const std::string &key, const std::string &till, int64_t created_ms, int acked = 0,
               int64_t local_updated_at = 0, const std::string &origin = "server")
    {
        exec("INSERT INTO ledger_orders(okey, branch_id, till_id, status, payment_method, "
             "created_at, raw, origin, "
             "acked, local_updated_at) VALUES ('"
             + key + "', 'b1', '" + till + "', 'complete', 'cash', '" + at(created_ms)
             + "', '{}', '" + origin + "', " + std::to_string(acked) + ", "
             + std::to_string(local_updated_at) + ")");
        // Each order also gets one payment leg, so counting ledger_payments shows whether the legs
        // went with their orders.
        exec("INSERT INTO ledger_payments VALUES ('" + key + "', 0, 'cash', 100, 1)");
    }
    int64_t count(const std::string &table)
    {
        return sql_int(*store, "SELECT COUNT(*) FROM " + table);
    }
    // EXPECT is used because a GoogleTest ASSERT needs a function returning void. A failed sweep
    // is recorded as a failure and then returns 0.
    uint32_t sweep()
    {
        auto removed = ledger_retention_sweep(*store, kNow);
        EXPECT_TRUE(removed) << (removed ? "" : removed.error().display());
        return removed ? *removed : 0;
    }
};

// Tills t0 to t400 closed one second apart, t400 the longest ago at 401 seconds before kNow. All
// are far younger than thirty days, so only the limit of 400 can remove one.
TEST_F(RetentionFixture, BeyondTheNewest400ClosedTillsTheOldestGoesWithItsRows)
{
    for (int i = 0; i < 401; ++i)
        closed_till("t" + std::to_string(i), kNow - 1000 - i * 1000);
    order("o1", "t400", kNow - 500'000);
    // The movement is dated kNow itself, yet it goes: rows of a removed till follow the till,
    // whatever their own age.
    exec("INSERT INTO ledger_cash(ckey, till_id, amount, kind, created_at, raw, origin, "
         "local_updated_at) "
         "VALUES ('c1', 't400', 5, 'pay_in', '"
         + at(kNow) + "', '{}', 'server', 0)");
    exec("INSERT INTO till_reports VALUES ('t400', '{}', " + std::to_string(kNow) + ")");
    // Two per-till keys and two per-order keys are stored, one of each for the till that goes and
    // one for the till that stays, to show that the cleanup goes by exact id.
    ASSERT_TRUE(store->kv_put("order_base:t400", "41"));
    ASSERT_TRUE(store->kv_put("order_base:t399", "12"));
    order("o2", "t399", kNow - 500'000);
    ASSERT_TRUE(store->kv_put("staff_old_server:o1", "1"));
    ASSERT_TRUE(store->kv_put("staff_old_server:o2", "1"));
    // The till, its order, cash movement, report, order-number floor and its sale's staff-drink
    // mark: the order's payment leg goes uncounted.
    EXPECT_EQ(sweep(), 6u);
    // The first * unwraps the result of the read; the optional inside is empty when the key is
    // absent.
    EXPECT_FALSE(*store->kv_get("staff_old_server:o1"));
    EXPECT_EQ(*store->kv_get("staff_old_server:o2"), std::optional<std::string>("1"));
    EXPECT_FALSE(*store->kv_get("order_base:t400"));
    EXPECT_EQ(*store->kv_get("order_base:t399"), std::optional<std::string>("12"));
    EXPECT_EQ(count("ledger_tills"), 400);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM ledger_tills WHERE id='t400'"), 0);
    EXPECT_EQ(count("ledger_payments"), 1); // o2's, on the till that stays
    EXPECT_EQ(count("till_reports"), 0);
}

// Each case starts from the same closed till and order, 31 days old, which would go, and changes
// one thing. The first case changes nothing and proves that the base is removable; otherwise the
// kept cases would show nothing.
TEST_F(RetentionFixture, WhatStillNeedsATillKeepsIt)
{
    struct Case
    {
        const char *name;
        // Takes the fixture as an argument, because the table is built before the loop has made
        // the store that the case will change.
        std::function<void(RetentionFixture &)> setup;
        bool kept;
    } cases[] = {
        {"old and free", [](RetentionFixture &) {}, false},
        {"a pending op on its order",
         [](RetentionFixture &f) {
             // The command names only the order o1, not its till, so the till has to be held
             // through its orders.
             f.exec("INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                    "enqueued_at, entity_type, "
                    "entity_id) VALUES ('x', 'void_order', 'k', '{}', 'e', 'q', 'order', 'o1')");
         },
         true},
        {"a dead op of the till",
         [](RetentionFixture &f) {
             // The reverse link: the command names the till by till_id and no entity. A dead
             // command holds the till as a pending one does.
             f.exec("INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                    "enqueued_at, status, till_id) "
                    "VALUES ('x', 'cash_movement', 'k', '{}', 'e', 'q', 'dead', 'old')");
         },
         true},
        {"acknowledged five minutes ago",
         [](RetentionFixture &f) {
             // 300,000 ms is five minutes. An order acknowledged so recently, with no feed row yet
             // (srv_seq 0), still holds its till.
             f.exec("UPDATE ledger_orders SET acked=1, srv_seq=0, local_updated_at="
                    + std::to_string(kNow - 300'000));
         },
         true},
        {"acknowledged long ago, the feed not yet past it",
         [](RetentionFixture &f) {
             // The acknowledgement stands at 50 and the feed of branch b1 will next read 40, so
             // the feed has yet to deliver the order. With 60 in the next case it has gone past,
             // and the order no longer holds anything.
             f.exec("UPDATE ledger_orders SET acked=1, srv_seq=0, ack_seq=50, local_updated_at=1");
             ASSERT_TRUE(f.store->kv_put("sync:next:b1", "40"));
         },
         true},
        {"acknowledged long ago, the feed past it",
         [](RetentionFixture &f) {
             f.exec("UPDATE ledger_orders SET acked=1, srv_seq=0, ack_seq=50, local_updated_at=1");
             ASSERT_TRUE(f.store->kv_put("sync:next:b1", "60"));
         },
         false},
        {"still open", [](RetentionFixture &f) { f.exec("UPDATE ledger_tills SET status='open'"); },
         true},
        {"times unreadable",
         [](RetentionFixture &f) {
             // With neither time readable the age is unknown, and an unknown age keeps the till.
             f.exec("UPDATE ledger_tills SET closed_at='soon', opened_at='later'");
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns a fresh store and asserts it in one step, so rows from one case cannot hold or
        // free the till of the next.
        ASSERT_TRUE(store = open_store_or_fail(""));
        closed_till("old", kNow - 31 * kDay);
        order("o1", "old", kNow - 31 * kDay);
        // Runs after the rows are in, since several cases are UPDATE statements that would
        // otherwise match nothing.
        c.setup(*this);
        sweep();
        EXPECT_EQ(count("ledger_tills") == 1, c.kept);
        // The order must share the fate of its till: neither may be left without the other.
        EXPECT_EQ(count("ledger_orders") == 1, c.kept);
    }
}

// No till 'gone' exists, so these rows have no till to be removed with and are judged by their own
// age.
TEST_F(RetentionFixture, OrphanedRowsGoWhenOldAndConfirmed)
{
    order("old-server", "gone", kNow - 31 * kDay);
    order("young", "gone", kNow - 29 * kDay);
    order("old-local", "gone", kNow - 31 * kDay, 0, 0, "local");
    // Still queued: the service has yet to hear of it.
    exec("INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, status, "
         "entity_type, entity_id) VALUES ('q', 'create_order', 'k', '{}', 'e', 'q', 'pending', "
         "'order', "
         "'old-local')");
    exec("INSERT INTO ledger_refunds(rkey, order_id, till_id, amount, method, is_cash, issued_at, "
         "raw, origin, "
         "local_updated_at) VALUES ('r1', 'o', 'gone', 5, 'cash', 1, '"
         + at(kNow - 40 * kDay) + "', '{}', 'server', 0)");
    // The order old-server and the refund r1. The payment leg of the order goes uncounted, and
    // 'young' is two days short of the limit's far side.
    EXPECT_EQ(sweep(), 2u);
    EXPECT_EQ(
        sql_text(
            *store,
            "SELECT group_concat(okey, ',') FROM (SELECT okey FROM ledger_orders ORDER BY okey)"),
        "old-local,young");
    EXPECT_EQ(count("ledger_refunds"), 0);
}

// A row the device made stayed for ever once its command was gone without the service having
// confirmed it (the drop test never lets an unacknowledged local row go), and its till's summary
// went on counting it.
TEST_F(RetentionFixture, TheDevicesOwnRowsThatLostTheirCommandGoAfterThirtyDaysAndAreNamed)
{
    struct Row
    {
        const char *name;
        // Written to local_updated_at. The order is created 40 days back in every row, so the row
        // changed 29 days ago shows that the last change decides and not the creation.
        int64_t last_changed;
        const char *command_status; // of a command naming the row, or none
        int acked;
        bool kept;
    };
    const Row rows[] = {
        {"no command, changed 31 days ago", kNow - 31 * kDay, nullptr, 0, false},
        {"no command, changed 29 days ago", kNow - 29 * kDay, nullptr, 0, true},
        {"a refused command waits for review", kNow - 31 * kDay, "dead", 0, true},
        {"a pending command", kNow - 31 * kDay, "pending", 0, true},
        {"an acknowledged command", kNow - 31 * kDay, "acked", 0, false},
        // Acknowledged: the service has it, and the drop test decides when it goes.
        {"acknowledged by the service", kNow - 31 * kDay, nullptr, 1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(store = open_store_or_fail(""));
        // The till is open and present, so the order can go neither with its till nor as an
        // orphan; only the rule under test can remove it.
        exec("INSERT INTO ledger_tills(id, branch_id, teller_id, status, opened_at, raw, origin, "
             "local_updated_at) VALUES ('t', 'b1', 'u', 'open', '"
             + at(kNow - kDay) + "', '{}', 'server', 0)");
        order("o-local", "t", kNow - 40 * kDay, row.acked, row.last_changed, "local");
        exec("INSERT INTO ledger_cash(ckey, till_id, amount, kind, created_at, raw, origin, "
             "local_updated_at) "
             "VALUES ('c-server', 't', 5, 'pay_in', '"
             + at(kNow - 40 * kDay) + "', '{}', 'server', 0)");
        // A null status means that no command is written at all, which differs from a command that
        // was acknowledged.
        if (row.command_status)
            exec(std::string("INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                             "enqueued_at, "
                             "status, entity_type, entity_id) VALUES ('q', 'create_order', 'k', "
                             "'{}', 'e', 'q', '")
                 + row.command_status + "', 'order', 'o-local')");
        std::vector<std::string> stranded;
        auto removed = ledger_retention_sweep(*store, kNow, &stranded);
        ASSERT_TRUE(removed);
        EXPECT_EQ(count("ledger_orders") == 1, row.kept);
        // The sweep reports each such row as its kind and key, here "order o-local", and reports
        // nothing when the row stays.
        EXPECT_EQ(stranded, row.kept ? std::vector<std::string>{}
                                     : std::vector<std::string>{"order o-local"});
        // The service's own rows of an open till are not this rule's.
        EXPECT_EQ(count("ledger_cash"), 1);
    }
}

TEST_F(RetentionFixture, CachesAreCappedByAgeAndCount)
{
    {
        // The lock and the prepared statement end with this block, before the calls below use the
        // store again.
        auto l = store->lock();
        SQLite::Statement put(l.db(), "INSERT INTO order_details VALUES (?1, '{}', ?2)");
        for (int i = 0; i < 2500; ++i) {
            // A statement that has run must be reset before SQLite accepts new values for it; on
            // the first pass the reset does nothing.
            put.reset();
            put.bind(1, "o" + std::to_string(i));
            // Each row is one millisecond older than the one before, so o0 is the newest and o2499
            // the oldest.
            put.bind(2, kNow - i);
            put.exec();
        }
    }
    exec("INSERT INTO till_reports VALUES ('old', '{}', " + std::to_string(kNow - 31 * kDay) + ")");
    // 500 order details above the limit of 2000, and the one report that is 31 days old.
    EXPECT_EQ(sweep(), 501u);
    EXPECT_EQ(count("order_details"), 2000);
    // substr drops the leading 'o', and the cast makes the comparison numeric; as text, "999"
    // would rank above "1999". A highest number of 1999 with 2000 rows left means that o0 to
    // o1999, the newest, were kept.
    EXPECT_EQ(
        sql_int(*store, "SELECT MAX(CAST(substr(order_id, 2) AS INTEGER)) FROM order_details"),
        1999);
}

TEST_F(RetentionFixture, TombstonesGoAfterThirtyDays)
{
    // The two tombstones differ only in id and age, one day to either side of the limit.
    for (const auto &[id, age] : {std::pair{"old", 31 * kDay}, {"young", 29 * kDay}})
        exec(std::string("INSERT INTO sync_tombstones(branch_id, type, id, seq, peer, recorded_at) "
                         "VALUES ('b', 'order', '")
             + id + "', 1, 0, " + std::to_string(kNow - age) + ")");
    EXPECT_EQ(sweep(), 1u);
    EXPECT_EQ(sql_text(*store, "SELECT group_concat(id) FROM sync_tombstones"), "young");
}

// The marker store:auto_vacuum_migrated shows whether the vacuum step ran. It must be absent after
// a sweep that removed 0 rows and present after the one that removed a till.
TEST_F(RetentionFixture, ASweepThatRemovesNothingRunsNoVacuum)
{
    closed_till("young", kNow - kDay);
    EXPECT_EQ(sweep(), 0u);
    EXPECT_FALSE(*store->kv_get("store:auto_vacuum_migrated"));
    closed_till("old", kNow - 31 * kDay);
    EXPECT_EQ(sweep(), 1u);
    EXPECT_TRUE(*store->kv_get("store:auto_vacuum_migrated"));
}

} // namespace
