// The legacy current-shift entry at restore, sign-in and sign-out: a till the ledger lacks is
// written there before the entry goes (the entry was the device's only copy of it), one the
// ledger holds is left as the ledger has it, and text that is no till only goes. A failed write
// keeps the entry for the next try.
#include "core/session/lifecycle.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/queries.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

constexpr const char *kLegacyTill
    = R"({"id":"till-1","branch_id":"b1","teller_id":"u1","teller_name":"Mona",)"
      R"("status":"open","opening_cash":5000,"opened_at":"2026-12-17T08:00:00Z"})";

std::optional<std::string> till_teller_name(Store &store, const std::string &id)
{
    auto row = ledger_read_till_row(store, id);
    if (!row || !*row)
        return std::nullopt;
    const auto *name = (*row)->raw.as_object().if_contains("teller_name");
    return name && name->is_string() ? std::optional<std::string>(name->as_string()) : "";
}

TEST(SessionMigrateCurrentShift, MovesTheLegacyTillToTheLedgerAndTheTellersKey)
{
    struct Case
    {
        const char *name;
        std::string entry;
        // The ledger's own row of till-1 before the migration, as its teller's name.
        std::optional<std::string> ledger_had;
        std::optional<std::string> ledger_after;
        std::optional<std::string> device_till;
    };
    const Case cases[] = {
        {"a till the ledger lacks", kLegacyTill, std::nullopt, "Mona", "till-1"},
        {"a till the ledger holds", kLegacyTill, "Mona (service)", "Mona (service)", "till-1"},
        {"no teller", R"({"id":"till-1","teller_id":""})", std::nullopt, "", std::nullopt},
        {"null", "null", std::nullopt, std::nullopt, std::nullopt},
        {"no till record", R"({"id":7})", std::nullopt, std::nullopt, std::nullopt},
        {"not JSON", "till-1", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = open_store_or_fail("");
        ASSERT_TRUE(store);
        if (c.ledger_had) {
            json::object held = json::parse(kLegacyTill).as_object();
            held["teller_name"] = *c.ledger_had;
            auto l = store->lock();
            LedgerDb db(l);
            ASSERT_TRUE(ledger_apply_server_row(db, "till", held, 3, {}));
        }
        ASSERT_TRUE(store->kv_put("current_shift", c.entry));
        EXPECT_TRUE(session_migrate_current_shift(*store));
        EXPECT_FALSE(*store->kv_get("current_shift"));
        EXPECT_EQ(till_teller_name(*store, "till-1"), c.ledger_after);
        EXPECT_EQ(*store->kv_get("device_till:u1"), c.device_till);
        EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'device_till:%'"),
                  c.device_till ? 1 : 0);
    }
}

TEST(SessionMigrateCurrentShift, AFailedLedgerWriteKeepsTheEntry)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->kv_put("current_shift", kLegacyTill));
    sql_exec(*store, "CREATE TRIGGER refuse BEFORE INSERT ON ledger_tills "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(session_migrate_current_shift(*store));
    EXPECT_EQ(*store->kv_get("current_shift"), kLegacyTill);
    EXPECT_FALSE(*store->kv_get("device_till:u1"));

    sql_exec(*store, "DROP TRIGGER refuse");
    EXPECT_TRUE(session_migrate_current_shift(*store));
    EXPECT_EQ(till_teller_name(*store, "till-1"), "Mona");
    EXPECT_FALSE(*store->kv_get("current_shift"));
}

} // namespace
