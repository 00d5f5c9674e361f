// A card drawn from a saved answer because its own read failed says so, whatever the banner
// shows: each read knows whether its value is a saved answer and from when, until the service
// answers it again or the read goes.
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/offline/saved_reads.h"
#include "state/query/service_read.h"
#include "state/testing/fake_transport.h"
#include "state/testing/run_task.h"

#include "api/exception.h"
#include "platform/provider_async.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiRequest;
using velto::api::ApiResponse;
namespace platform = velto::platform;
namespace fake = velto::state::testing;

namespace {

QCoro::Task<QString> loadNamed(platform::Ref ref, QString path)
{
    const auto api = serviceRead(ref, path);
    ApiRequest request{"GET", path};
    const auto answer = co_await api->transport()->send(std::move(request));
    co_return QString::fromUtf8(answer.body);
}

const platform::Family<platform::FutureProvider<QString>, QString> namedProvider{
    "namedProvider", loadNamed, platform::kAutoDispose};

// A read whose question goes as a POST body, as a price check's does.
QCoro::Task<QString> loadPosted(platform::Ref ref, QString path)
{
    const auto api = serviceRead(ref, path);
    ApiRequest request{"POST", path};
    const auto answer = co_await api->transport()->send(std::move(request));
    co_return QString::fromUtf8(answer.body);
}

const platform::Family<platform::FutureProvider<QString>, QString> postedProvider{
    "postedProvider", loadPosted, platform::kAutoDispose};

// An answer the offline cache served, saved at 5 s past the epoch.
ApiResponse savedAnswer()
{
    auto answer = fake::jsonAnswer("{}");
    answer.headers.insert(QString::fromLatin1(kSavedAtHeader), QStringLiteral("5000"));
    return answer;
}

TEST(SavedReadsTest, AReadKnowsItsValueIsASavedAnswerUntilAnsweredAgainOrGone)
{
    std::optional<qint64> savedAt = 5'000;
    auto network = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) {
        auto answer = fake::jsonAnswer("{}");
        if (savedAt)
            answer.headers.insert(QString::fromLatin1(kSavedAtHeader), QString::number(*savedAt));
        return answer;
    });
    platform::ProviderContainer container({transportProvider.overrideWithValue(network)});
    auto trend = container.listen(namedProvider(QStringLiteral("/reports/trend")),
                                  [](const auto *, const auto &) {});
    (void)fake::runTask(
        platform::readFuture(container, namedProvider(QStringLiteral("/reports/trend"))));
    savedAt.reset();
    auto tills = container.listen(namedProvider(QStringLiteral("/tills")),
                                  [](const auto *, const auto &) {});
    (void)fake::runTask(platform::readFuture(container, namedProvider(QStringLiteral("/tills"))));
    const SavedReads reads = container.read(savedReadsProvider);
    EXPECT_EQ(readMarkOf(reads, namedProvider(QStringLiteral("/reports/trend"))),
              std::optional(ReadMark{SaveTime(std::chrono::milliseconds(5'000))}));
    EXPECT_EQ(readMarkOf(reads, namedProvider(QStringLiteral("/tills"))), std::nullopt);
    EXPECT_EQ(reads.oldest(), std::optional(SaveTime(std::chrono::milliseconds(5'000))));

    // Answered by the service again: the mark goes.
    container.invalidate(namedProvider(QStringLiteral("/reports/trend")));
    (void)fake::runTask(
        platform::readFuture(container, namedProvider(QStringLiteral("/reports/trend"))));
    EXPECT_TRUE(container.read(savedReadsProvider).empty());

    // Drawn from saved data again, then the page goes: the read is kept for later, and the banner
    // has nothing left on screen to claim.
    savedAt = 7'000;
    container.invalidate(namedProvider(QStringLiteral("/reports/trend")));
    (void)fake::runTask(
        platform::readFuture(container, namedProvider(QStringLiteral("/reports/trend"))));
    EXPECT_FALSE(container.read(savedReadsProvider).empty());
    EXPECT_EQ(container.read(savedReadsProvider).oldestShown(),
              std::optional(SaveTime(std::chrono::milliseconds(7'000))));
    trend.close();
    for (int round = 0; round < 5; ++round)
        fake::settleOnce();
    EXPECT_EQ(container.read(savedReadsProvider).oldestShown(), std::nullopt);
}

TEST(SavedReadsTest, AFailedRefetchKeepsTheMarkOfTheSavedAnswerStillShown)
{
    bool fails = false;
    auto network = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) {
        if (fails)
            throw velto::api::ApiException(0, std::nullopt, QStringLiteral("offline"));
        return savedAnswer();
    });
    platform::ProviderContainer container({transportProvider.overrideWithValue(network)});
    const auto trend = namedProvider(QStringLiteral("/reports/trend"));
    auto shown = container.listen(trend, [](const auto *, const auto &) {});
    (void)fake::runTask(platform::readFuture(container, trend));
    ASSERT_EQ(readMarkOf(container.read(savedReadsProvider), trend),
              std::optional(ReadMark{SaveTime(std::chrono::milliseconds(5'000))}));

    // The refetch fails: the page still shows the saved answer, and says so.
    fails = true;
    container.invalidate(trend);
    EXPECT_ANY_THROW((void)fake::runTask(platform::readFuture(container, trend)));
    for (int round = 0; round < 5; ++round)
        fake::settleOnce();
    EXPECT_EQ(readMarkOf(container.read(savedReadsProvider), trend),
              std::optional(ReadMark{SaveTime(std::chrono::milliseconds(5'000))}));
    EXPECT_EQ(container.read(savedReadsProvider).oldestShown(),
              std::optional(SaveTime(std::chrono::milliseconds(5'000))));
}

// Answered by the service and then read again in vain, the value on screen is the earlier
// answer: it is marked as held, with that answer's time (not the failure's), without the banner
// claiming saved data; a first read that fails has nothing shown to mark, and the next answer
// takes the mark away.
TEST(SavedReadsTest, AnAnswerHeldPastAFailedReadIsMarkedWithItsTime)
{
    bool fails = true;
    auto network = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) {
        if (fails)
            throw velto::api::ApiException(500, std::nullopt, QStringLiteral("broken"));
        return fake::jsonAnswer("{}");
    });
    auto clock = std::make_shared<platform::FakeClock>(
        platform::Clock::TimePoint(std::chrono::milliseconds(60'000)));
    platform::ProviderContainer container({transportProvider.overrideWithValue(network),
                                           platform::clockProvider.overrideWithValue(clock)});
    const auto trend = namedProvider(QStringLiteral("/reports/trend"));
    auto shown = container.listen(trend, [](const auto *, const auto &) {});
    const auto read = [&] {
        try {
            (void)fake::runTask(platform::readFuture(container, trend));
        } catch (const velto::api::ApiException &) {
        }
        for (int round = 0; round < 5; ++round)
            fake::settleOnce();
    };
    read();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());

    fails = false;
    container.invalidate(trend);
    read();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());

    fails = true;
    clock->advance(std::chrono::minutes(5));
    for (int again = 0; again < 2; ++again) {
        container.invalidate(trend);
        read();
        EXPECT_EQ(readMarkOf(container.read(savedReadsProvider), trend),
                  std::optional(ReadMark{SaveTime(std::chrono::milliseconds(60'000)), true}));
    }
    EXPECT_EQ(container.read(savedReadsProvider).oldestShown(), std::nullopt);
    EXPECT_EQ(container.read(savedReadsProvider).oldest(), std::nullopt);

    fails = false;
    container.invalidate(trend);
    read();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());
}

// A read asked with a POST showed its earlier answer unmarked once asked again in vain: it is
// marked as held as a GET's is, and its next answer takes the mark away.
TEST(SavedReadsTest, AReadAskedByPostIsMarkedAsHeldAsAGetIs)
{
    bool fails = false;
    auto network = std::make_shared<fake::FakeTransport>([&](const ApiRequest &) {
        if (fails)
            throw velto::api::ApiException(500, std::nullopt, QStringLiteral("broken"));
        return fake::jsonAnswer("{}");
    });
    platform::ProviderContainer container({transportProvider.overrideWithValue(network)});
    const auto check = postedProvider(QStringLiteral("/combos/economics"));
    auto shown = container.listen(check, [](const auto *, const auto &) {});
    const auto read = [&] {
        try {
            (void)fake::runTask(platform::readFuture(container, check));
        } catch (const velto::api::ApiException &) {
        }
        for (int round = 0; round < 5; ++round)
            fake::settleOnce();
    };
    read();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());
    fails = true;
    container.invalidate(check);
    read();
    const std::optional<ReadMark> mark = readMarkOf(container.read(savedReadsProvider), check);
    ASSERT_TRUE(mark.has_value());
    EXPECT_TRUE(mark->held);
    fails = false;
    container.invalidate(check);
    read();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());
}

TEST(SavedReadsTest, AReadThatGoesTakesItsMarkWithIt)
{
    auto network
        = std::make_shared<fake::FakeTransport>([](const ApiRequest &) { return savedAnswer(); });
    platform::ProviderContainer container({transportProvider.overrideWithValue(network)});
    const auto trend = namedProvider(QStringLiteral("/reports/trend"));
    auto shown = container.listen(trend, [](const auto *, const auto &) {});
    (void)fake::runTask(platform::readFuture(container, trend));
    // Read again first: the mark follows the latest computation, not the first.
    container.invalidate(trend);
    (void)fake::runTask(platform::readFuture(container, trend));
    for (int round = 0; round < 5; ++round)
        fake::settleOnce();
    ASSERT_FALSE(container.read(savedReadsProvider).empty());

    // Nobody watches it and the cache lets it go (as at sign-out): the read is disposed.
    shown.close();
    container.read(queryCacheProvider)->clear();
    for (int round = 0; round < 5; ++round)
        fake::settleOnce();
    EXPECT_TRUE(container.read(savedReadsProvider).empty());
}

} // namespace
