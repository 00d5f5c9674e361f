// What the service asks of the reads and writes the app sends: a Retry-After kept (no request of
// that read before the named time), a write whose outcome cannot be known read back at once and
// a few seconds later, and a 401 under a write remembered for the sign-in page.
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/query/retry_after.h"
#include "state/query/transport_chain.h"
#include "state/query/unknown_outcome.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"
#include "state/testing/stale_log.h"

#include "api/exception.h"
#include "api/held_write.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;
namespace fake = velto::state::testing;
using namespace std::chrono_literals;

namespace {

ApiException busy(std::chrono::seconds wait)
{
    return ApiException(429, std::nullopt, QStringLiteral("Too many requests")).withRetry(wait);
}

ApiException thrownBy(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ApiException &e) {
        return e;
    }
    ADD_FAILURE() << "nothing was thrown";
    return ApiException(0, std::nullopt, {});
}

// A 429 whose Retry-After said 30 s was asked again after 2, 4 and 8 s. Now nothing of that read
// goes before the named time, whoever asks; the failure names when the app asks again.
TEST(RetryAfterTest, NoRequestOfTheReadGoesBeforeTheNamedTime)
{
    auto clock = std::make_shared<platform::FakeClock>();
    bool refuse = true;
    auto inner = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) {
        if (refuse)
            throw busy(30s);
        return fake::jsonAnswer("[]");
    });
    RetryAfterTransport transport(inner, [clock] { return clock->now(); });
    const ApiRequest series{"GET", "/reports/branches/b1/sales/timeseries", {{"from", {"a"}}}};
    const auto start = clock->now();
    const ApiException first = thrownBy([&] { (void)fake::runTask(transport.send(series)); });
    ASSERT_TRUE(first.retryAt());
    EXPECT_EQ(*first.retryAt(), start + 30s);
    // Asked again before the time: refused here, nothing sent, the wait left named.
    clock->advance(8s);
    refuse = false;
    const ApiException held = thrownBy([&] { (void)fake::runTask(transport.send(series)); });
    EXPECT_EQ(held.status(), 429);
    EXPECT_EQ(held.retryAfter(), std::optional<std::chrono::seconds>(22s));
    EXPECT_EQ(held.retryAt(), first.retryAt());
    EXPECT_EQ(inner->requests.size(), 1u);
    // Another read, and the same path for another period, go.
    (void)fake::runTask(transport.send(ApiRequest{"GET", "/orders"}));
    (void)fake::runTask(transport.send(
        ApiRequest{"GET", "/reports/branches/b1/sales/timeseries", {{"from", {"b"}}}}));
    EXPECT_EQ(inner->requests.size(), 3u);
    // At the named time it goes again.
    clock->advance(22s);
    (void)fake::runTask(transport.send(series));
    EXPECT_EQ(inner->requests.size(), 4u);
}

// A write refused with a Retry-After (a 429 or a 503) was sent again at the second press. Now a
// second press before the named time sends nothing and says from when the service takes it; at
// that time it goes. Another write, and a read of the same path, are not held by it.
TEST(RetryAfterTest, ASecondPressOfAWriteBeforeTheNamedTimeSendsNothing)
{
    for (const int status : {429, 503}) {
        SCOPED_TRACE(status);
        auto clock = std::make_shared<platform::FakeClock>();
        bool refuse = true;
        auto inner = std::make_shared<fake::FakeTransport>([&](const ApiRequest &request) {
            if (refuse && request.method == QLatin1String("POST"))
                throw ApiException(status, std::nullopt, QStringLiteral("busy")).withRetry(30s);
            return fake::jsonAnswer("{}");
        });
        RetryAfterTransport transport(inner, [clock] { return clock->now(); });
        ApiRequest movement{"POST", "/tills/t1/cash-movements"};
        movement.body = boost::json::object{{"amount", 500}};
        // What the press failed with, whole: the hold is a kind of its own.
        const auto press = [&]() -> std::exception_ptr {
            try {
                (void)fake::runTask(transport.send(movement));
            } catch (...) {
                return std::current_exception();
            }
            ADD_FAILURE() << "the press went through";
            return {};
        };
        const auto start = clock->now();
        const std::exception_ptr firstFailure = press();
        ASSERT_TRUE(velto::api::apiExceptionOf(firstFailure));
        const ApiException &first = *velto::api::apiExceptionOf(firstFailure);
        EXPECT_EQ(first.status(), status);
        EXPECT_EQ(first.retryAt(), std::optional(start + 30s));
        EXPECT_NE(velto::api::heldWriteOf(first), nullptr);
        clock->advance(10s);
        refuse = false;
        const std::exception_ptr againFailure = press();
        ASSERT_TRUE(velto::api::apiExceptionOf(againFailure));
        const ApiException &again = *velto::api::apiExceptionOf(againFailure);
        EXPECT_EQ(inner->requests.size(), 1u);
        EXPECT_NE(velto::api::heldWriteOf(again), nullptr);
        EXPECT_EQ(again.retryAfter(), std::optional<std::chrono::seconds>(20s));
        EXPECT_EQ(again.retryAt(), first.retryAt());
        (void)fake::runTask(transport.send(ApiRequest{"GET", "/tills/t1/cash-movements"}));
        (void)fake::runTask(transport.send(ApiRequest{"POST", "/tills/t2/cash-movements"}));
        EXPECT_EQ(inner->requests.size(), 3u);
        clock->advance(20s);
        (void)fake::runTask(transport.send(movement));
        EXPECT_EQ(inner->requests.size(), 4u);
    }
}

TEST(RetryAfterTest, TheRetryRuleWaitsForTheNamedTimeAndTheFailureShowsMeanwhile)
{
    const auto failure = [](const ApiException &e) { return std::make_exception_ptr(e); };
    const struct
    {
        const char *name;
        int retries;
        std::optional<std::chrono::seconds> wait;
        std::optional<std::chrono::milliseconds> delay;
    } rows[] = {
        {"no Retry-After: the back-off", 0, std::nullopt, 2s},
        {"past the back-off: the named time", 0, 30s, 30s},
        {"within the back-off: the back-off", 2, 3s, 8s},
        {"after three retries: none", 3, 30s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiException refusal
            = row.wait ? busy(*row.wait) : ApiException(429, std::nullopt, "busy");
        EXPECT_EQ(webRetry(row.retries, failure(refusal)), row.delay);
        EXPECT_EQ(webRetryShownWhileWaiting(failure(refusal)), row.wait.has_value());
    }
    EXPECT_FALSE(webRetryShownWhileWaiting(failure(ApiException(500, std::nullopt, "x"))));
}

// A force close or a cash movement whose answer was lost: the service may have done it, so the
// lists it touches are read again at once and once more a few seconds later.
TEST(UnknownOutcomeTest, AWriteWithoutAnswerMarksWhatItTouchesAtOnceAndAgainLater)
{
    auto clock = std::make_shared<platform::FakeClock>();
    int status = 0;
    auto inner
        = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) -> velto::api::ApiResponse {
              if (status == 0)
                  throw ApiException(0, QStringLiteral("outcome_unknown"),
                                     QStringLiteral("no answer"));
              throw ApiException(status, std::nullopt, QStringLiteral("refused"));
          });
    platform::ProviderContainer container({platform::clockProvider.overrideWithValue(clock)});
    fake::StaleLog log(container);
    UnknownOutcomeTransport transport(inner, container.read(realtimeBusProvider),
                                      [clock] { return clock; });
    {
        const StaleMarker marker(container, {QStringLiteral("/tills"), QStringLiteral("/reports")});
        EXPECT_THROW(
            (void)fake::runTask(transport.send(ApiRequest{"POST", "/tills/t1/cash-movements"})),
            ApiException);
    }
    ASSERT_EQ(log.marks().size(), 1u);
    EXPECT_EQ(log.marksOf(QStringLiteral("/tills")), 1);
    EXPECT_EQ(log.marksOf(QStringLiteral("/reports")), 1);
    clock->advance(kUnknownOutcomeReadAgain);
    EXPECT_EQ(log.marksOf(QStringLiteral("/tills")), 2);
    EXPECT_EQ(log.marksOf(QStringLiteral("/reports")), 2);
    // Without a marker on its way, the written collection is read again all the same.
    EXPECT_THROW((void)fake::runTask(transport.send(ApiRequest{"PUT", "/menu-items/m1"})),
                 ApiException);
    EXPECT_EQ(log.marksOf(QStringLiteral("/menu-items")), 1);
    // A refusal and a read whose answer was lost are no unknown outcome of a write.
    const std::size_t before = log.marks().size();
    status = 422;
    EXPECT_THROW((void)fake::runTask(transport.send(ApiRequest{"POST", "/menu-items"})),
                 ApiException);
    status = 0;
    EXPECT_THROW((void)fake::runTask(transport.send(ApiRequest{"GET", "/tills"})), ApiException);
    clock->advance(kUnknownOutcomeReadAgain * 2);
    EXPECT_EQ(log.marks().size(), before + 1); // only the later marks of the PUT
}

TEST(UnknownOutcomeTest, TheWrittenCollectionIsThePathsFirstSegment)
{
    EXPECT_EQ(writtenCollection(QStringLiteral("/tills/t1/force-close")), QStringLiteral("/tills"));
    EXPECT_EQ(writtenCollection(QStringLiteral("/menu-items")), QStringLiteral("/menu-items"));
}

// A 401 during a write signed out and lost the entry without a word: the guard remembers that a
// write was refused so the sign-in page can say it was not recorded; a read's 401 does not.
TEST(SessionGuardWriteTest, A401UnderAWriteIsRememberedAsAWriteNotRecorded)
{
    int signOuts = 0;
    int lost = 0;
    auto inner
        = std::make_shared<fake::FakeTransport>([](const ApiRequest &) -> velto::api::ApiResponse {
              throw ApiException(401, std::nullopt, "expired");
          });
    SessionGuardTransport guard(
        inner, [&] { ++signOuts; }, [] { return true; }, {}, [&] { ++lost; });
    EXPECT_THROW((void)fake::runTask(guard.send(ApiRequest{"GET", "/orders"})), ApiException);
    EXPECT_EQ(lost, 0);
    EXPECT_THROW((void)fake::runTask(guard.send(ApiRequest{"POST", "/tills/t1/cash"})),
                 ApiException);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(signOuts, 2);
}

TEST(SessionGuardWriteTest, TheChainTellsTheSessionAndTheNextSignInForgetsIt)
{
    auto core
        = std::make_shared<fake::FakeTransport>([](const ApiRequest &) -> velto::api::ApiResponse {
              throw ApiException(401, std::nullopt, "expired");
          });
    auto gateway = std::make_shared<fake::FakeSessionGateway>();
    gateway->restored = fake::makeSession("u1", "teller", QString("o1"));
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(std::make_shared<fake::MemoryPreferences>()),
        transportProvider.overrideWith(
            [core](const platform::Ref &ref) { return dashTransport(ref, core); }),
    });
    (void)fake::runTask(platform::readFuture(container, sessionProvider));
    EXPECT_THROW((void)fake::runTask(
                     container.read(transportProvider)->send(ApiRequest{"POST", "/customers"})),
                 ApiException);
    for (int round = 0; round < 20; ++round)
        fake::settleOnce();
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_TRUE(container.notifier(sessionProvider).writeLost());
    gateway->nextSignIn = fake::makeSession("u1", "teller", QString("o1"));
    (void)fake::runTask(container.notifier(sessionProvider).signIn("a@b", "pw"));
    EXPECT_FALSE(container.notifier(sessionProvider).writeLost());
}

} // namespace
