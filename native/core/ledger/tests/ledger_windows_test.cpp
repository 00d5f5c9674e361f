// The tills the parity check looks at, and when the service's kept report may be compared.
#include "core/testing/store_test_support.h"

#include "core/ledger/apply.h"
#include "core/ledger/rows.h"
#include "core/ledger/windows.h"

#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

class TillWindows : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this runs again before each one and the tills
    // of one test are not carried into the next.
    void SetUp() override { store_ = open_store_or_fail(""); }
    // Feeds one till through the path that applies server rows, then sets its complete flag by
    // SQL. The members text is spliced into the JSON as it stands, so it must be a valid list of
    // members without the outer braces.
    void till(const std::string &id, const std::string &members, int64_t seq = 1,
              bool complete = true)
    {
        {
            auto l = store_->lock();
            LedgerDb db(l);
            // An ASSERT in a helper ends the helper, not the test that called it.
            ASSERT_TRUE(ledger_apply_server_row(
                db, "till",
                json::parse(R"({"id":")" + id + R"(","branch_id":"b",)" + members + "}"), seq, {}));
        }
        if (complete)
            sql_exec(*store_, "UPDATE ledger_tills SET complete=1 WHERE id='" + id + "'");
    }
    std::shared_ptr<Store> store_;
};

TEST_F(TillWindows, RecentTillsAreCompleteOpenOrRecentlyClosedAndNotClean)
{
    // Noon on the 17th fixes the window: closed-47h closed at 13:00 on the 15th, 47 hours before,
    // and is listed; closed-49h closed at 11:00 and is not.
    velto::base::ManualClock clock(velto::base::parse_rfc3339("2026-12-17T12:00:00Z")->instant);
    // Being open outweighs both an opening years ago and a clean reconciliation.
    till("open-old",
         R"("status":"open","opened_at":"2020-01-01T00:00:00Z","reconciliation_status":"clean")");
    till("incomplete", R"("status":"open","opened_at":"2026-12-17T00:00:00Z")", 1, false);
    till(
        "closed-47h",
        R"("status":"closed","opened_at":"2026-12-15T00:00:00Z","closed_at":"2026-12-15T13:00:00Z")");
    till("clean",
         R"("status":"closed","closed_at":"2026-12-17T10:00:00Z","reconciliation_status":"clean")");
    till("closed-49h", R"("status":"closed","closed_at":"2026-12-15T11:00:00Z")");
    // With no closing time the till is placed by its opening, 09:00Z.
    till("no-close", R"("status":"closed","opened_at":"2026-12-17T09:00:00Z")");
    // 10:30 at +02:00 is 08:30Z, before no-close's 09:00Z, although its text sorts after it.
    till("offset", R"("status":"closed","closed_at":"2026-12-17T10:30:00+02:00")");
    till("unreadable", R"("status":"closed","closed_at":"someday")");
    auto ids = ledger_recent_till_ids(*store_, clock);
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<std::string>{"no-close", "offset", "closed-47h", "open-old"}));

    // These 25 opened between 10:00 and 19:00 on the 16th. With the four above, 29 tills qualify
    // and the list stops at 20, newest first, so no-close still leads.
    for (int i = 0; i < 25; ++i)
        till("many-" + std::to_string(100 + i), R"("status":"open","opened_at":"2026-12-16T)"
                                                    + std::to_string(10 + i % 10) + R"(:00:00Z")");
    ids = ledger_recent_till_ids(*store_, clock);
    EXPECT_EQ(ids->size(), 20u);
    EXPECT_EQ(ids->front(), "no-close");
}

TEST_F(TillWindows, TheKeptReportIsComparedOnlyAtTheSameMomentOfTheFeed)
{
    till("t", R"("status":"open","opened_at":"2026-12-17T09:00:00Z")", 100);
    EXPECT_TRUE(ledger_till_is_complete(*store_, "t"));
    EXPECT_FALSE(ledger_till_is_complete(*store_, "missing"));
    EXPECT_EQ(*ledger_till_max_srv_seq(*store_, "missing"), 0);
    // The outer result says whether the read worked, the inner one whether there is a report to
    // compare. A failed read fails the test here instead of passing for a plain no.
    auto snapshot = [&] {
        auto got = ledger_till_parity_snapshot(*store_, "t");
        EXPECT_TRUE(got);
        return got && *got;
    };
    EXPECT_FALSE(snapshot()); // nothing kept
    ASSERT_TRUE(till_report_cache_put(*store_, "t", R"({"as_of_seq":0})"));
    EXPECT_FALSE(snapshot());
    ASSERT_TRUE(till_report_cache_put(*store_, "t", R"({"as_of_seq":120})"));
    // The second report replaced the first: a till keeps one.
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM till_reports"), 1);
    EXPECT_FALSE(snapshot()); // no cursor yet
    // The cursor's key ends in the till's branch_id, which the helper sets to b.
    sql_exec(*store_, "INSERT INTO kv(k, v, updated_at) VALUES ('sync:next:b', '100', 'x')");
    EXPECT_FALSE(snapshot()); // the device has not pulled up to the report
    sql_exec(*store_, "UPDATE kv SET v='120' WHERE k='sync:next:b'");
    EXPECT_TRUE(snapshot());
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_apply_server_row(
            db, "cash_movement", json::parse(R"({"id":"c","till_id":"t","amount":5})"), 121, {}));
    }
    // The till's own row is still at 100; the maximum also takes in its cash movements.
    EXPECT_EQ(*ledger_till_max_srv_seq(*store_, "t"), 121);
    EXPECT_FALSE(snapshot()); // the ledger holds something newer than the report
    // At 110 the movement is older than the report's 120, so the two can be compared again.
    sql_exec(*store_, "UPDATE ledger_cash SET srv_seq=110");
    EXPECT_TRUE(snapshot());
    sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                      "enqueued_at, status, till_id) VALUES ('d', 'cash_movement', 'k', '{}', "
                      "'e', 'q', 'dead', 't')");
    EXPECT_FALSE(snapshot()); // a refused command keeps the till out of the check
}

} // namespace
