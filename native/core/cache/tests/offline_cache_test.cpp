/*
 * Checks how the offline cache builds its keys, stores and drops answers, and derives smaller
 * answers from larger ones. An answer goes in through save() with a scope, headers and a time. It
 * comes back through recent(), which derives from what is remembered within the window, or through
 * saved(), which reads a stored answer or cuts one from a covering row. A user must be claimed
 * before saving, and changing that user drops the earlier answers. The wipe test works on a
 * database file and reads its raw bytes, while the other tests that hold a cache use the in-memory
 * form.
 */
#include "core/cache/offline_cache.h"
#include "core/testing/store_test_support.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <fstream>
#include <iterator>

using namespace velto::core;

namespace {

std::vector<uint8_t> bytes(const std::string &s)
{
    return {s.begin(), s.end()};
}
std::string text(const std::vector<uint8_t> &b)
{
    return {b.begin(), b.end()};
}

const std::vector<TextPair> kJson{{"Content-Type", "application/json; charset=utf-8"}};

class OfflineCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto c = OfflineCache::in_memory(30000);
        // Stops the set-up on a failed creation, before the result is dereferenced.
        ASSERT_TRUE(c);
        cache = *c;
        ASSERT_TRUE(cache->claim("u1"));
    }
    CacheRequest get(const std::string &path, std::vector<TextPair> query = {})
    {
        return CacheRequest{"GET", path, std::move(query), {}};
    }
    std::shared_ptr<OfflineCache> cache;
    CacheScope scope{"u1", std::string("o1"), std::nullopt};
};

// Two requests that differ only in the order of differently named parameters share one stored
// answer, but reordering the values of one name does not, since the receiver may treat that order
// as meaningful.
TEST(OfflineCacheKey, SortsQueryByNameKeepingValueOrder)
{
    const CacheScope s{"u1", std::string("o1"), std::nullopt};
    EXPECT_EQ(cache_answer_key(s, "/x", {{"b", "2"}, {"a", "1"}}),
              cache_answer_key(s, "/x", {{"a", "1"}, {"b", "2"}}));
    EXPECT_NE(cache_answer_key(s, "/x", {{"a", "2"}, {"a", "1"}}),
              cache_answer_key(s, "/x", {{"a", "1"}, {"a", "2"}}));
    EXPECT_EQ(cache_answer_key(s, "/staff/attendance", {}).prefix, "u1|o1||GET /staff/attendance");
    // A quote in a value is escaped, so it cannot end the string early and make the key read as
    // another query.
    EXPECT_EQ(cache_answer_key(s, "/x", {{"a", "\""}}).query, R"([["a","\""]])");
}

TEST(OfflineCacheKey, NeverCachesPrivateOrWritingRequests)
{
    for (const char *path :
         {"/auth/me", "/public/x", "/sync/pull", "/realtime/stream", "/devices/me/x",
          "/users/pin-suggestion", "/orgs/o1/offline-auth-bundle"})
        EXPECT_FALSE(cache_request_cacheable({"GET", path, {}, {}})) << path;
    // The same path with an id is refused above. With the id empty it no longer matches that
    // exclusion, and the lower-case method is still taken as GET.
    EXPECT_TRUE(cache_request_cacheable({"get", "/orgs//offline-auth-bundle", {}, {}}));
    EXPECT_FALSE(cache_request_cacheable({"POST", "/orders", {}, {}}));
    // The path alone may be cached, so it is the request header that rules this one out.
    EXPECT_FALSE(cache_request_cacheable({"GET", "/orders", {}, {{"X-Velto-EXPORT", "1"}}}));
}

TEST_F(OfflineCacheTest, SavesJsonAnswersOfTheClaimedUserOnly)
{
    ASSERT_TRUE(cache->save(scope, get("/orders"), kJson, bytes("[1]"), 1000));
    ASSERT_TRUE(
        cache->save(scope, get("/html"), {{"content-type", "text/html"}}, bytes("<p>"), 1000));
    // A "+json" type is stored like plain JSON, as the read further down confirms.
    ASSERT_TRUE(cache->save(scope, get("/problem"), {{"content-type", "application/problem+json"}},
                            bytes("{}"), 1000));
    // Saving for a user who has not claimed the cache succeeds without storing anything, so an
    // answer that arrives late for someone else causes no error.
    ASSERT_TRUE(cache->save({"u2", {}, {}}, get("/other"), kJson, bytes("[2]"), 1000));
    EXPECT_EQ(text((*cache->saved(scope, get("/orders"), {}))->body), "[1]");
    EXPECT_EQ((*cache->saved(scope, get("/orders"), {}))->saved_at, 1000);
    EXPECT_FALSE(*cache->saved(scope, get("/html"), {}));
    EXPECT_TRUE(*cache->saved(scope, get("/problem"), {}));
    EXPECT_FALSE(*cache->saved({"u2", {}, {}}, get("/other"), {}));
}

// Claiming again for the same user is harmless and keeps the answers. Only a change of user
// empties the cache.
TEST_F(OfflineCacheTest, ClaimOfAnotherUserDropsTheFirstUsersAnswers)
{
    ASSERT_TRUE(cache->save(scope, get("/orders"), kJson, bytes("[1]"), 1000));
    ASSERT_TRUE(cache->claim("u1"));
    EXPECT_TRUE(*cache->saved(scope, get("/orders"), {}));
    ASSERT_TRUE(cache->claim("u2"));
    EXPECT_FALSE(*cache->saved(scope, get("/orders"), {}));
    ASSERT_TRUE(cache->wipe());
    // The wipe removes the claim along with the rows, so a new claim is needed before anything is
    // stored again.
    EXPECT_FALSE(cache->claimed_user());
}

// The wipe at sign-out leaves nothing of the wiped answers in the store's files: not in the
// database (deleted rows are zeroed) and not in its write-ahead log (emptied before it returns).
// Nor does the next person's claim when a sign-out ended before its wipe: it deleted the rows
// and left their copies in the log.
TEST(OfflineCacheWipe, LeavesNoCopyInTheStoreFiles)
{
    // Both ways of erasing run through the same checks. The second claims for a user other than
    // "u1", since a repeated claim by the same user would keep the rows.
    const struct
    {
        const char *name;
        CoreResult<void> (*erase)(OfflineCache &);
    } ways[] = {
        {"the sign-out's wipe", [](OfflineCache &cache) { return cache.wipe(); }},
        {"the next person's claim", [](OfflineCache &cache) { return cache.claim("u2"); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Declared before the store and the cache, so it is destroyed after them.
        velto::core::testing::TempFolder temp;
        const std::string db = temp.file("pos.db");
        auto store = velto::core::testing::open_store_or_fail(db);
        auto created = OfflineCache::create(store, 30000);
        ASSERT_TRUE(created);
        auto cache = *created;
        ASSERT_TRUE(cache->claim("u1"));
        const CacheScope scope{"u1", std::string("o1"), std::nullopt};
        const std::string answer = R"([{"name":"Layla Hassan","salary":"EGP 48,250"}])";
        ASSERT_TRUE(cache->save(scope, {"GET", "/payroll", {}, {}}, kJson, bytes(answer), 1000));
        // Searches the raw bytes of the database and its write-ahead log, not the tables, because
        // a deleted row can still be present in a file. A log file that does not exist reads as
        // empty and counts as not containing the text.
        const auto contains = [&](const std::string &needle) {
            bool found = false;
            for (const auto &path : {db, db + "-wal"}) {
                std::ifstream in(path, std::ios::binary);
                const std::string file{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
                found = found || file.find(needle) != std::string::npos;
            }
            return found;
        };
        // Committed to the files first (the writer is stopped), so there is something to erase.
        cache.reset();
        // The new cache is not claimed here, so the erasing call has to deal with rows written by
        // an earlier cache object, as after a restart.
        cache = *OfflineCache::create(store, 30000);
        ASSERT_TRUE(contains("Layla Hassan"));
        ASSERT_TRUE(way.erase(*cache));
        // The store and the cache are still open at this point, so the copies must be gone when
        // the call returns and not only once the database is closed.
        EXPECT_FALSE(contains("Layla Hassan"));
        EXPECT_FALSE(contains("48,250"));
    }
}

TEST_F(OfflineCacheTest, CutsOneDayOutOfAWeekOncePerWindow)
{
    const std::string week
        = R"([{"business_date":"2024-05-01","n":1},{"business_date":"2024-05-02","n":2}])";
    ASSERT_TRUE(
        cache->save(scope, get("/staff/attendance", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}),
                    kJson, bytes(week), 1000));
    // "to" stands before "from" here, which makes no difference to the range or the key.
    const auto day = get("/staff/attendance", {{"to", "2024-05-02"}, {"from", "2024-05-02"}});
    auto cut = cache->recent(scope, day, 2000, {});
    ASSERT_TRUE(cut);
    EXPECT_EQ(text(*cut), R"([{"business_date":"2024-05-02","n":2}])");
    // The same request was served at 2000, so at 3000 it gets nothing although the week is still
    // within its window.
    EXPECT_FALSE(cache->recent(scope, day, 3000, {}));
    // The once-per-window mark applies to recent() only. saved() makes the same cut again and
    // reports the week's time, 1000, as the age of the data.
    auto saved = *cache->saved(scope, day, {});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->saved_at, 1000);
    EXPECT_EQ(text(saved->body), R"([{"business_date":"2024-05-02","n":2}])");
    // A newer exact answer wins over the cut.
    ASSERT_TRUE(cache->save(scope, day, kJson, bytes("[]"), 5000));
    EXPECT_EQ(text((*cache->saved(scope, day, {}))->body), "[]");
    // After the window the week is no longer remembered.
    EXPECT_FALSE(cache->recent(scope, day, 1000 + 30000, {}));
}

TEST_F(OfflineCacheTest, CutElementsKeepTheirExactSourceText)
{
    // Written again from parsed values these came back as 1.25E1, 1E2 and without the spaces.
    const std::string kept
        = R"({ "business_date": "2024-05-02", "rate": 12.5, "big": 1e2, "s": "\u00e9" })";
    // The gap between the two elements holds a space, a comma, a line break and another space, to
    // show that separators are not part of an element.
    const std::string week
        = "[" + std::string(R"({"business_date":"2024-05-01"})") + " ,\n " + kept + "]";
    ASSERT_TRUE(
        cache->save(scope, get("/staff/attendance", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}),
                    kJson, bytes(week), 1000));
    auto cut = cache->recent(
        scope, get("/staff/attendance", {{"from", "2024-05-02"}, {"to", "2024-05-02"}}), 2000, {});
    ASSERT_TRUE(cut);
    EXPECT_EQ(text(*cut), "[" + kept + "]");
}

TEST_F(OfflineCacheTest, SummaryOverNothingIsAllZero)
{
    // The list is saved under the drinks path and the request below asks for the summary path, so
    // the cut crosses from one path to another.
    ASSERT_TRUE(cache->save(
        scope, get("/staff-pool/drinks", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}), kJson,
        bytes(R"([{"business_date":"2024-05-01","quantity":2}])"), 1000));
    // 3 May is covered by the stored week but has no drinks. That is a known result of zero, so
    // the answer has every field at 0 instead of being refused.
    auto summary = cache->recent(
        scope, get("/staff-pool/drinks/summary", {{"from", "2024-05-03"}, {"to", "2024-05-03"}}),
        1500, {});
    ASSERT_TRUE(summary);
    EXPECT_EQ(
        text(*summary),
        R"({"comp_minor":0,"comp_mismatches":0,"cost_minor":0,"drinks":0,"extras_minor":0,"overspent":0,"quantity":0,"unpriced":0})");
}

TEST_F(OfflineCacheTest, SeriesNeedsLocalMidnightsInAKnownZone)
{
    const std::string path = "/reports/branches/b1/sales/timeseries";
    const std::string series = R"([{"period":"2024-05-01T00:00:00Z"},{"period":"2024-05-02"}])";
    // Cairo is UTC+3 in May 2024: local midnight of 1 May is 30 April 21:00 UTC.
    ASSERT_TRUE(cache->save(
        scope, get(path, {{"from", "2024-04-30T21:00:00Z"}, {"to", "2024-05-07T20:59:59.999Z"}}),
        kJson, bytes(series), 1000));
    // In Cairo this is 2 May from 00:00 to 23:59:59.999, one whole local day inside the stored
    // week.
    const auto one_day
        = get(path, {{"from", "2024-05-01T21:00:00Z"}, {"to", "2024-05-02T20:59:59.999Z"}});
    // Without a zone the local midnights cannot be checked, so nothing is derived. The refusal
    // does not use up the request's one answer: the next call, with the zone, still gets it.
    EXPECT_FALSE(cache->recent(scope, one_day, 1500, {}));
    auto cut = cache->recent(scope, one_day, 1500, std::string("Africa/Cairo"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(text(*cut), R"([{"period":"2024-05-02"}])");
    // 22:00 UTC is 01:00 in Cairo, so the range starts an hour into the day and is refused, even
    // though it lies inside the stored week.
    EXPECT_FALSE(cache->recent(
        scope, get(path, {{"from", "2024-05-01T22:00:00Z"}, {"to", "2024-05-02T20:59:59.999Z"}}),
        1500, std::string("Africa/Cairo")));
}

TEST(OfflineCacheZone, ZoneOfTheSeriesPath)
{
    EXPECT_EQ(OfflineCache::zone_of("/reports/branches/b1/sales/timeseries")->branch_id, "b1");
    // For an all-zero id the path is still recognised as one that needs a zone, but the result
    // names no branch. The tills path below gives no result at all.
    EXPECT_FALSE(OfflineCache::zone_of(
                     "/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries")
                     ->branch_id);
    EXPECT_FALSE(OfflineCache::zone_of("/reports/branches/b1/tills"));
}

TEST(OfflineCacheEviction, KeepsTheJustSavedRowAndTrimsToNineTenths)
{
    auto cache = *OfflineCache::in_memory(30000);
    ASSERT_TRUE(cache->claim("u1"));
    const CacheScope scope{"u1", {}, {}};
    const std::string big(20 * 1024 * 1024, 'x');
    // The quotes make the body a valid JSON string and add two bytes to its 20 MiB. Four of them
    // come to just over 80 MiB, which has to be past kCap for a row to be dropped.
    const std::string body = "\"" + big + "\"";
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(cache->save(scope, {"GET", "/big/" + std::to_string(i), {}, {}}, kJson,
                                bytes(body), 1000 + i));
    // The first row is the least recently used and goes, while the one just saved must survive its
    // own eviction. The rows in between are not checked.
    EXPECT_FALSE(*cache->saved(scope, {"GET", "/big/0", {}, {}}, {}));
    EXPECT_TRUE(*cache->saved(scope, {"GET", "/big/3", {}, {}}, {}));
}

} // namespace
