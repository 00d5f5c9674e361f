// The offline cache's rules over a real store: what is stored, what is served, the recent
// window, recency and eviction, and rows that outlive the cache object.
#include "core/cache/offline_cache.h"
#include "core/ledger/store_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>
#include <unistd.h>

using namespace velto::core;

namespace {

std::vector<uint8_t> offline_bytes(const std::string &s)
{
    // The iterator pair copies the text byte for byte, so a body may hold any bytes, a NUL
    // included, without being cut short.
    return {s.begin(), s.end()};
}
std::string offline_text(const std::vector<uint8_t> &b)
{
    return {b.begin(), b.end()};
}
const std::vector<TextPair> kOfflineJson{{"content-type", "application/json"}};

// Gives each test a store and a cache already claimed by "u1", the user of the default scope.
// Times are passed to the cache as plain numbers, so a test moves through the 30000 window by
// choosing them and never sleeps.
class CacheRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        // The local result hides the member of the same name, hence this->. The test keeps its own
        // share of the store so it can look at the api_cache table directly.
        this->store = *store;
        cache = *OfflineCache::create(this->store, 30000);
        // The claim has to come before the first save, because a cache without a claimed user
        // stores nothing.
        ASSERT_TRUE(cache->claim("u1"));
    }
    static CacheRequest get(const std::string &path, std::vector<TextPair> query = {})
    {
        return CacheRequest{"GET", path, std::move(query), {}};
    }
    // Flattens the two levels of the cache's answer. A failed read is recorded as a test failure,
    // while a read that finds no row is an ordinary nullopt, so EXPECT_FALSE(saved(...)) means
    // "not there" and cannot pass quietly on an error.
    std::optional<std::string> saved(const CacheRequest &request,
                                     std::optional<std::string> zone = {})
    {
        auto answer = cache->saved(scope, request, zone);
        EXPECT_TRUE(answer);
        return answer && *answer ? std::optional(offline_text((*answer)->body)) : std::nullopt;
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<OfflineCache> cache;
    CacheScope scope{"u1", std::string("o1"), std::nullopt};
};

// Being refused storage is not an error: save() succeeds for every row of the table, and only
// reading the request back shows whether it was kept.
TEST_F(CacheRules, OnlyJsonAnswersByTheirFirstContentTypeAreStored)
{
    const struct
    {
        const char *name;
        std::vector<TextPair> headers;
        bool stored;
    } rows[] = {
        {"mixed case json", {{"Content-Type", "Application/JSON; charset=utf-8"}}, true},
        // Only the first content type counts.
        {"text first",
         {{"content-type", "text/plain"}, {"content-type", "application/json"}},
         false},
        {"no content type", {{"x-other", "1"}}, false},
        {"no headers", {}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A path of its own for each row keeps an answer stored for one case from being found by
        // the next.
        const auto request = get(std::string("/h/") + row.name);
        ASSERT_TRUE(cache->save(scope, request, row.headers, offline_bytes("[1]"), 1000));
        EXPECT_EQ(saved(request).has_value(), row.stored);
    }
    // An empty body is left out even though its content type is JSON.
    ASSERT_TRUE(cache->save(scope, get("/empty"), kOfflineJson, {}, 1000));
    EXPECT_FALSE(saved(get("/empty")));
}

TEST_F(CacheRules, TheLargestStoredAnswerIsTheCacheSize)
{
    // The body is a run of 'x' and not JSON, yet it is stored: saving goes by the content type and
    // does not parse the bytes.
    std::vector<uint8_t> body(OfflineCache::kCap, 'x');
    ASSERT_TRUE(cache->save(scope, get("/exact"), kOfflineJson, body, 1000));
    body.push_back('x');
    ASSERT_TRUE(cache->save(scope, get("/over"), kOfflineJson, body, 1000));
    // The limit is inclusive, so kCap bytes are kept and kCap + 1 are not. The refused answer also
    // leaves the row that already fills the cache in place.
    EXPECT_TRUE(saved(get("/exact")));
    EXPECT_FALSE(saved(get("/over")));
}

TEST_F(CacheRules, AnUnclaimedCacheStoresNothing)
{
    auto fresh = *OfflineCache::in_memory(30000);
    // The save reports success although nothing is kept, so callers need not check for a claim
    // before saving.
    EXPECT_TRUE(fresh->save(scope, get("/orders"), kOfflineJson, offline_bytes("[1]"), 1000));
    EXPECT_FALSE(*fresh->saved(scope, get("/orders"), {}));
    // A scope of another user is not stored either.
    ASSERT_TRUE(
        cache->save({"u2", {}, {}}, get("/orders"), kOfflineJson, offline_bytes("[1]"), 1000));
    EXPECT_FALSE(*cache->saved({"u2", {}, {}}, get("/orders"), {}));
}

// Follows one remembered month through the window: a day is cut from it once, then refused, and a
// later save of the month does not make that day available again.
TEST_F(CacheRules, RecentDerivesOncePerWindowAndNeverFromItsOwnRequest)
{
    const auto month = get("/staff/attendance", {{"from", "2024-05-01"}, {"to", "2024-05-31"}});
    const auto day = get("/staff/attendance", {{"from", "2024-05-10"}, {"to", "2024-05-10"}});
    ASSERT_TRUE(cache->save(
        scope, month, kOfflineJson,
        offline_bytes(R"([{"business_date":"2024-05-09"},{"business_date":"2024-05-10"}])"), 1000));
    // Its own request is never answered from memory.
    EXPECT_FALSE(cache->recent(scope, month, 1001, {}));
    // The day lies inside the month saved at 1000, so it is answered by cutting out the one
    // matching row.
    EXPECT_EQ(cache->recent(scope, day, 1001, {}),
              offline_bytes(R"([{"business_date":"2024-05-10"}])"));
    // The first answer marked this request as served, so a second call inside the window gets
    // nothing and the caller has to go elsewhere for fresh data.
    EXPECT_FALSE(cache->recent(scope, day, 1002, {}));
    // forget_recent keeps the served marks.
    cache->forget_recent();
    // Saving the month again gives the cache a source to cut from, so the refusal that follows can
    // only come from the served mark.
    ASSERT_TRUE(cache->save(scope, month, kOfflineJson,
                            offline_bytes(R"([{"business_date":"2024-05-10"}])"), 1003));
    EXPECT_FALSE(cache->recent(scope, day, 1004, {}));
    // After the window the month is gone from memory too.
    const auto other_day = get("/staff/attendance", {{"from", "2024-05-11"}, {"to", "2024-05-11"}});
    // This day was never served, so no mark is involved. The month was saved at 1003 and is now
    // exactly 30000 old, which already counts as outside the window.
    EXPECT_FALSE(cache->recent(scope, other_day, 1003 + 30000, {}));
    // A range that does not parse derives nothing anywhere, but the exact row still answers.
    const auto bad = get("/staff/attendance", {{"from", "2024-5-1"}, {"to", "2024-05-31"}});
    ASSERT_TRUE(cache->save(scope, bad, kOfflineJson, offline_bytes("[]"), 1005));
    EXPECT_FALSE(cache->recent(scope, bad, 1006, {}));
    // saved() finds the row by its exact key and needs no parsed range for that.
    EXPECT_EQ(saved(bad), "[]");
}

// A tie goes to the exact row: with both saved at 1000 the day's own answer is returned, and the
// month takes over only once it is saved again at 1001.
TEST_F(CacheRules, SavedPrefersTheExactRowUnlessACoveringOneIsNewer)
{
    const auto month = get("/staff/attendance", {{"from", "2024-05-01"}, {"to", "2024-05-31"}});
    const auto day = get("/staff/attendance", {{"from", "2024-05-10"}, {"to", "2024-05-10"}});
    ASSERT_TRUE(cache->save(scope, day, kOfflineJson, offline_bytes("[\"exact\"]"), 1000));
    ASSERT_TRUE(cache->save(scope, month, kOfflineJson,
                            offline_bytes(R"([{"business_date":"2024-05-10","n":1}])"), 1000));
    auto equal = **cache->saved(scope, day, {});
    EXPECT_EQ(offline_text(equal.body), "[\"exact\"]");
    ASSERT_TRUE(cache->save(scope, month, kOfflineJson,
                            offline_bytes(R"([{"business_date":"2024-05-10","n":2}])"), 1001));
    auto newer = **cache->saved(scope, day, {});
    EXPECT_EQ(offline_text(newer.body), R"([{"business_date":"2024-05-10","n":2}])");
    // A derived answer carries the time of the row it was cut from, not that of the older exact
    // row.
    EXPECT_EQ(newer.saved_at, 1001);
}

// Claims go u1, u2, u1. Each change of user drops the previous user's rows, so going back to the
// first user does not bring the old answers back.
TEST_F(CacheRules, ClaimKeepsOnlyTheClaimingUsersRows)
{
    const CacheScope other{"u2", {}, {}};
    ASSERT_TRUE(cache->save(scope, get("/a"), kOfflineJson, offline_bytes("[1]"), 1000));
    ASSERT_TRUE(cache->claim("u2"));
    ASSERT_TRUE(cache->save(other, get("/b"), kOfflineJson, offline_bytes("[2]"), 1000));
    ASSERT_TRUE(cache->claim("u1"));
    EXPECT_FALSE(*cache->saved(other, get("/b"), {}));
    EXPECT_FALSE(saved(get("/a")));
    // Writes are queued, so the table is counted only after a flush. Without it the count could be
    // taken before the deletions reach the store.
    ASSERT_TRUE(cache->flush());
    auto l = store->lock();
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM api_cache").getInt64(), 0);
}

// Four quarters fill the cache without exceeding it. The fifth brings it to about 1.25 times kCap,
// and dropping one row would still leave about a full kCap, above nine tenths. Two rows therefore
// go, 1 and 2, leaving about three quarters.
TEST_F(CacheRules, EvictionDropsTheLeastRecentlyUsedDownToNineTenths)
{
    const std::vector<uint8_t> quarter(OfflineCache::kCap / 4, 'q');
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(
            cache->save(scope, get("/q/" + std::to_string(i)), kOfflineJson, quarter, 1000 + i));
    // Reading row 0 makes row 1 the least recently used.
    EXPECT_TRUE(saved(get("/q/0")));
    ASSERT_TRUE(cache->save(scope, get("/q/4"), kOfflineJson, quarter, 2000));
    EXPECT_LE(cache->total_bytes(), OfflineCache::kCap * 9 / 10);
    EXPECT_FALSE(saved(get("/q/1")));
    EXPECT_TRUE(saved(get("/q/0")));
    EXPECT_TRUE(saved(get("/q/4")));
    ASSERT_TRUE(cache->flush());
    auto l = store->lock();
    // The running total kept by the cache must agree with the sizes in the table once the queue is
    // written, otherwise later evictions would start from a wrong figure.
    EXPECT_EQ(l.db().execAndGet("SELECT SUM(size) FROM api_cache").getInt64(),
              cache->total_bytes());
}

// The rows are deleted through the store, without the cache being told. The read must then report
// "nothing saved" and not an error, which the saved() helper would record as a failure.
TEST_F(CacheRules, RowsRemovedBehindTheCacheAreSimplyGone)
{
    ASSERT_TRUE(cache->save(scope, get("/orders"), kOfflineJson, offline_bytes("[1]"), 1000));
    ASSERT_TRUE(cache->flush());
    {
        // The inner scope gives the store's lock back before the cache is used again.
        auto l = store->lock();
        l.db().exec("DELETE FROM api_cache");
    }
    EXPECT_FALSE(saved(get("/orders")));
}

TEST(CacheFile, RowsOutliveTheCacheAndAreReadBackWithTheirRecency)
{
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // removal below clears what an earlier run with the same id may have left.
    const auto dir
        = std::filesystem::temp_directory_path() / ("velto-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "velto.db").string();
    const CacheScope scope{"u1", {}, {}};
    {
        auto store = *ledger::open_store(path);
        auto cache = *OfflineCache::create(store, 30000);
        ASSERT_TRUE(cache->claim("u1"));
        ASSERT_TRUE(cache->save(scope, {"GET", "/a", {{"k", "v"}}, {}}, kOfflineJson,
                                offline_bytes("[\"a\"]"), 1000));
        ASSERT_TRUE(cache->save(scope, {"GET", "/b", {}, {}}, kOfflineJson,
                                offline_bytes("[\"b\"]"), 1001));
        // Destroying the cache commits what is still queued.
    }
    // A second store and cache are opened on the same file, so what they return can only have come
    // from disk. Claiming for the same user keeps the rows.
    auto store = *ledger::open_store(path);
    auto cache = *OfflineCache::create(store, 30000);
    ASSERT_TRUE(cache->claim("u1"));
    auto a = **cache->saved(scope, {"GET", "/a", {{"k", "v"}}, {}}, {});
    EXPECT_EQ(offline_text(a.body), "[\"a\"]");
    EXPECT_EQ(a.saved_at, 1000);
    // Two bodies of five bytes each, ["a"] and ["b"], make 10: the total is rebuilt from the
    // stored rows and counts body bytes only.
    EXPECT_EQ(cache->total_bytes(), 10);
    // The cache goes before the store and both before the folder, so the database is no longer in
    // use when its files are deleted.
    cache.reset();
    store.reset();
    std::filesystem::remove_all(dir);
}

// saved() took the store's lock to read a body, so on the UI thread it waited for whatever held
// it: a cache commit of megabytes, an acknowledgement, retention, a VACUUM or a checkpoint.
TEST(CacheFile, ReadsNeverWaitForTheStoresWriters)
{
    const auto dir = std::filesystem::temp_directory_path()
                     / ("velto-cache-read-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const CacheScope scope{"u1", {}, {}};
    auto store = *ledger::open_store((dir / "velto.db").string());
    auto cache = *OfflineCache::create(store, 30000);
    ASSERT_TRUE(cache->claim("u1"));
    ASSERT_TRUE(
        cache->save(scope, {"GET", "/a", {}, {}}, kOfflineJson, offline_bytes("[\"a\"]"), 1000));
    // The row is committed before the writer takes the lock, so the read does not depend on a
    // commit that would itself have to wait.
    ASSERT_TRUE(cache->flush());
    // The two promises fix the order of the threads: the read starts only after the writer holds
    // the lock, and the writer commits only after the read was given its chance.
    std::promise<void> holding;
    std::promise<void> done_reading;
    std::thread writer([&] {
        // A writer in the middle of a long transaction.
        auto l = store->lock();
        // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. The
        // wait after it is limited to ten seconds, so the writer ends even if it is never
        // released.
        l.db().exec("BEGIN IMMEDIATE; DELETE FROM kv WHERE k = 'nothing';");
        holding.set_value();
        (void)done_reading.get_future().wait_for(std::chrono::seconds(10));
        l.db().exec("COMMIT");
    });
    holding.get_future().wait();
    // The read runs on its own thread, so one that blocks shows up as a timeout here and does not
    // hang the test.
    auto reading = std::async(std::launch::async, [&] {
        return cache->saved(scope, {"GET", "/a", {}, {}}, {});
    });
    // Two seconds is well under the writer's ten, so an answer in that time was given while the
    // lock was still held.
    const bool answered = reading.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    // The writer is released and joined before any check. A blocked read can then finish, and an
    // ASSERT that returns early cannot destroy a thread that is still joinable, which would end
    // the process.
    done_reading.set_value();
    writer.join();
    EXPECT_TRUE(answered);
    auto answer = reading.get();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(offline_text((*answer)->body), "[\"a\"]");
    cache.reset();
    store.reset();
    std::filesystem::remove_all(dir);
}

} // namespace
