/*
 * Tests the reconnect behaviour of BranchRealtime with no network and no real waiting.
 * ScriptedGateway records each connection attempt and either refuses it or hands out a
 * ScriptedStream with the queued frames. Time moves only when a test advances the FakeClock;
 * settleLive() then runs the work that has become ready. The two steps belong together: without
 * settling, a timer that is due would not yet show up in the recorded calls.
 */
#include "dashboard_core/live/live_branch_realtime.h"

#include "dashboard_core/testing/testing_run_task.h"

#include "dashboard_api/api_exception.h"
#include "platform/platform_future.h"

#include <gtest/gtest.h>

#include <deque>

using namespace velto::core;
using namespace std::chrono;
namespace platform = velto::platform;

namespace {

// A stream fed by the test: frames queued, then an end or a failure.
class ScriptedStream : public RealtimeFrameStream
{
public:
    QCoro::Task<std::optional<RealtimeFrame>> next() override
    {
        // Suspends once, so that the caller meets a result that is not ready immediately, as with
        // a real connection.
        co_await platform::yieldOnce();
        if (!frames.empty()) {
            auto frame = frames.front();
            frames.pop_front();
            co_return frame;
        }
        // Reached only when the queue is empty, so queued frames are delivered before the failure
        // or the end.
        if (fail)
            throw velto::api::ApiException(0, std::nullopt, "connection broke");
        co_return std::nullopt;
    }
    void cancel() override { cancelled = true; }
    std::deque<RealtimeFrame> frames;
    bool fail = false;
    bool cancelled = false;
};

class ScriptedGateway : public RealtimeGateway
{
public:
    QCoro::Task<std::unique_ptr<RealtimeFrameStream>> connect(QString branchId, std::optional<QString> lastEventId,
                                                              QString topics) override
    {
        co_await platform::yieldOnce();
        // Recorded before the refusal, so calls counts failed attempts as well.
        calls.push_back({branchId, lastEventId, topics});
        if (refuse)
            throw velto::api::ApiException(0, std::nullopt, "cannot open");
        auto stream = std::make_unique<ScriptedStream>();
        // The frames belong to this one connection. A moved-from deque has no guaranteed content,
        // hence the clear(); a later connection then gets a stream that ends at once.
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

void settleLive()
{
    for (int round = 0; round < 20; ++round)
        fakes::settleOnce();
}

TEST(BranchRealtimeTest, BackoffGrowsAndResetsAfterAnOpenConnection)
{
    // The delay grows with the attempt and stays at 30 seconds for high numbers.
    EXPECT_EQ(BranchRealtime::backoff(0), seconds(1));
    EXPECT_EQ(BranchRealtime::backoff(3), seconds(10));
    EXPECT_EQ(BranchRealtime::backoff(9), seconds(30));

    auto gateway = std::make_shared<ScriptedGateway>();
    auto bus = std::make_shared<RealtimeBus>();
    auto clock = std::make_shared<platform::FakeClock>();
    gateway->refuse = true;
    auto live = std::make_shared<BranchRealtime>(gateway, "b1", bus, clock);
    live->start();
    settleLive();
    // The first attempt comes without any delay.
    ASSERT_EQ(gateway->calls.size(), 1u);
    EXPECT_EQ(gateway->calls[0].topics, kLiveTopics);
    // Each wait is approached to within 1 ms and then completed, which pins the retry to its exact
    // moment. The count is taken after the first step, so a retry that came too early would
    // already be in it and the +1 would fail.
    for (int wait : {1, 2, 5, 10}) {
        clock->advance(seconds(wait) - milliseconds(1));
        settleLive();
        const auto before = gateway->calls.size();
        clock->advance(milliseconds(1));
        settleLive();
        EXPECT_EQ(gateway->calls.size(), before + 1) << wait;
    }
    // The first attempt and four retries have all been refused.
    EXPECT_EQ(live->attempt(), 5);
    gateway->refuse = false;
    // The second frame has no id, so the remembered one must stay "7".
    gateway->nextFrames = {{"till.closed", "{}", QString("7")}, {"floor.moved", "{}", std::nullopt}};
    std::vector<QString> announced;
    auto subscription = bus->listenInvalidations([&](const RealtimeBus::Prefixes &p) { announced.insert(announced.end(), p.begin(), p.end()); });
    clock->advance(seconds(30));
    settleLive();
    EXPECT_EQ(live->lastEventId(), QString("7"));
    EXPECT_EQ(announced, (std::vector<QString>{"/tills", "/reports", "/floor"}));
    // The stream ended normally: the next try comes after 1 second, resuming from event 7.
    clock->advance(seconds(1));
    settleLive();
    EXPECT_EQ(gateway->calls.back().lastEventId, QString("7"));
    live->stop();
}

TEST(BranchRealtimeTest, StopCancelsThePendingTimerAndHoldRestarts)
{
    auto gateway = std::make_shared<ScriptedGateway>();
    auto clock = std::make_shared<platform::FakeClock>();
    gateway->refuse = true;
    auto live = std::make_shared<BranchRealtime>(gateway, "b1", std::make_shared<RealtimeBus>(), clock);
    // Held and released before any work could run.
    live->hold();
    live->release();
    EXPECT_TRUE(live->stopped());
    live->hold();
    settleLive();
    // One call in all, so the first hold left no attempt behind.
    EXPECT_EQ(gateway->calls.size(), 1u);
    live->release();
    // Far beyond the longest delay of 30 seconds, so a retry still pending would have fired.
    clock->advance(minutes(5));
    settleLive();
    EXPECT_EQ(gateway->calls.size(), 1u);
    // Shows that the timer was really removed, not just ignored when due.
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

} // namespace
