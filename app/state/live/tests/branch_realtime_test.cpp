/*
 * Drives a branch's live connection with no network and no real waiting: a scripted gateway
 * refuses or hands out prepared streams, and a fake clock decides when a retry is due. Two tests
 * build the connection directly and check its back-off and its holders; the last reaches it
 * through a provider container, where session, branch list and scope decide which connection
 * exists. The connection runs as a coroutine, so clock steps are followed by a settling loop
 * before their effects are asserted.
 */
#include "state/live/branch_realtime.h"

#include "state/data/core_providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"
#include "platform/future.h"
#include "platform/provider_async.h"

#include <gtest/gtest.h>

#include <deque>

using namespace velto::state;
using namespace std::chrono;
namespace platform = velto::platform;

namespace {

// A stream fed by the test: frames queued, then an end or a failure.
class ScriptedStream : public RealtimeFrameStream
{
public:
    QCoro::Task<std::optional<RealtimeFrame>> next() override
    {
        // Suspends before looking at the queue, so the reader has to cope with an answer that does
        // not come within its own call.
        co_await platform::yieldOnce();
        // Queued frames go out before the failure flag is looked at: with two frames and fail set,
        // the reader gets both and then the exception.
        if (!frames.empty()) {
            auto frame = frames.front();
            frames.pop_front();
            co_return frame;
        }
        if (fail)
            throw velto::api::ApiException(0, std::nullopt, "connection broke");
        // An empty optional is the normal end of a stream, as opposed to the exception of a broken
        // one.
        co_return std::nullopt;
    }
    // Only records the call; frames still queued stay readable.
    void cancel() override { cancelled = true; }
    std::deque<RealtimeFrame> frames;
    bool fail = false;
    bool cancelled = false;
};

// Plays the service: it logs the arguments of each connection attempt, then either refuses or
// returns a stream loaded with the frames prepared beforehand.
class ScriptedGateway : public RealtimeGateway
{
public:
    QCoro::Task<std::unique_ptr<RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString topics) override
    {
        co_await platform::yieldOnce();
        // Logged before the refusal, so failed attempts count too; the back-off test relies on
        // that.
        calls.push_back({branchId, lastEventId, topics});
        if (refuse)
            throw velto::api::ApiException(0, std::nullopt, "cannot open");
        auto stream = std::make_unique<ScriptedStream>();
        // The frames belong to this one stream. The clear leaves the queue definitely empty after
        // the move, so the next connection ends at once unless the test prepares new frames.
        stream->frames = std::move(nextFrames);
        nextFrames.clear();
        co_return stream;
    }
    struct Call
    {
        QString branchId;
        std::optional<QString> lastEventId;
        QString topics;
    };
    std::vector<Call> calls;
    std::deque<RealtimeFrame> nextFrames;
    bool refuse = false;
};

// One connection passes several suspension points: with two frames there are four, one in connect,
// one for each frame and one for the end. The rounds leave room for these, and a much longer
// script may need more.
void settleLive()
{
    for (int round = 0; round < 20; ++round)
        velto::state::testing::settleOnce();
}

TEST(BranchRealtimeTest, BackoffGrowsAndResetsAfterAnOpenConnection)
{
    EXPECT_EQ(BranchRealtime::backoff(0), seconds(1));
    EXPECT_EQ(BranchRealtime::backoff(3), seconds(10));
    // An attempt number past the end of the table stays at the longest delay.
    EXPECT_EQ(BranchRealtime::backoff(9), seconds(30));

    auto gateway = std::make_shared<ScriptedGateway>();
    auto bus = std::make_shared<RealtimeBus>();
    auto clock = std::make_shared<platform::FakeClock>();
    gateway->refuse = true;
    auto live = std::make_shared<BranchRealtime>(gateway, "b1", bus, clock);
    live->start();
    settleLive();
    ASSERT_EQ(gateway->calls.size(), 1u);
    EXPECT_EQ(gateway->calls[0].topics, kLiveTopics);
    for (int wait : {1, 2, 5, 10}) {
        // Stops one millisecond short. A retry that fired too early would already be counted in
        // before, and the last millisecond would then add nothing, so the check catches early
        // timers as well as late ones.
        clock->advance(seconds(wait) - milliseconds(1));
        settleLive();
        const auto before = gateway->calls.size();
        clock->advance(milliseconds(1));
        settleLive();
        EXPECT_EQ(gateway->calls.size(), before + 1) << wait;
    }
    // The first connection and four retries were refused, which makes five; the delay now pending
    // is the fifth, 30 seconds.
    EXPECT_EQ(live->attempt(), 5);
    gateway->refuse = false;
    // The second frame has no id and must leave the last event id at 7.
    gateway->nextFrames
        = {{"till.closed", "{}", QString("7")}, {"floor.moved", "{}", std::nullopt}};
    std::vector<QString> announced;
    // Subscribed before the clock step that opens the stream, so the prefixes of both frames are
    // collected in order.
    auto subscription = bus->listenInvalidations([&](const RealtimeBus::Prefixes &p) {
        announced.insert(announced.end(), p.begin(), p.end());
    });
    clock->advance(seconds(30));
    settleLive();
    EXPECT_EQ(live->lastEventId(), QString("7"));
    EXPECT_EQ(announced, (std::vector<QString>{"/tills", "/reports", "/floor"}));
    // The stream ended normally: the next try comes after 1 second, resuming from event 7.
    clock->advance(seconds(1));
    settleLive();
    // Earlier calls carried no id, so finding 7 in the last one also proves that a new call was
    // made after 1 second instead of 30: the open connection had reset the back-off.
    EXPECT_EQ(gateway->calls.back().lastEventId, QString("7"));
    live->stop();
}

TEST(BranchRealtimeTest, StopCancelsThePendingTimerAndHoldRestarts)
{
    auto gateway = std::make_shared<ScriptedGateway>();
    auto clock = std::make_shared<platform::FakeClock>();
    gateway->refuse = true;
    auto live
        = std::make_shared<BranchRealtime>(gateway, "b1", std::make_shared<RealtimeBus>(), clock);
    live->hold();
    // Releasing the only holder stops the connection, here before the work begun by hold has been
    // given time to settle.
    live->release();
    EXPECT_TRUE(live->stopped());
    live->hold();
    settleLive();
    // One call for two holds: the first was released before settling, and its run must not connect
    // later beside the second one.
    EXPECT_EQ(gateway->calls.size(), 1u);
    live->release();
    // The refusal left a retry waiting. Five minutes is longer than any back-off step, so a timer
    // that survived the release would show up as a second call.
    clock->advance(minutes(5));
    settleLive();
    EXPECT_EQ(gateway->calls.size(), 1u);
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

// The connection watched the whole scope, so picking another period dropped it and the next
// connection started without the last event id.
TEST(BranchRealtimeProviderTest, APeriodChangeKeepsTheConnectionAndItResumesFromTheLastEvent)
{
    auto gateway = std::make_shared<ScriptedGateway>();
    auto clock = std::make_shared<platform::FakeClock>();
    auto sessions = std::make_shared<velto::state::testing::FakeSessionGateway>();
    sessions->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    velto::api::Branch maadi;
    maadi.id = "b1";
    maadi.isActive = true;
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(sessions),
        preferencesProvider.overrideWithValue(
            std::make_shared<velto::state::testing::MemoryPreferences>()),
        realtimeGatewayProvider.overrideWithValue(std::shared_ptr<RealtimeGateway>(gateway)),
        platform::clockProvider.overrideWithValue(clock),
        branchesProvider.overrideWithValue(
            std::make_shared<const QList<velto::api::Branch>>(QList<velto::api::Branch>{maadi})),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    auto branches = container.listen(branchesProvider, [](const auto *, const auto &) {});
    (void)velto::state::testing::runTask(platform::readFuture(container, branchesProvider));
    auto live = container.listen(branchRealtimeProvider, [](const auto *, const auto &) {});
    // Must be prepared before the branch is picked, because that choice opens the first connection
    // and takes the frames.
    gateway->nextFrames = {{"till.closed", "{}", QString("7")}};
    velto::state::testing::runTask(container.notifier(scopeProvider).setBranch(QString("b1")));
    settleLive();
    const auto connection = container.read(branchRealtimeProvider);
    ASSERT_TRUE(connection);
    ASSERT_EQ(gateway->calls.size(), 1u);
    EXPECT_EQ(connection->lastEventId(), QString("7"));

    velto::state::testing::runTask(
        container.notifier(scopeProvider).setPreset(ScopePreset::Last7Days));
    settleLive();
    // Compares pointers: a new object for the same branch would have lost the event id.
    EXPECT_EQ(container.read(branchRealtimeProvider), connection);
    // The clock has not moved since the stream ended, so the retry is still waiting.
    EXPECT_EQ(gateway->calls.size(), 1u);
    // The stream had ended: the reconnection a second later resumes from event 7.
    clock->advance(seconds(1));
    settleLive();
    ASSERT_EQ(gateway->calls.size(), 2u);
    EXPECT_EQ(gateway->calls[1].branchId, "b1");
    EXPECT_EQ(gateway->calls[1].lastEventId, QString("7"));
}

} // namespace
