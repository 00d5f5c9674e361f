// The payment-method catalogue kept between reads: every way the catalogue row can change is
// seen at the next read, and writes to other rows keep what was read.
#include "core/ledger/cash_methods.h"
#include "core/testing/store_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Reads the payment-method catalogue through a LedgerCashMethodCache and checks that its answers
// follow the kv row "catalog:payment_methods". The helper holds the store lock while it copies the
// names out, adding "=cash" for a cash method, so that a changed flag shows up in a plain string
// comparison. The first test alters the row between two reads of one cache; the second watches
// catalogue_generation, which must stay put while other rows are written and must differ between
// two stores.
std::vector<std::string> cash_method_cache_names(Store &store, LedgerCashMethodCache &cache)
{
    auto l = store.lock();
    std::vector<std::string> names;
    for (const auto &method : cache.table(l))
        names.push_back(method.name + (method.is_cash ? "=cash" : ""));
    return names;
}

TEST(LedgerCashMethodCache, EveryChangeOfTheCatalogueIsSeenAtTheNextRead)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // One cache lives through all the steps, and each step starts from the row the step before it
    // left, so their order matters.
    LedgerCashMethodCache cache;
    EXPECT_TRUE(cash_method_cache_names(*store, cache).empty());
    struct Step
    {
        const char *name;
        std::function<void(Store &)> change;
        std::vector<std::string> expected;
    } steps[] = {
        {"written through the store",
         [](Store &s) {
             ASSERT_TRUE(s.kv_put("catalog:payment_methods",
                                  R"([{"id":"m1","name":"wallet","is_cash":true}])"));
         },
         {"wallet=cash"}},
        {"rewritten with another flag",
         [](Store &s) {
             ASSERT_TRUE(s.kv_put("catalog:payment_methods",
                                  R"([{"id":"m1","name":"wallet","is_cash":false}])"));
         },
         {"wallet"}},
        {"updated by raw SQL",
         [](Store &s) {
             // Goes past kv_put: a cache told of changes by the store's own write functions alone
             // would still answer "wallet" here.
             sql_exec(s, R"(UPDATE kv SET v='[{"id":"m2","name":"till","is_cash":true}]' )"
                         "WHERE k='catalog:payment_methods'");
         },
         {"till=cash"}},
        {"a write read inside its transaction, then rolled back",
         [&cache](Store &s) {
             auto l = s.lock();
             l.db().exec("BEGIN");
             Store::kv_upsert(l, "catalog:payment_methods", "[]", "t");
             // The read sees the uncommitted empty list. After the ROLLBACK the next read must
             // give "till=cash" again, so a table read inside the transaction may not outlive it.
             EXPECT_TRUE(cache.table(l).empty());
             l.db().exec("ROLLBACK");
         },
         {"till=cash"}},
        {"the whole table emptied, as a sign-out wipe does",
         [](Store &s) { sql_exec(s, "DELETE FROM kv"); },
         {}},
        {"put back by INSERT OR REPLACE",
         [](Store &s) {
             // The new entry has no is_cash, which reads as not cash: "card" without the suffix.
             sql_exec(s, R"(INSERT OR REPLACE INTO kv VALUES ('catalog:payment_methods', )"
                         R"('[{"id":"m3","name":"card"}]', 't'))");
         },
         {"card"}},
        {"renamed away",
         [](Store &s) {
             sql_exec(s, "UPDATE kv SET k='old:payment_methods' WHERE k='catalog:payment_methods'");
         },
         {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the change, so that a kept table would be what the next read answers.
        (void)cash_method_cache_names(*store, cache);
        step.change(*store);
        EXPECT_EQ(cash_method_cache_names(*store, cache), step.expected);
    }
}

TEST(LedgerCashMethodCache, WritesToOtherRowsKeepTheTableRead)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->kv_put("catalog:payment_methods", R"([{"id":"m1","name":"wallet"}])"));
    const uint64_t before = store->catalogue_generation();
    // A written catalogue has a generation other than zero; without this check, the equality below
    // would also hold for a counter that never moves.
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(store->kv_put("order_base:t1", "12"));
    ASSERT_TRUE(store->kv_delete("loyalty_refused:a"));
    sql_exec(*store, "UPDATE kv SET v='13' WHERE k='order_base:t1'");
    EXPECT_EQ(store->catalogue_generation(), before);

    // Two stores never share a generation: a cache moved to another store reads it.
    auto other = open_store_or_fail("");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->kv_put("catalog:payment_methods", R"([{"id":"m9","name":"card"}])"));
    EXPECT_NE(other->catalogue_generation(), store->catalogue_generation());
    LedgerCashMethodCache cache;
    // The same cache goes from one store to the other with no reset between, so the differing
    // generation is what makes it read again.
    EXPECT_EQ(cash_method_cache_names(*store, cache), std::vector<std::string>{"wallet"});
    EXPECT_EQ(cash_method_cache_names(*other, cache), std::vector<std::string>{"card"});
}

} // namespace
