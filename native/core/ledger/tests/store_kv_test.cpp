/*
 * Checks the store's key-value, blob and id-map calls, the sharing of its one connection between
 * threads, and `store_transaction`. Reads answer in two layers: the outer result fails on a
 * database error, the inner optional is empty when nothing is stored, hence `*` to ask whether a
 * value exists and `**` to reach it. Tests that need the raw connection take `lock()` and go
 * through `db()` while that handle lives. Each test opens its own store, so no rows pass between
 * them.
 */
#include "core/testing/store_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

TEST(StoreKv, GetPutReplaceAndDelete)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    EXPECT_FALSE(*store->kv_get("never"));
    ASSERT_TRUE(store->kv_put("k", "one"));
    const auto first_time = sql_text(*store, "SELECT updated_at FROM kv WHERE k='k'");
    // The strict comparison below needs two different stamps, so the second put must not fall into
    // the same instant as the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(store->kv_put("k", "two"));
    EXPECT_EQ(**store->kv_get("k"), "two");
    EXPECT_LT(first_time, sql_text(*store, "SELECT updated_at FROM kv WHERE k='k'"));
    // Empty is a value, not absence.
    ASSERT_TRUE(store->kv_put("empty", ""));
    ASSERT_TRUE(*store->kv_get("empty"));
    EXPECT_EQ(**store->kv_get("empty"), "");
    ASSERT_TRUE(store->kv_delete("k"));
    EXPECT_FALSE(*store->kv_get("k"));
    // Deleting a key that is already gone succeeds.
    EXPECT_TRUE(store->kv_delete("k"));
}

TEST(StoreKv, AValueOfAnotherTypeIsAnErrorNotAbsence)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // Stores a blob where text is expected. SQLite does not turn a blob into text on insert, so
    // the mismatch only shows when the value is read.
    sql_exec(*store, "INSERT INTO kv VALUES ('n', x'0102', 'x')");
    auto read = store->kv_get("n");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message().rfind("db: ", 0), 0u);
}

TEST(StoreKv, PrefixScanMatchesTheWholePrefixLiterally)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // Put in unsorted, so the order of the result is the scan's own work. `sync:nexT:b3` would
    // slip in under SQLite's LIKE, which ignores ASCII case by default, and a pattern `a%b%` would
    // match all three of the last keys instead of one.
    for (const char *key : {"sync:next:b2", "sync:next:", "sync:next:b1", "sync:nexT:b3",
                            "sync:last_ok_at:b1", "a%b:1", "axb:1", "a_b:1"})
        ASSERT_TRUE(store->kv_put(key, std::string("v-") + key));
    struct Case
    {
        const char *name;
        const char *prefix;
        std::vector<std::string> keys;
    } cases[] = {
        {"sorted, the prefix itself included",
         "sync:next:",
         {"sync:next:", "sync:next:b1", "sync:next:b2"}},
        // % and _ are not patterns.
        {"percent", "a%b", {"a%b:1"}},
        {"underscore", "a_b", {"a_b:1"}},
        {"nothing", "zzz", {}},
    };
    // The scan takes the connection rather than the store, so the lock is held by the caller
    // across all cases.
    auto l = store->lock();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = Store::kv_prefix_scan(l.db(), c.prefix);
        ASSERT_TRUE(rows);
        std::vector<std::string> keys;
        for (const auto &[k, v] : *rows) {
            keys.push_back(k);
            EXPECT_EQ(v, "v-" + k);
        }
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(StoreBlob, KeepsBytesIncludingEmptyAndZeroBytes)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // A zero at the start and one inside: code that treated the bytes as a C string would lose
    // them.
    const std::vector<uint8_t> bytes{0, 1, 0, 255};
    ASSERT_TRUE(store->blob_put("b", bytes));
    EXPECT_EQ(**store->blob_get("b"), bytes);
    ASSERT_TRUE(store->blob_put("b", {}));
    ASSERT_TRUE(*store->blob_get("b"));
    EXPECT_TRUE((**store->blob_get("b")).empty());
    ASSERT_TRUE(store->blob_delete("b"));
    EXPECT_FALSE(*store->blob_get("b"));
}

TEST(StoreIdMap, ALaterPutReplacesAndTypesAreSeparate)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->id_map_put("order", "tmp1", "srv1"));
    ASSERT_TRUE(store->id_map_put("order", "tmp1", "srv2"));
    EXPECT_EQ(**store->id_map_get("order", "tmp1"), "srv2");
    EXPECT_FALSE(*store->id_map_get("open_ticket", "tmp1"));
    // The second put replaced the row, and the lookup under another type added none.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM id_map"), 1);
}

TEST(StoreLock, ManyThreadsShareTheOneConnection)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const auto key = "k" + std::to_string(t) + ":" + std::to_string(i);
                ASSERT_TRUE(store->kv_put(key, key));
                // An ASSERT in a thread leaves only that thread's lambda, so the others run on and
                // are still joined.
                ASSERT_EQ(**store->kv_get(key), key);
            }
        });
    for (auto &t : threads)
        t.join();
    // 8 threads with 200 keys each make 1600 rows. The keys carry the thread number, so no two
    // threads write the same one.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'k%:%'"), 1600);
}

TEST(StoreTransaction, KeepsTheBodysWritesOnlyWhenItSucceeds)
{
    const struct
    {
        const char *name;
        // Runs after the insert, inside the transaction, so in the failing rows there is a write
        // to undo.
        std::function<CoreResult<int>()> after_write;
        bool kept;
        const char *error; // the start of the error, none when it succeeds
    } rows[] = {
        {"success commits", [] { return CoreResult<int>(7); }, true, nullptr},
        // The body's own error comes back as it is.
        {"an error rolls back",
         [] { return CoreResult<int>(tl::unexpected(CoreError::internal("nope"))); }, false,
         "nope"},
        {"a throw rolls back", []() -> CoreResult<int> { throw std::runtime_error("disk gone"); },
         false, "db: disk gone"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto store = open_store_or_fail("");
        ASSERT_TRUE(store);
        // Starts at 0 so that the 7 checked below can only have come through the transaction.
        CoreResult<int> done = 0;
        {
            // The handle ends with this block, before the store's own calls below use the
            // connection again.
            auto l = store->lock();
            done = store_transaction(l.db(), [&] {
                l.db().exec("INSERT INTO kv VALUES ('t', 'v', 'x')");
                return row.after_write();
            });
        }
        EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k='t'"), row.kept ? 1 : 0);
        if (row.error) {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error().message().rfind(row.error, 0), 0u) << done.error().message();
        } else {
            EXPECT_EQ(done, 7);
        }
        // The connection is out of the transaction either way.
        EXPECT_TRUE(store->kv_put("after", "1"));
    }
}

TEST(StoreTransaction, AFailedBeginRunsNothing)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    auto l = store->lock();
    // SQLite does not nest transactions, so with this one open the BEGIN inside
    // `store_transaction` fails.
    l.db().exec("BEGIN");
    bool ran = false;
    const auto done = store_transaction(l.db(), [&] {
        ran = true;
        return CoreResult<void>();
    });
    EXPECT_FALSE(ran);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message().rfind("db: ", 0), 0u);
    // The failed call leaves the outer transaction open, and the test that began it ends it.
    l.db().exec("ROLLBACK");
}

} // namespace
