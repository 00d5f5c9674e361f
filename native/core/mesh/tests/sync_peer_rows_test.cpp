// Rows a local-network peer supplied give way once the feed passed the sequence the peer claimed,
// unless a queued command still names them; the feed's own rows and other branches are untouched.
#include "core/testing/store_test_support.h"

#include "core/ledger/rows.h"
#include "core/mesh/lan.h"
#include "core/mesh/peer_rows.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

class PeerRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store_ = open_store_or_fail("");
        mirror("p-low", "b-1", 0, 5);    // claimed at 5: passed
        mirror("p-at", "b-1", 0, 10);    // claimed at the watermark: passed
        mirror("p-high", "b-1", 0, 11);  // claimed beyond it: stays
        mirror("feed", "b-1", 7, 3);     // the feed's own row: stays
        mirror("p-other", "b-2", 0, 1);  // another branch: stays
        mirror("p-queued", "b-1", 0, 2); // a command still names it: stays
        queue("q1", "menu_item", "p-queued", "dead");
        mirror("p-acked", "b-1", 0, 2); // its command was acknowledged: goes
        queue("q2", "menu_item", "p-acked", "acked");
        auto l = store_->lock();
        LedgerDb db(l);
        for (const auto &[key, seq] : {std::pair{"o-low", 4}, std::pair{"o-high", 40}})
            ASSERT_TRUE(ledger_write_row(
                db, "order", key,
                boost::json::parse(std::string(R"({"idempotency_key":")") + key
                                   + R"(","branch_id":"b-1","till_id":"t","total_amount":5})"),
                WriteOrigin::Peer, seq));
    }
    void mirror(const std::string &id, const std::string &branch, int64_t seq, int64_t peer_seq)
    {
        sql_exec(*store_, "INSERT INTO sync_rows(type,id,branch_id,seq,data,peer_seq) VALUES "
                          "('menu_item','"
                              + id + "','" + branch + "'," + std::to_string(seq) + ",'{}',"
                              + std::to_string(peer_seq) + ")");
    }
    void queue(const std::string &id, const std::string &type, const std::string &entity,
               const std::string &status)
    {
        sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                          "enqueued_at, status, entity_type, entity_id) VALUES ('"
                              + id + "','x','k-" + id + "','{}','e','q','" + status + "','" + type
                              + "','" + entity + "')");
    }
    std::shared_ptr<Store> store_;
};

TEST_F(PeerRows, PassedPeerRowsGoAndEverythingElseStays)
{
    std::vector<std::vector<std::string>> heard;
    auto listening = store_->changes().listen(
        [&](const std::vector<std::string> &topics) { heard.push_back(topics); });
    auto pruned = lan_prune_peer_rows_tx(*store_, "b-1", 10);
    ASSERT_TRUE(pruned) << pruned.error().display();
    EXPECT_EQ(*pruned, 4u);
    EXPECT_EQ(sql_text(*store_, "SELECT group_concat(id, ',') FROM (SELECT id FROM sync_rows "
                                "ORDER BY id)"),
              "feed,p-high,p-other,p-queued");
    EXPECT_EQ(sql_text(*store_, "SELECT group_concat(okey, ',') FROM ledger_orders"), "o-high");
    // Everything may have changed, told once; a prune that removes nothing tells nothing.
    EXPECT_EQ(heard, std::vector<std::vector<std::string>>{{"*"}});
    ASSERT_TRUE(lan_prune_peer_rows_tx(*store_, "b-1", 10));
    EXPECT_EQ(heard.size(), 1u);
}

// A kitchen line's toggles get versions that only grow; every other key goes out at now.
TEST_F(PeerRows, KitchenLineTogglesGetGrowingVersions)
{
    for (const char *key : {"kline:item-1", "bump_kitchen_item:k1", "kline"})
        sql_exec(*store_,
                 std::string("INSERT INTO lan_log(key, branch_id, topic, event_type, data, "
                             "origin, sent_at_ms, received_at_ms, hash, ver) VALUES ('")
                     + key + "', 'b-1', 'kitchen', 'k', '{}', 'd', 1000, 1000, 1, 1000)");
    auto l = store_->lock();
    LedgerDb db(l);
    const struct
    {
        const char *key;
        int64_t now;
        int64_t version;
    } cases[] = {
        {"kline:item-1", 900, 1001},                                    // the clock stepped back
        {"kline:item-1", 1000, 1001},                                   // the same millisecond
        {"kline:item-1", 1001, 1001},       {"kline:item-9", 900, 900}, // never logged
        {"bump_kitchen_item:k1", 900, 900}, {"kline", 900, 900},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.now));
        EXPECT_EQ(lan_log_version(db, c.key, c.now), c.version);
    }
}

// A logged version no clock could have written (INT64_MAX, from a peer or a damaged row) held the
// line for good: every toggle went out at now, below it, and the log kept the greater.
TEST_F(PeerRows, ALineLoggedAtAnInsaneVersionTogglesAgainWithGrowingVersions)
{
    constexpr int64_t kNow = 1'800'000'000'000;
    const std::string key = "kline:item-7";
    const auto toggle = [&](int64_t now, const std::string &origin) {
        auto l = store_->lock();
        LedgerDb db(l);
        LanEvent event;
        event.key = key;
        event.topic = "kitchen";
        event.event_type = "kitchen.bump";
        event.data = "{}";
        event.origin = origin;
        event.sent_at_ms = lan_log_version(db, key, now);
        EXPECT_TRUE(lan_log_insert(l.db(), "b-1", event, now).value_or(false));
        return event.sent_at_ms;
    };
    const auto logged
        = [&] { return sql_int(*store_, "SELECT ver FROM lan_log WHERE key='" + key + "'"); };
    for (const int64_t insane : {INT64_MAX, kNow + kLanClockWindowMs + 1}) {
        SCOPED_TRACE(insane);
        sql_exec(*store_, "DELETE FROM lan_log");
        (void)toggle(insane, "dev-peer");
        ASSERT_EQ(logged(), insane);
        const int64_t first = toggle(kNow, "dev-a");
        EXPECT_EQ(first, kNow);
        EXPECT_EQ(logged(), kNow);
        // The same millisecond, then the clock a step back: still growing.
        const int64_t second = toggle(kNow, "dev-a");
        const int64_t third = toggle(kNow - 50, "dev-a");
        EXPECT_EQ(second, kNow + 1);
        EXPECT_EQ(third, kNow + 2);
        EXPECT_EQ(logged(), third);
    }
    // A peer's clock ahead within the window is a version like any other.
    sql_exec(*store_, "DELETE FROM lan_log");
    (void)toggle(kNow + kLanClockWindowMs, "dev-peer");
    EXPECT_EQ(toggle(kNow, "dev-a"), kNow + kLanClockWindowMs + 1);
}

} // namespace
