#include "bridge/bridge_function_ids.h"
#include "bridge/wire/calls.h"
#include "bridge/wire/dispatch.h"
#include "bridge/wire/handles.h"
#include "bridge/wire/runtime.h"
#include "bridge/wire/testing/post_inbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

using namespace velto::bridge;
using velto::bridge::testing::post_inbox;
using velto::bridge::testing::post_to_inbox;

namespace {

struct Thing
{
    int value = 7;
};

TEST(HandleRegistry, IssuesIdsFromOneAndForgetsAtZeroHolders)
{
    HandleRegistry<Thing> reg;
    const uint64_t a = reg.add(std::make_shared<Thing>());
    const uint64_t b = reg.add(std::make_shared<Thing>());
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    reg.retain(a);
    EXPECT_EQ(reg.holders(a), 2);
    reg.release(a);
    reg.release(a);
    EXPECT_EQ(reg.find(a), nullptr);
    reg.release(a); // unknown ids are ignored
    reg.retain(999);
    EXPECT_EQ(reg.holders(999), 0);
}

TEST(HandleRegistry, BorrowKeepsTheObjectAliveAfterTheAppReleases)
{
    HandleRegistry<Thing> reg;
    const uint64_t id = reg.add(std::make_shared<Thing>());
    reg.retain(id); // the holder the app adds for the call
    {
        Borrowed<Thing> borrowed(reg, id);
        reg.release(id); // the app's own holder goes while the call runs
        EXPECT_EQ(borrowed.object().value, 7);
        EXPECT_NE(reg.find(id), nullptr);
    }
    EXPECT_EQ(reg.find(id), nullptr);
    EXPECT_THROW(Borrowed<Thing>(reg, id), MalformedRequest);
}

// How long a test waits for a posted message.
constexpr std::chrono::seconds kPostWait{20};

uint8_t *copy_request(const std::vector<uint8_t> &bytes)
{
    uint8_t *buf = buffer_new(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(buf, bytes.data(), bytes.size());
    return buf;
}

int g_panicking_runs = 0;

Prepared decode_panicking(WireReader &r)
{
    const bool panic = r.boolean();
    return [panic](WireWriter &w) {
        ++g_panicking_runs;
        if (panic)
            throw std::runtime_error("body failed");
        begin_success(w);
        w.boolean(true);
    };
}

const FunctionSpec kPanickingJob{900, "panicking", Mode::job, decode_panicking};

TEST(Dispatch, PanicInsideAJobIsPostedAndThePoolKeepsWorking)
{
    store_post_function(post_to_inbox, &post_inbox());
    dispatch_async_with(kPanickingJob, 41, copy_request({1}), 1, 1);
    auto env = post_inbox().next(41, kPostWait);
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env[0], 3);
    WireReader r(env.data() + 1, env.size() - 1);
    EXPECT_EQ(r.text(), "body failed");
    dispatch_async_with(kPanickingJob, 42, copy_request({0}), 1, 1);
    EXPECT_EQ(post_inbox().next(42, kPostWait), (std::vector<uint8_t>{0, 1}));
}

TEST(Dispatch, OneExtraByteAnswersPanicWithoutRunningTheBody)
{
    g_panicking_runs = 0;
    auto env = dispatch_sync_with({901, "panicking", Mode::sync, decode_panicking},
                                  copy_request({0, 0}), 2, 2);
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env[0], 3);
    EXPECT_EQ(g_panicking_runs, 0);
}

TEST(Dispatch, FirstCallCreatesTheExecutor)
{
    dispatch_sync(40, nullptr, 0, 0);
    EXPECT_TRUE(Executor::created());
}

TEST(Dispatch, ModesAreNotInterchangeable)
{
    store_post_function(post_to_inbox, &post_inbox());
    auto env = dispatch_sync(16, nullptr, 0, 0); // `new` is a job
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env[0], 3);
    dispatch_async(40, 43, nullptr, 0, 0); // `core_version` is synchronous
    EXPECT_EQ(post_inbox().next(43, kPostWait)[0], 3);
    EXPECT_EQ(dispatch_sync(9, nullptr, 0, 0)[0], 3); // not in the table
}

TEST(Dispatch, TableIdsAreUniqueAndFoundByIndex)
{
    for (const FunctionSpec &f : function_table()) {
        ASSERT_EQ(find_function(f.id), &f) << f.name;
        // Task functions decode into coroutines; sync and job functions into plain bodies.
        EXPECT_EQ(f.decode.task != nullptr, f.mode == Mode::task) << f.name;
        EXPECT_EQ(f.decode.sync != nullptr, f.mode != Mode::task) << f.name;
    }
    EXPECT_EQ(function_table().size(), velto::bridge_table::kFunctionCount);
    EXPECT_EQ(find_function(18), nullptr);
}

TEST(Runtime, BuffersResizeKeepingContentAndZeroingGrowth)
{
    uint8_t *b = buffer_new(8);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(i + 1);
    b = buffer_resize(b, 8, 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], i + 1);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(b[i], 0);
    b = buffer_resize(b, 16, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b[i], i + 1);
    buffer_free(b);
    EXPECT_EQ(buffer_new(0), nullptr);
}

// Puts the program's inbox back as the post target when a test that stored its own ends.
struct RestoreInbox
{
    ~RestoreInbox() { store_post_function(post_to_inbox, &post_inbox()); }
};

// Each host hands its own context with the post function; a replaced pair is never called
// again, so the host that stored it may free its context.
TEST(Runtime, MessagesReachTheContextStoredWithThePostFunction)
{
    velto::bridge::testing::PostInbox first;
    velto::bridge::testing::PostInbox second;
    RestoreInbox restore;
    store_post_function(post_to_inbox, &first);
    EXPECT_TRUE(post_message(61, {1}));
    store_post_function(post_to_inbox, &second);
    EXPECT_TRUE(post_message(61, {2}));
    EXPECT_EQ(second.next(61, kPostWait), std::vector<uint8_t>{2});
    std::lock_guard l(first.m);
    ASSERT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(first.messages.front().second, std::vector<uint8_t>{1});
}

TEST(Runtime, PostsWhileThePostFunctionIsReplacedReachExactlyOneHost)
{
    velto::bridge::testing::PostInbox first;
    velto::bridge::testing::PostInbox second;
    RestoreInbox restore;
    store_post_function(post_to_inbox, &first);
    constexpr int kPosts = 2000;
    std::thread poster([] {
        for (int i = 0; i < kPosts; ++i)
            post_message(62, {uint8_t(i & 0xff)});
    });
    store_post_function(post_to_inbox, &second);
    poster.join();
    // None is lost or delivered twice while the pair changes.
    std::lock_guard l1(first.m);
    std::lock_guard l2(second.m);
    EXPECT_EQ(first.messages.size() + second.messages.size(), std::size_t(kPosts));
}

// Runs last in this program: after the shutdown count returns to 0 nothing is posted.
TEST(RuntimeZShutdown, MessagesAreDroppedOnceEveryCallbackRan)
{
    store_post_function(post_to_inbox, &post_inbox());
    VeltoShutdownFn first = create_shutdown_callback();
    VeltoShutdownFn second = create_shutdown_callback();
    first();
    EXPECT_TRUE(post_message(77, {9}));
    EXPECT_EQ(post_inbox().next(77, kPostWait), std::vector<uint8_t>{9});
    second();
    EXPECT_TRUE(post_message(78, {9}));
    std::lock_guard l(post_inbox().m);
    for (const auto &m : post_inbox().messages)
        EXPECT_NE(m.first, 78);
}

} // namespace
