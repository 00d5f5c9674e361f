// The pull cycle against a scripted loopback service: a multi-page snapshot whose type spans
// pages, a snapshot cut off and resumed, a feed whose cursor does not move, the page cap, a
// resync mid-cycle and the classification of failures.
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/store_open.h"
#include "core/store/assets.h"
#include "core/sync/apply.h"
#include "core/sync/assets.h"
#include "core/sync/checksums.h"
#include "core/sync/cycle.h"
#include "core/sync/rows.h"

#include "base/testing/loopback_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

using namespace velto::core;
using namespace velto::core::testing;
using velto::base::testing::LoopbackServer;
namespace json = boost::json;

namespace {

const std::string kCycleBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";

std::string cycle_all_types()
{
    std::string out;
    for (const auto &type : sync_known_types())
        out += (out.empty() ? "\"" : ",\"") + type + "\"";
    return "[" + out + "]";
}

std::string cycle_cursor(int n)
{
    return R"({"after_seq":)" + std::to_string(n)
           + R"(,"horizon":900,"started_at":"2026-12-18T01:00:00+00:00","window_from":"w"})";
}

std::string cycle_menu_rows(int from, int to)
{
    std::string out;
    for (int i = from; i < to; ++i)
        out += (out.empty() ? "" : ",") + std::string(R"({"id":"m)") + std::to_string(i)
               + R"(","seq":)" + std::to_string(i) + "}";
    return "[" + out + "]";
}

// One full page: the types it lists, its menu rows, more or not.
std::string cycle_snapshot_page(const std::string &types, const std::string &rows,
                                std::optional<int> next_cursor, int next)
{
    std::string out = R"({"full":true,"server_time":"2026-12-18T01:00:00+00:00","types":)" + types
                      + R"(,"data":{"menu_item":)" + rows + R"(},"next":)" + std::to_string(next)
                      + R"(,"has_more":)" + (next_cursor ? "true" : "false");
    if (next_cursor)
        out += R"(,"snapshot_cursor":)" + cycle_cursor(*next_cursor);
    return out + "}";
}

std::string cycle_incremental(int next, bool has_more, const std::string &extra = "")
{
    return R"({"full":false,"server_time":"2026-12-18T01:00:00+00:00","changes":[],"next":)"
           + std::to_string(next) + R"(,"has_more":)" + (has_more ? "true" : "false") + extra + "}";
}

class SyncCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server_.server().Post("/sync/pull",
                              [this](const httplib::Request &req, httplib::Response &res) {
                                  std::lock_guard g(lock_);
                                  bodies_.push_back(req.body);
                                  if (answers_.empty()) {
                                      res.status = 500;
                                      return;
                                  }
                                  auto [status, body] = answers_.front();
                                  answers_.pop_front();
                                  res.status = status;
                                  res.set_content(body, "application/json");
                              });
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        core_ = std::make_shared<Core>(*store,
                                       CoreConfig{server_.url(""), "prod", "", "en", "0.7.0"});
        core_->apply_login(facade_session("org-1", kCycleBranch));
        core_->net().replace_token("tok");
        // The follow-ups' requests (till backfill) have nothing to do here.
        ASSERT_TRUE(core_->store().kv_put("ledger:history_backfilled:" + kCycleBranch, "x"));
        ASSERT_TRUE(core_->store().kv_put("ledger:parity_checked_at", "99999999999999"));
    }
    // An asset run a cycle started beside it ends before the service and the core go.
    void TearDown() override { EXPECT_TRUE(loop_->wait_assets_idle(std::chrono::seconds(30))); }
    void answer(std::string body, int status = 200)
    {
        std::lock_guard g(lock_);
        answers_.emplace_back(status, std::move(body));
    }
    std::vector<std::string> bodies()
    {
        std::lock_guard g(lock_);
        return bodies_;
    }
    CoreResult<uint32_t> pull() { return run(loop_->pull(core_, false)); }
    std::optional<std::string> kv(const std::string &key)
    {
        auto value = core_->store().kv_get(key);
        return value ? *value : std::nullopt;
    }
    int64_t menu_count()
    {
        return sql_int(core_->store(), "SELECT COUNT(*) FROM sync_rows WHERE type='menu_item'");
    }
    void seed_menu(const std::string &id)
    {
        sql_exec(core_->store(), "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES "
                                 "('menu_item','"
                                     + id + "','" + kCycleBranch + "',1,'{}')");
    }

    LoopbackServer server_;
    std::mutex lock_;
    std::deque<std::pair<int, std::string>> answers_; // guarded by lock_
    std::vector<std::string> bodies_;                 // guarded by lock_
    std::shared_ptr<Core> core_;
    std::shared_ptr<SyncLoop> loop_ = std::make_shared<SyncLoop>();
};

bool logged(const Core &core, const std::string &part)
{
    const auto logs = core.log_entries();
    return std::any_of(logs.begin(), logs.end(), [&](const auto &entry) {
        return entry.message.find(part) != std::string::npos;
    });
}

TEST_F(SyncCycle, AMultiPageSnapshotKeepsATypeSpanningPagesAndPrunesOnlyAtTheEnd)
{
    seed_menu("stale"); // held before, listed by no page
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 3), 1, 50));
    answer(cycle_snapshot_page(R"(["till"])", "[]", 2, 50));
    answer(cycle_snapshot_page(R"(["menu_item"])", cycle_menu_rows(3, 5), std::nullopt, 50));
    auto pulled = pull();
    ASSERT_TRUE(pulled) << pulled.error().display();
    EXPECT_EQ(*pulled, 6u); // five rows written, one pruned
    const auto sent = bodies();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].find("snapshot_cursor"), std::string::npos);
    EXPECT_NE(sent[1].find(R"("after_seq":1)"), std::string::npos);
    EXPECT_NE(sent[2].find(R"("after_seq":2)"), std::string::npos);
    // Rows of page one survive the prune the last page makes for the same type.
    EXPECT_EQ(menu_count(), 5);
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_rows WHERE id='stale'"), 0);
    EXPECT_EQ(sql_int(core_->store(), "SELECT seq FROM sync_tombstones WHERE id='stale'"), 50);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "50");
    EXPECT_EQ(kv(sync_snapshot_key(kCycleBranch)), std::nullopt);
    EXPECT_TRUE(kv("sync:last_ok_at:" + kCycleBranch));
    EXPECT_EQ(loop_->status().phase, "done");
    EXPECT_EQ(sql_text(core_->store(),
                       "SELECT state FROM sync_streams WHERE stream='branch:" + kCycleBranch + "'"),
              "live");

    // The next cycle is incremental from the stored cursor.
    answer(cycle_incremental(51, false));
    ASSERT_TRUE(pull());
    EXPECT_EQ(bodies().back().find("snapshot_cursor"), std::string::npos);
}

// A pulled page's transaction ran inside the cycle's task, holding the runtime's runner for as
// long as it took: with a job pool attached it runs there (the page's topics are told on the
// thread that committed it).
TEST_F(SyncCycle, APagesTransactionRunsOnTheCoresJobPool)
{
    velto::base::BlockingPool jobs(1);
    const auto pool_thread = run(jobs.run([] { return std::this_thread::get_id(); }));
    core_->attach_jobs(&jobs);
    std::mutex told_lock;
    std::vector<std::thread::id> told_on; // guarded by told_lock
    auto listening = core_->store().changes().listen([&](const std::vector<std::string> &topics) {
        if (std::find(topics.begin(), topics.end(), "catalog") == topics.end())
            return;
        std::lock_guard g(told_lock);
        told_on.push_back(std::this_thread::get_id());
    });
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 3), 1, 50));
    answer(cycle_snapshot_page(R"(["menu_item"])", cycle_menu_rows(3, 5), std::nullopt, 50));
    auto pulled = pull();
    core_->attach_jobs(nullptr);
    ASSERT_TRUE(pulled) << pulled.error().display();
    EXPECT_EQ(menu_count(), 5);
    std::lock_guard g(told_lock);
    EXPECT_EQ(told_on, (std::vector<std::thread::id>{pool_thread, pool_thread}));
}

TEST_F(SyncCycle, ALedgerRowOnlyOnTheFirstPageSurvivesThePruneOfTheLast)
{
    const auto till = [](const std::string &id) {
        return R"({"id":")" + id + R"(","branch_id":")" + kCycleBranch
               + R"(","status":"open","opened_at":"2026-12-18T00:30:00+00:00","seq":3})";
    };
    const auto page = [&](const std::string &tills, std::optional<int> next_cursor) {
        std::string out = R"({"full":true,"server_time":"2026-12-18T01:00:00+00:00","types":)"
                          + cycle_all_types() + R"(,"data":{"till":[)" + tills
                          + R"(]},"ledger_window":{"from":"2026-12-17T00:00:00+00:00"},"next":80)"
                          + R"(,"has_more":)" + (next_cursor ? "true" : "false");
        if (next_cursor)
            out += R"(,"snapshot_cursor":)" + cycle_cursor(*next_cursor);
        return out + "}";
    };
    answer(page(till("t-first"), 1));
    answer(page("", 2));
    answer(page(till("t-last"), std::nullopt));
    auto pulled = pull();
    ASSERT_TRUE(pulled) << pulled.error().display();
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM ledger_tills WHERE id IN "
                                      "('t-first','t-last')"),
              2);
}

TEST_F(SyncCycle, AnInterruptedSnapshotResumesFromItsCursorAndStillPrunesRight)
{
    seed_menu("stale");
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 3), 1, 70));
    answer("", 503);
    auto cut = pull();
    ASSERT_FALSE(cut);
    EXPECT_EQ(menu_count(), 4); // page one committed, nothing pruned yet
    EXPECT_TRUE(kv(sync_snapshot_key(kCycleBranch)));
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), std::nullopt);

    // A new core over the same store (the app restarted) goes on from page two.
    auto restarted = std::make_shared<Core>(core_->shared_store(),
                                            CoreConfig{server_.url(""), "prod", "", "en", "0.7.0"});
    restarted->apply_login(facade_session("org-1", kCycleBranch));
    restarted->net().replace_token("tok");
    answer(cycle_snapshot_page(R"(["menu_item"])", cycle_menu_rows(3, 5), std::nullopt, 70));
    auto resumed = run(std::make_shared<SyncLoop>()->pull(restarted, false));
    ASSERT_TRUE(resumed) << resumed.error().display();
    EXPECT_NE(bodies().back().find(R"("after_seq":1)"), std::string::npos);
    // Page one's rows were seen before the cut and are kept; the stale row goes.
    EXPECT_EQ(menu_count(), 5);
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_rows WHERE id='stale'"), 0);
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_snapshot_seen"), 0);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "70");
    EXPECT_EQ(kv(sync_snapshot_key(kCycleBranch)), std::nullopt);
}

TEST_F(SyncCycle, ACursorThatDoesNotMoveEndsTheCycleInsteadOfSpinning)
{
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "10"));
    answer(cycle_incremental(10, true));
    answer(cycle_incremental(10, true));
    auto pulled = pull();
    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().message(), "sync pull: the feed cursor did not advance");
    EXPECT_EQ(bodies().size(), 1u);
    EXPECT_EQ(loop_->status().phase, "error");

    // The same for a snapshot answering the cursor it was sent.
    {
        std::lock_guard g(lock_);
        answers_.clear();
        bodies_.clear();
    }
    ASSERT_TRUE(core_->store().kv_delete("sync:next:" + kCycleBranch));
    answer(cycle_snapshot_page(cycle_all_types(), "[]", 4, 1));
    answer(cycle_snapshot_page(cycle_all_types(), "[]", 4, 1));
    pulled = pull();
    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().message(), "sync pull: the snapshot cursor did not advance");
    EXPECT_EQ(bodies().size(), 2u);
}

// A feed that went back (the service restored from a backup) or a cursor past any the service
// sends was refused every cycle, or stored and then held every later page to be older: the
// mirror never moved again. The cycle now pulls a full snapshot instead, as for a resync.
TEST_F(SyncCycle, AFeedThatWentBackOrRanFarAheadIsPulledAgainAsAFullSnapshot)
{
    const auto went_back = [](bool more) {
        return R"({"full":false,"server_time":"2026-12-18T01:00:00+00:00","changes":[{"type":)"
               R"("menu_item","id":"00000000-0000-4000-8000-000000000009","op":"upsert","seq":5,)"
               R"("data":{}}],"next":5,"has_more":)"
               + std::string(more ? "true" : "false") + "}";
    };
    const std::string far_ahead = cycle_incremental(0, false).replace(
        cycle_incremental(0, false).find(R"("next":0)"), 8, R"("next":9223372036854775807)");
    const struct
    {
        const char *name;
        std::string stored;
        std::vector<std::string> pages; // before the snapshot
        const char *logged;
    } rows[] = {
        {"a last page that went back",
         "10",
         {went_back(false)},
         "the feed went back (cursor 5 below 10)"},
        {"a page with more that went back", "10", {went_back(true)}, "the feed went back"},
        {"a cursor past any the service sends",
         "10",
         {far_ahead},
         "the feed cursor 9223372036854775807 is past any the service sends"},
        {"one stored so by an earlier build", "9223372036854775807", {}, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        sql_exec(core_->store(), "DELETE FROM sync_rows");
        {
            std::lock_guard g(lock_);
            bodies_.clear();
        }
        ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, row.stored));
        for (const auto &page : row.pages)
            answer(page);
        answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 2), std::nullopt, 6));
        auto pulled = pull();
        ASSERT_TRUE(pulled) << pulled.error().display();
        const auto sent = bodies();
        ASSERT_EQ(sent.size(), row.pages.size() + 1);
        for (std::size_t i = 0; i < row.pages.size(); ++i)
            EXPECT_EQ(sent[i].find("ledger_page_size"), std::string::npos);
        // The snapshot's first page, in the same cycle.
        EXPECT_NE(sent.back().find("ledger_page_size"), std::string::npos);
        EXPECT_EQ(sent.back().find("snapshot_cursor"), std::string::npos);
        EXPECT_EQ(kv("sync:next:" + kCycleBranch), "6");
        // The page that went back was not applied; the snapshot's rows were.
        EXPECT_EQ(menu_count(), 2);
        if (*row.logged) {
            EXPECT_TRUE(logged(*core_, row.logged));
        }
    }
    // The next cycle goes on from the snapshot's cursor; a last page that leaves it where it is
    // is no lost feed.
    const std::size_t before = bodies().size();
    for (const int next : {7, 7}) {
        answer(cycle_incremental(next, false));
        ASSERT_TRUE(pull());
        EXPECT_EQ(bodies().back().find("ledger_page_size"), std::string::npos);
        EXPECT_EQ(kv("sync:next:" + kCycleBranch), "7");
    }
    EXPECT_EQ(bodies().size(), before + 2);
}

TEST_F(SyncCycle, AFeedLostAgainInTheSameCycleEndsIt)
{
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "10"));
    answer(cycle_incremental(5, false));
    // The service answers the snapshot's first page with its feed, which then goes back again.
    answer(cycle_incremental(8, true));
    answer(cycle_incremental(3, false));
    answer(cycle_incremental(4, false));
    auto pulled = pull();
    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().message(), "sync pull: the feed was lost again after a full snapshot");
    EXPECT_EQ(bodies().size(), 3u);
}

// Stored, a snapshot's cursor past any the service sends would hold every later page to be
// older, and as the prunes' bound it let acknowledged rows go before the feed had them.
TEST_F(SyncCycle, ASnapshotCursorPastAnyTheServiceSendsIsNotKept)
{
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "40"));
    answer(cycle_incremental(41, false, R"(,"resync_required":true)"));
    std::string page
        = cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 3), std::nullopt, 0);
    page.replace(page.find(R"("next":0)"), 8, R"("next":9007199254740992)");
    answer(page);
    auto pulled = pull();
    ASSERT_TRUE(pulled) << pulled.error().display();
    EXPECT_EQ(menu_count(), 3);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), std::nullopt);
    EXPECT_TRUE(logged(*core_, "the snapshot's feed cursor 9007199254740992 is past any"));
    // The next cycle pulls a full snapshot again, from its first page.
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 3), std::nullopt, 60));
    ASSERT_TRUE(pull());
    EXPECT_NE(bodies().back().find("ledger_page_size"), std::string::npos);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "60");
}

// A synced row whose stored text is torn names unknown files, so its branch prunes no asset while
// it is there. Its seq still matches the service's checksum, so the checksum exchange alone never
// asked for it again: a torn row makes its type drift. The next snapshot, a newer row of its key
// or the repair of its type replaces it, and the prune goes on.
TEST_F(SyncCycle, ATornRowIsReplacedAndThePruneGoesOn)
{
    const std::string id = "00000000-0000-4000-8000-000000000007";
    const std::string image(64, 'a');
    const std::string unnamed(64, 'b');
    const std::string whole = R"({"id":")" + id + R"(","seq":7,"image_hash":")" + image + R"("})";
    const std::string checksums = R"(,"checksums":{"menu_item":{"checksum":")"
                                  + type_checksum_of_rows({{id, 7}}) + R"(","count":1}})";
    enum class By { snapshot, feed, repair };
    for (const By by : {By::snapshot, By::feed, By::repair}) {
        SCOPED_TRACE(static_cast<int>(by));
        sql_exec(core_->store(), "DELETE FROM sync_rows");
        sql_exec(core_->store(), "DELETE FROM asset_files");
        ASSERT_TRUE(asset_files_upsert(core_->store(), image, "webp", 1));
        ASSERT_TRUE(asset_files_upsert(core_->store(), unnamed, "webp", 1));
        sql_exec(core_->store(), "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES "
                                 "('menu_item','"
                                     + id + "','" + kCycleBranch + "',7,'{\"image_hash\":\"aa')");
        ASSERT_FALSE(prunable_assets(core_->store(), kCycleBranch));
        if (by == By::snapshot) {
            answer(cycle_snapshot_page(cycle_all_types(), "[" + whole + "]", std::nullopt, 60));
        } else if (by == By::feed) {
            ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "60"));
            answer(R"({"full":false,"server_time":"2026-12-18T01:00:00+00:00","changes":[{"type":)"
                   R"("menu_item","id":")"
                   + id + R"(","op":"upsert","seq":8,"data":)" + whole
                   + R"(}],"next":61,"has_more":false})");
        } else {
            ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "61"));
            answer(cycle_incremental(62, false, checksums));
            answer(cycle_snapshot_page(R"(["menu_item"])", "[" + whole + "]", std::nullopt, 62));
        }
        auto pulled = pull();
        ASSERT_TRUE(pulled) << pulled.error().display();
        const std::string data
            = sql_text(core_->store(), "SELECT data FROM sync_rows WHERE id='" + id + "'");
        EXPECT_NE(data.find(image), std::string::npos) << data;
        EXPECT_EQ(prunable_assets(core_->store(), kCycleBranch), std::vector<std::string>{unnamed});
    }
}

// Through the feed: a newer row of the signed-in teller whose permissions are null revokes what
// the row before granted.
TEST_F(SyncCycle, AFeedRowWithoutAPermissionsListRevokesTheGrants)
{
    const auto teller = [](int seq, const std::string &data) {
        return R"({"full":false,"server_time":"2026-12-18T01:00:00+00:00","changes":[{"type":)"
               R"("teller","id":"00000000-0000-4000-8000-0000000000aa","op":"upsert","seq":)"
               + std::to_string(seq) + R"(,"data":)" + data + R"(}],"next":)" + std::to_string(seq)
               + R"(,"has_more":false})";
    };
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "1"));
    answer(teller(
        2, R"({"id":"u-1","permissions":["orders:delete"],"capabilities":["orders.void"]})"));
    ASSERT_TRUE(pull());
    ASSERT_TRUE(core_->has_permission("orders", "delete"));
    answer(teller(3, R"({"id":"u-1","permissions":null})"));
    ASSERT_TRUE(pull());
    EXPECT_FALSE(core_->has_permission("orders", "delete"));
    const auto state = core_->session_state();
    ASSERT_TRUE(state && state->authz);
    EXPECT_TRUE(state->authz->capabilities.empty());
    EXPECT_TRUE(logged(*core_, "teller row gives no list"));
}

// Compared with the last cursor only, A, B, A, B ... ran to the page cap every cycle.
TEST_F(SyncCycle, ASnapshotCursorSeenBeforeInTheCycleEndsIt)
{
    for (const int cursor : {4, 5, 4, 5, 4, 5})
        answer(cycle_snapshot_page(cycle_all_types(), "[]", cursor, 1));
    auto pulled = pull();
    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().message(), "sync pull: the snapshot cursor did not advance");
    EXPECT_EQ(bodies().size(), 3u);
}

// A snapshot that never ends gathered its seen rows without bound, cycle after cycle.
TEST_F(SyncCycle, ASnapshotPastItsCapStartsAgainFromItsFirstPage)
{
    loop_ = std::make_shared<SyncLoop>(SyncCycleLimits{3, std::chrono::minutes(10), 5});
    for (int page = 1; page <= 7; ++page)
        answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(page * 10, page * 10 + 2),
                                   page < 7 ? std::optional(page) : std::nullopt, 1));
    ASSERT_TRUE(pull()); // three pages: the cycle's own cap
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_snapshot_seen"), 6);
    ASSERT_TRUE(pull()); // two more: the snapshot's cap
    EXPECT_EQ(bodies().size(), 5u);
    EXPECT_EQ(kv(sync_snapshot_key(kCycleBranch)), std::nullopt);
    const auto logs = core_->log_entries();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto &entry) {
        return entry.message.find("the snapshot did not end within 5 pages") != std::string::npos;
    }));
    ASSERT_TRUE(pull());
    const auto sent = bodies();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[5].find("snapshot_cursor"), std::string::npos);
    // The new round judged by its own pages alone: the old round's rows are pruned.
    EXPECT_EQ(menu_count(), 4);
    EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_snapshot_seen"), 0);
}

// A capped snapshot kept the rows it wrote, and the prune runs only when one completes: an
// endless snapshot added a round's rows to the mirror every round.
TEST_F(SyncCycle, AnEndlessSnapshotKeepsTheMirrorWithinOneRound)
{
    loop_ = std::make_shared<SyncLoop>(SyncCycleLimits{100, std::chrono::minutes(10), 4});
    seed_menu("held"); // held before; every round carries it again
    int next_id = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int page = 1; page <= 4; ++page) {
            std::string rows = cycle_menu_rows(next_id, next_id + 5);
            next_id += 5;
            if (page == 1)
                rows.insert(1, R"({"id":"held","seq":2},)");
            answer(cycle_snapshot_page(cycle_all_types(), rows, round * 10 + page, 1));
        }
        ASSERT_TRUE(pull());
        EXPECT_EQ(menu_count(), 1);
        EXPECT_EQ(sql_int(core_->store(), "SELECT seq FROM sync_rows WHERE id='held'"), 2);
        EXPECT_EQ(sql_int(core_->store(), "SELECT COUNT(*) FROM sync_snapshot_seen"), 0);
        EXPECT_EQ(kv(sync_snapshot_key(kCycleBranch)), std::nullopt);
        EXPECT_TRUE(
            logged(*core_, "it starts again from its first page (20 rows it added removed)"));
    }
    // A snapshot that ends keeps what it brought.
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 2), 1, 1));
    answer(cycle_snapshot_page(cycle_all_types(), R"([{"id":"held","seq":3}])", std::nullopt, 9));
    ASSERT_TRUE(pull());
    EXPECT_EQ(menu_count(), 3);
    EXPECT_EQ(kv(sync_snapshot_mark_key(kCycleBranch)), std::nullopt);
}

TEST_F(SyncCycle, ACycleStopsAtItsPageCapAndTheNextGoesOnFromTheCursor)
{
    loop_ = std::make_shared<SyncLoop>(SyncCycleLimits{3, std::chrono::minutes(10)});
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "0"));
    for (int i = 1; i <= 5; ++i)
        answer(cycle_incremental(i, i < 5));
    ASSERT_TRUE(pull());
    EXPECT_EQ(bodies().size(), 3u);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "3");
    ASSERT_TRUE(pull());
    EXPECT_EQ(bodies().size(), 5u);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "5");
}

TEST_F(SyncCycle, AResyncOnTheFeedTurnsIntoASnapshotWithinTheCycle)
{
    ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, "5"));
    answer(cycle_incremental(6, false, R"(,"resync_required":true)"));
    answer(cycle_snapshot_page(cycle_all_types(), cycle_menu_rows(0, 1), std::nullopt, 9));
    ASSERT_TRUE(pull());
    const auto sent = bodies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("ledger_page_size"), std::string::npos);
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "9");

    // A snapshot page asking for a resync cannot be served.
    ASSERT_TRUE(core_->store().kv_delete("sync:next:" + kCycleBranch));
    answer(R"({"full":true,"server_time":"x","has_more":false,"resync_required":true})");
    auto refused = pull();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "sync pull: resync_required on a full snapshot");
}

TEST_F(SyncCycle, ASnapshotMissingAKnownTypeStillCompletes)
{
    answer(cycle_snapshot_page(R"(["menu_item","till"])", cycle_menu_rows(0, 2), std::nullopt, 12));
    ASSERT_TRUE(pull());
    EXPECT_EQ(kv("sync:next:" + kCycleBranch), "12");
    const auto missing = loop_->status().missing_types;
    EXPECT_NE(std::find(missing.begin(), missing.end(), "teller"), missing.end());
    // So the next cycle does not start another full snapshot.
    answer(cycle_incremental(13, false));
    ASSERT_TRUE(pull());
    EXPECT_EQ(bodies().back().find("ledger_page_size"), std::string::npos);
}

// The asset run was awaited inside the cycle: a bundle host sending a byte at a time held the
// pull, the scheduler's pass and every later pull at the gate for as long as it kept sending.
TEST_F(SyncCycle, ATricklingBundleHostNeverHoldsTheCycleAndItsRunEnds)
{
    using namespace std::chrono_literals;
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    const auto served = std::make_shared<std::atomic<int>>(0);
    server_.server().Get(
        "/bundles/slow.tar", [stop, served](const httplib::Request &req, httplib::Response &res) {
            // The range asked for, from where it starts, one byte at a time.
            const std::string range = req.get_header_value("Range");
            const std::string from = range.substr(6, range.find('-') - 6);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + from + "-999999/1000000");
            res.set_chunked_content_provider("application/octet-stream",
                                             [stop, served](size_t, httplib::DataSink &sink) {
                                                 if (stop->load()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::this_thread::sleep_for(20ms);
                                                 served->fetch_add(1);
                                                 return sink.write("x", 1);
                                             });
        });
    const struct
    {
        const char *name;
        AssetRunLimits limits;
        std::string logged;
    } rows[] = {
        {"below the least rate", {60s, 4096, 1s}, "slower than 4096 bytes a second"},
        {"past the deadline", {2s, 0, 1s}, "the run passed its deadline of 2 s"},
    };
    int next = 10;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SyncCycleLimits limits;
        limits.assets = row.limits;
        loop_ = std::make_shared<SyncLoop>(limits);
        ASSERT_TRUE(core_->store().kv_put("sync:next:" + kCycleBranch, std::to_string(next)));
        const std::string hash = asset_content_hash(row.name);
        answer(R"({"full":false,"server_time":"2026-12-18T01:00:00+00:00","changes":[{"type":)"
               R"("menu_item","id":"00000000-0000-4000-8000-000000000009","op":"upsert","seq":)"
               + std::to_string(next + 1) + R"(,"data":{"image_hash":")" + hash + R"("}}],"next":)"
               + std::to_string(next + 1)
               + R"(,"has_more":false,"asset_bundle":{"bytes":1000000,"seq":1,"sha256":")"
               + std::string(64, 'a') + R"(","url":"/bundles/slow.tar"}})");
        answer(cycle_incremental(next + 2, false));
        next += 2;
        const int before = served->load();
        auto pulled = pull();
        ASSERT_TRUE(pulled) << pulled.error().display();
        // The bundle is still arriving; a later pull does not wait for it.
        EXPECT_FALSE(loop_->wait_assets_idle(0ms));
        ASSERT_TRUE(pull());
        EXPECT_EQ(kv("sync:next:" + kCycleBranch), std::to_string(next));
        // The run itself ends within its bounds, its reason logged.
        EXPECT_TRUE(loop_->wait_assets_idle(30s));
        EXPECT_GT(served->load(), before);
        EXPECT_TRUE(logged(*core_, row.logged)) << [&] {
            std::string all;
            for (const auto &entry : core_->log_entries())
                all += entry.message + "\n";
            return all;
        }();
    }
    stop->store(true);
}

TEST(SyncErrorIsOffline, OnlyTheFailuresOfAnUnreachableServiceCount)
{
    const struct
    {
        const char *name;
        CoreError error;
        bool offline;
    } rows[] = {
        {"offline", CoreError::offline("x"), true},
        {"transient", CoreError::transient("x"), true},
        {"proxy auth", CoreError::server(407, "", ""), true},
        {"timeout", CoreError::server(408, "", ""), true},
        {"captive portal", CoreError::server(511, "", ""), true},
        {"captive page", CoreError::internal("decode: Received `text/html`"), true},
        {"forbidden", CoreError::forbidden("no", "no"), false},
        {"server error", CoreError::server(500, "", ""), false},
        {"auth", CoreError::auth("x"), false},
        {"short decode", CoreError::internal("decode"), false},
        {"db", CoreError::internal("db: full"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sync_error_is_offline(row.error), row.offline);
    }
}

} // namespace
