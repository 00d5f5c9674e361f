// A fold of a 10,000-row feed page killed at random points: after the restarts every till's
// summary equals the one of a ledger folded once without interruption, and no row or queued
// command is lost. The child folds the page in chunks, each committed with the feed cursor;
// the parent kills it.
#include "core/testing/crash_child.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/rows.h"
#include "core/ledger/store_open.h"
#include "core/ledger/summary.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Builds a fixed page of till, order, refund and cash rows, folds it into a store file in a child
// process, and kills that child again and again. Each row is computed from its index alone, so the
// child, its successors and the uninterrupted reference all fold identical data. The path is: seed
// the local sales and queued commands, fold chunk by chunk from the stored cursor, then compare
// table totals, the outbox and every till's figures with the reference. The cursor in the kv row
// "sync:next:b" is the state that carries progress from one child to the next.
constexpr int kRows = 10'000;
constexpr int kChunk = 250;
constexpr int kTills = 12;
constexpr int kKills = 12;

std::string crash_till(int i)
{
    return "till-" + std::to_string(i % kTills);
}

// Row i of the page (seq i + 1): tills first, then orders, refunds and cash movements; every
// seventh order answers a sale the device queued itself, and every 50th row is a later version
// of an earlier order.
std::pair<const char *, json::value> crash_row(int i)
{
    json::object row;
    if (i < kTills) {
        row = {{"id", crash_till(i)},
               {"branch_id", "b"},
               {"status", "open"},
               {"opening_cash", 1000 * (i + 1)},
               {"opened_at", "2026-12-15T08:00:00Z"}};
        return {"till", std::move(row)};
    }
    const std::string at = "2026-12-15T1" + std::to_string(i % 10) + ":00:00Z";
    // This check must come before the ones below, and crash_seed_local repeats it. The 45 steps
    // back end on an index whose last digit is 5: row 100 brings o-55 again, now voided, on the
    // same till and with the same total. Row 50 points at index 5, a till row, so o-5 first
    // appears here, already voided. These rows carry no idempotency_key, so the id is what ties
    // them to the earlier version.
    if (i % 50 == 0) {
        const int earlier = i - 45;
        row = {{"id", "o-" + std::to_string(earlier)},
               {"branch_id", "b"},
               {"till_id", crash_till(earlier)},
               {"status", "voided"},
               {"payment_method", "cash"},
               {"total_amount", 300 + earlier % 7},
               {"created_at", at}};
        row["payment_legs"] = json::array{json::object{{"method", "cash"}, {"amount", 300}}};
        return {"order", std::move(row)};
    }
    // Amounts are signed by kind: row 28 is a pay_in of 700, row 18 a pay_out of -250.
    if (i % 10 == 8) {
        row = {{"id", "c-" + std::to_string(i)},
               {"till_id", crash_till(i)},
               {"kind", i % 20 == 8 ? "pay_in" : "pay_out"},
               {"amount", i % 20 == 8 ? 700 : -250},
               {"created_at", at}};
        return {"cash_movement", std::move(row)};
    }
    if (i % 10 == 9) {
        row = {{"id", "r-" + std::to_string(i)},
               {"order_id", "o-" + std::to_string(i - 1)},
               {"till_id", crash_till(i)},
               {"amount", 120},
               {"method", "cash"},
               {"is_cash", true},
               {"issued_at", at}};
        return {"refund", std::move(row)};
    }
    row = {{"id", "o-" + std::to_string(i)},
           {"branch_id", "b"},
           {"till_id", crash_till(i)},
           {"order_ref", "T-" + std::to_string(i)},
           {"payment_method", i % 3 ? "cash" : "card"},
           {"total_amount", 300 + i % 7},
           {"tax_amount", 30},
           {"created_at", at}};
    // The key must equal the one crash_seed_local writes for the same index. Row 14 carries
    // "local-14" and so answers the queued sale of that name.
    if (i % 7 == 0)
        row["idempotency_key"] = "local-" + std::to_string(i);
    row["payment_legs"]
        = json::array{json::object{{"method", i % 3 ? "cash" : "card"}, {"amount", 300 + i % 7}}};
    return {"order", std::move(row)};
}

// The device's own work before the page: a queued sale the page answers, and a queued void
// over a server order the page brings, for a few orders.
void crash_seed_local(Store &store)
{
    auto l = store.lock();
    LedgerDb db(l);
    // The seed is one transaction, so the children start from all of it.
    l.db().exec("BEGIN");
    for (int i = kTills; i < kRows; ++i) {
        // Keeps exactly the indexes for which crash_row gives an order with an idempotency_key: 14
        // and 21 pass, while 28 is a cash movement and 350 a later version. If the conditions
        // there change, these must follow, or local sales remain that no row answers.
        if (i % 7 != 0 || i % 10 >= 8 || i % 50 == 0)
            continue;
        const std::string key = "local-" + std::to_string(i);
        json::object sale{{"idempotency_key", key},
                          {"till_id", crash_till(i)},
                          {"branch_id", "b"},
                          {"payment_method", "cash"},
                          {"total_amount", 300 + i % 7}};
        sale["payment_legs"] = json::array{json::object{{"method", "cash"}, {"amount", 300}}};
        if (!ledger_write_row(db, "order", key, sale, WriteOrigin::Local))
            std::abort();
        SQLite::Statement op(l.db(), "INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                     "event_at, enqueued_at, status, entity_type, entity_id, "
                                     "till_id) VALUES (?1, ?2, ?1, ?3, 'ev', 'q', ?4, 'order', "
                                     "?5, ?6)");
        op.bind(1, "op-" + std::to_string(i));
        // Index 14 queues a create_order and 21 a void_order. Multiples of 11 are queued as dead,
        // 77 being the first, so refused commands go through the fold as well.
        op.bind(2, i % 3 ? "create_order" : "void_order");
        op.bind(3, R"({"request":{"reason":"x"}})");
        op.bind(4, i % 11 == 0 ? "dead" : "pending");
        op.bind(5, key);
        op.bind(6, crash_till(i));
        op.exec();
    }
    l.db().exec("COMMIT");
}

// Folds the page from the stored cursor to the end, a chunk per transaction with its cursor.
void crash_fold_from_cursor(Store &store)
{
    for (;;) {
        // The lock is taken anew for each chunk, and the cursor is read again under it, so
        // progress comes from the database and not from a variable.
        auto l = store.lock();
        LedgerDb db(l);
        const auto next = sync_next_seq(db, "b");
        if (!next)
            std::abort();
        // The cursor is the seq of the last folded row, which is also the index of the next one:
        // 250 means that rows 0 to 249 are in. The page takes 40 chunks.
        if (*next >= kRows)
            return;
        l.db().exec("BEGIN");
        const int end = std::min<int>(static_cast<int>(*next) + kChunk, kRows);
        for (int i = static_cast<int>(*next); i < end; ++i) {
            const auto [type, value] = crash_row(i);
            if (!ledger_apply_server_row(db, type, value, i + 1, {}))
                std::abort();
        }
        // Written in the same transaction as the rows. A kill before COMMIT undoes both, and the
        // next child folds the chunk again; a cursor committed on its own could skip rows or
        // repeat them.
        Store::kv_upsert(l, "sync:next:b", std::to_string(end), "x");
        l.db().exec("COMMIT");
    }
}

pid_t crash_spawn_child(const std::string &db)
{
    // The child is this test program running one test, chosen by name. Renaming that test means
    // changing this string too.
    return spawn_crash_child("LedgerCrash.ChildFoldsUntilDone", {"VELTO_LEDGER_CRASH_DB=" + db});
}

// The figures of a summary in one comparable text.
std::string crash_figures(const LocalTillSummary &s)
{
    std::string out = std::to_string(s.expected_cash) + " pay " + std::to_string(s.total_payments)
                      + " void " + std::to_string(s.voided_amount) + " ref "
                      + std::to_string(s.refunds_issued_amount) + "/"
                      + std::to_string(s.refunds_issued_count) + " tax "
                      + std::to_string(s.total_tax) + " cash " + std::to_string(s.cash_movements_in)
                      + "/" + std::to_string(s.cash_movements_out) + "/"
                      + std::to_string(s.cash_movements_net) + " pending "
                      + std::to_string(s.pending_ops) + " unseen " + std::to_string(s.acked_unseen);
    // The rows are joined in the order the summary returns them, so a different order counts as a
    // difference too.
    for (const auto &row : s.payment_summary)
        out += " " + row.payment_method + ":" + std::to_string(row.total) + "x"
               + std::to_string(row.order_count);
    return out;
}

std::string crash_table(Store &store, const char *sql)
{
    return sql_text(store, sql);
}

TEST(LedgerCrash, ChildFoldsUntilDone)
{
    const char *db = std::getenv("VELTO_LEDGER_CRASH_DB");
    // In an ordinary run the variable is not set and the test has nothing to fold.
    if (!db)
        GTEST_SKIP() << "runs as the crash test's child";
    auto store = ledger::open_store(db);
    ASSERT_TRUE(store) << store.error().display();
    crash_fold_from_cursor(**store);
}

TEST(LedgerCrash, KilledFoldsLoseNothing)
{
    // With the variable set the process is itself a child and must not start children of its own.
    if (std::getenv("VELTO_LEDGER_CRASH_DB"))
        GTEST_SKIP();
    TempFolder folder;
    const auto path = folder.file("crash.db");
    {
        // The inner scope lets go of the parent's store before a child opens the same file.
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        crash_seed_local(*store);
    }
    // The reference: the same work folded once, without interruption.
    auto reference = open_store_or_fail(folder.file("reference.db"));
    ASSERT_TRUE(reference);
    crash_seed_local(*reference);
    crash_fold_from_cursor(*reference);

    // The fixed seed repeats the delays, but where in the fold a kill lands still depends on the
    // machine's speed.
    std::mt19937 random(4040);
    int kills = 0;
    // Twelve rounds may end in a kill; the other twenty leave room for children that run to the
    // end.
    for (int round = 0; round < kKills + 20; ++round) {
        const pid_t child = crash_spawn_child(path);
        ASSERT_GT(child, 0);
        int status = 0;
        if (kills < kKills) {
            // Waits 10 to 159 ms, so a kill can hit the opening of the store as well as a chunk.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 150));
            // Zero means the child is still running. It is then killed and reaped, which also ends
            // its hold on the file before the next round. Otherwise the child has already ended
            // and status holds its exit code.
            if (::waitpid(child, &status, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ++kills;
                continue;
            }
        } else {
            ::waitpid(child, &status, 0);
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed";
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        // A fast child may finish the page before twelve kills are made, which ends the loop
        // early.
        if (sql_int(*store, "SELECT v FROM kv WHERE k='sync:next:b'") == kRows)
            break;
    }
    // Without a single kill the comparison below would say nothing about interruption.
    EXPECT_GT(kills, 0);

    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(sql_text(*store, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sql_int(*store, "SELECT v FROM kv WHERE k='sync:next:b'"), kRows);
    // Counts show lost or doubled rows, and sums show a row left at another version. The outbox is
    // joined in seq order, so a changed status or a lost command shows as well.
    for (const char *sql : {
             "SELECT COUNT(*) || '/' || SUM(total_amount) FROM ledger_orders",
             "SELECT COUNT(*) || '/' || SUM(amount) FROM ledger_payments",
             "SELECT COUNT(*) || '/' || SUM(amount) FROM ledger_refunds",
             "SELECT COUNT(*) || '/' || SUM(amount) FROM ledger_cash",
             "SELECT group_concat(id || status || entity_id, ',') FROM (SELECT * FROM outbox "
             "ORDER BY seq)",
         })
        EXPECT_EQ(crash_table(*store, sql), crash_table(*reference, sql)) << sql;
    for (int t = 0; t < kTills; ++t) {
        const auto till = crash_till(t);
        auto got = ledger_till_summary_of(*store, till);
        auto want = ledger_till_summary_of(*reference, till);
        // Both layers are checked before they are dereferenced: the read must succeed, and the
        // till must exist.
        ASSERT_TRUE(got && *got && want && *want) << till;
        EXPECT_EQ(crash_figures(**got), crash_figures(**want)) << till;
    }
}

} // namespace
