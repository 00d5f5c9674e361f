/*
 * Checks which failures count as offline, then drives OfflineTransport against a fake inner
 * transport, an in-memory store and a host that records what it is told. Tests switch the
 * fixture's fields or swap the inner handler between sends, then look at the answer, the requests
 * that went out, the store and the host's record. The host's clock moves only when a test moves
 * it, so save times are exact numbers.
 */
#include "state/offline/saved_reads.h"
#include "state/offline/state.h"
#include "state/offline/transport.h"
#include "state/testing/fake_transport.h"
#include "state/testing/offline_cache.h"
#include "state/testing/run_task.h"

#include "api/exception.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

std::exception_ptr failureOf(ApiException error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST(OfflineErrorTest, WhatCountsAsOffline)
{
    EXPECT_TRUE(isOfflineError(failureOf(ApiException(0, std::nullopt, "x"))));
    EXPECT_FALSE(isOfflineError(failureOf(
        ApiException(403, std::nullopt, "x", boost::json::object{{"error", "forbidden"}}))));
    // The "error" field must be a string to count as the service's own body: with the number 5 the
    // 403 is treated like a portal's page.
    EXPECT_TRUE(isOfflineError(
        failureOf(ApiException(403, std::nullopt, "x", boost::json::object{{"error", 5}}))));
    EXPECT_TRUE(isOfflineError(failureOf(ApiException(403, std::nullopt, "portal"))));
    // Any status but 0 and 403 means something answered, so a 500 is not offline, and an exception
    // that is no ApiException is never offline.
    EXPECT_FALSE(isOfflineError(failureOf(ApiException(500, std::nullopt, "x"))));
    EXPECT_FALSE(isOfflineError(std::make_exception_ptr(std::runtime_error("x"))));
    // A certificate the app will not trust was met on the network: never counted as offline.
    for (const char *code : {"certificate_untrusted", "certificate_expired", "certificate_name"})
        EXPECT_FALSE(isOfflineError(failureOf(ApiException(0, QString::fromLatin1(code), "x"))))
            << code;
    // A lost answer is offline to a read (it shows what was saved).
    EXPECT_TRUE(isOfflineError(failureOf(ApiException(0, QStringLiteral("outcome_unknown"), "x"))));
}

// Stands in for the providers: it counts reachedServer() calls and keeps the showedSaved() times
// in call order. Clearing currentScope plays a signed-out session.
class TestHost : public OfflineHost
{
public:
    std::optional<CacheScope> scope() override { return currentScope; }
    std::int64_t nowMs() override { return now; }
    std::optional<QString> zone(const std::optional<QString> &) override
    {
        return QString("Africa/Cairo");
    }
    void reachedServer() override { ++reached; }
    void showedSaved(SaveTime time) override { shown.push_back(time); }
    QString cantSaveWords() override { return "Can't save while offline"; }

    std::optional<CacheScope> currentScope = CacheScope{"u1", QString("o1"), std::nullopt};
    std::int64_t now = 1'000'000;
    int reached = 0;
    std::vector<SaveTime> shown;
};

class OfflineTransportTest : public ::testing::Test
{
protected:
    bool online = true;
    int status = 200;
    // The handler reads online and status at each send, so a test can save an answer first and go
    // offline afterwards.
    std::shared_ptr<velto::state::testing::FakeTransport> inner
        = std::make_shared<velto::state::testing::FakeTransport>([this](const ApiRequest &) {
              if (!online)
                  throw ApiException(0, std::nullopt, "unreachable");
              return velto::state::testing::jsonAnswer(R"({"n":1})", status);
          });
    std::shared_ptr<velto::state::testing::MemoryOfflineCache> store
        = std::make_shared<velto::state::testing::MemoryOfflineCache>();
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    // Declared after inner, store and host because members are initialised in order and this one
    // is built from them.
    OfflineTransport transport{inner, store, host};

    // The same user id as in currentScope, under which the reads below are saved.
    void SetUp() override { store->claim("u1"); }

    velto::api::ApiResponse get(const char *path = "/orders")
    {
        return velto::state::testing::runTask(transport.send(ApiRequest{"GET", path}));
    }
};

ApiRequest attendance(const char *from, const char *to)
{
    return ApiRequest{"GET", "/staff/attendance", {{"from", {from}}, {"to", {to}}}};
}

TEST_F(OfflineTransportTest, ExactRepeatsGoToTheServiceAndNarrowerRangesAreCutUntilAWrite)
{
    inner->handler = [](const ApiRequest &) {
        return velto::state::testing::jsonAnswer(
            R"([{"business_date":"2024-05-01"},{"business_date":"2024-05-02"}])");
    };
    // The store never answers an exact repeat: both go to the service.
    (void)get();
    (void)get();
    EXPECT_EQ(inner->count("GET", "/orders"), 2);
    (void)velto::state::testing::runTask(transport.send(attendance("2024-05-01", "2024-05-07")));
    // This day lies inside the range just fetched, so the answer is cut from it: the row of
    // 2024-05-02 stays and that of 2024-05-01 is dropped, with no second request.
    const auto day
        = velto::state::testing::runTask(transport.send(attendance("2024-05-02", "2024-05-02")));
    EXPECT_EQ(day.body, R"([{"business_date":"2024-05-02"}])");
    EXPECT_EQ(inner->count("GET", "/staff/attendance"), 1);
    // A key is cut at most once per window: the same day again goes to the service.
    (void)velto::state::testing::runTask(transport.send(attendance("2024-05-02", "2024-05-02")));
    EXPECT_EQ(inner->count("GET", "/staff/attendance"), 2);
    // After a write the recent answers are gone, so another narrower range goes out.
    (void)velto::state::testing::runTask(transport.send(ApiRequest{"POST", "/orders"}));
    (void)velto::state::testing::runTask(transport.send(attendance("2024-05-03", "2024-05-03")));
    // 2024-05-03 is also inside the first range and was not cut before, so the third request shows
    // that the POST dropped the recent answers.
    EXPECT_EQ(inner->count("GET", "/staff/attendance"), 3);
}

TEST_F(OfflineTransportTest, RefusedAnswersAreNotSaved)
{
    status = 404;
    try {
        (void)get();
        ADD_FAILURE() << "a refusal came back as an answer";
    } catch (const ApiException &refused) {
        EXPECT_EQ(refused.status(), 404);
    }
    EXPECT_TRUE(store->answers.empty());
    // A refusal still proves the service is there, so the host is told although nothing was saved.
    EXPECT_EQ(host->reached, 1);
}

TEST_F(OfflineTransportTest, OfflineReadsShowTheOldestSavedTime)
{
    (void)get("/a");
    // An hour later by the host's clock: "/a" was saved at 1'000'000 and "/b" is saved at
    // 4'600'000.
    host->now += 3'600'000;
    (void)get("/b");
    // A recent answer would be returned before the request is tried, with nothing told to the
    // host; dropping them makes the reads below fall back on saved answers.
    store->forgetRecent();
    online = false;
    const auto answer = get("/a");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"n":1})");
    (void)get("/b");
    // The host hears of each saved answer separately, in the order read; picking the oldest is
    // left to OfflineNotifier.
    ASSERT_EQ(host->shown.size(), 2u);
    EXPECT_EQ(host->shown[0].time_since_epoch().count(), 1'000'000);
    // Nothing was saved for this path, so the read's own failure comes through.
    EXPECT_THROW((void)get("/never"), ApiException);
}

TEST_F(OfflineTransportTest, OfflineWritesFailWithTheCantSaveWords)
{
    online = false;
    try {
        (void)velto::state::testing::runTask(transport.send(ApiRequest{"PATCH", "/orders/1"}));
        FAIL();
    } catch (const ApiException &error) {
        EXPECT_EQ(error.status(), 0);
        // The inner failure carries no code, so the transport fills in its default one.
        EXPECT_EQ(error.code(), QString("offline"));
        EXPECT_EQ(error.message(), "Can't save while offline");
    }
    // The recent answers are dropped before the write is sent, so a write that fails drops them
    // too.
    EXPECT_EQ(store->forgets, 1);
}

// The answer a read was given from the saved store says when it was saved, so the page that
// draws it says so whatever the banner shows; an answer of the service says nothing.
TEST_F(OfflineTransportTest, ASavedAnswerGivenInsteadSaysWhenItWasSaved)
{
    const auto fresh = get("/a");
    EXPECT_FALSE(fresh.headers.contains(QString::fromLatin1(kSavedAtHeader)));
    store->forgetRecent();
    online = false;
    const auto saved = get("/a");
    // The host's clock never moved, so the header is its starting value written out in decimal
    // milliseconds.
    EXPECT_EQ(saved.headers.value(QString::fromLatin1(kSavedAtHeader)), QStringLiteral("1000000"));
}

// A certificate fault fails the read without a saved answer and without claiming the service
// was reached; a write whose answer was lost keeps its own words, not "can't save offline".
TEST_F(OfflineTransportTest, CertificateFaultsAndLostAnswersAreNotOffline)
{
    (void)get("/a");
    store->forgetRecent();
    // The first read already counted once, so the check below compares with this figure and not
    // with zero.
    const int reached = host->reached;
    inner->handler = [](const ApiRequest &) -> velto::api::ApiResponse {
        throw ApiException(0, QStringLiteral("certificate_untrusted"), "untrusted",
                           boost::json::object{{"vars", boost::json::object{{"host", "pos.x"}}}});
    };
    // "/a" has a saved answer, yet the read must throw: a certificate fault is kept visible and
    // not covered by old data.
    EXPECT_THROW((void)get("/a"), ApiException);
    EXPECT_TRUE(host->shown.empty());
    EXPECT_EQ(host->reached, reached);
    // To isOfflineError this code is offline like other status 0 failures, so a write needs its
    // own check to keep these words.
    inner->handler = [](const ApiRequest &) -> velto::api::ApiResponse {
        throw ApiException(0, QStringLiteral("outcome_unknown"), "no answer came");
    };
    try {
        (void)velto::state::testing::runTask(transport.send(ApiRequest{"POST", "/tills/t1/cash"}));
        FAIL();
    } catch (const ApiException &error) {
        EXPECT_EQ(error.code(), QStringLiteral("outcome_unknown"));
        EXPECT_EQ(error.message(), "no answer came");
    }
}

TEST_F(OfflineTransportTest, WithoutSessionTheStoreIsBypassed)
{
    // Without a scope the answer can belong to no user, so reads are neither looked up nor saved.
    host->currentScope.reset();
    (void)get();
    (void)get();
    EXPECT_EQ(inner->count("GET", "/orders"), 2);
    EXPECT_TRUE(store->answers.empty());
}

TEST_F(OfflineTransportTest, RefusalWithServiceBodyCountsAsReached)
{
    inner->handler = [](const ApiRequest &) -> velto::api::ApiResponse {
        throw ApiException(403, std::nullopt, "no", boost::json::object{{"error", "forbidden"}});
    };
    EXPECT_THROW((void)get(), ApiException);
    // The string "error" marks the 403 as the service's own, so it counts as reached and no saved
    // answer is looked for.
    EXPECT_EQ(host->reached, 1);
    EXPECT_TRUE(host->shown.empty());
}

} // namespace
