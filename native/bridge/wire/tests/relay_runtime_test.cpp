// Request and stream relays as tasks of the call runtime: open streams and a stalled request
// hold no worker thread, and cancelling a stream closes its connection.
#include "bridge/wire/calls.h"
#include "bridge/wire/runtime.h"
#include "bridge/wire/testing/post_inbox.h"
#include "core/ledger/store_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "base/testing/loopback_server.h"

using namespace velto::bridge;
using velto::bridge::testing::post_inbox;
using velto::bridge::testing::post_to_inbox;

namespace {

uint8_t *request_buffer(const std::vector<uint8_t> &bytes)
{
    uint8_t *buf = buffer_new(static_cast<int32_t>(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    return buf;
}

void write_get(WireWriter &w, uint64_t core, const std::string &path)
{
    w.u64(core);
    w.text("GET");
    w.text(path);
    w.count(0);
    w.count(0);
    w.none();
    w.count(0);
    w.count(0);
}

// A core over a private store, registered as the app's handle.
uint64_t register_core(const std::string &base_url)
{
    auto store = velto::core::ledger::open_store("");
    EXPECT_TRUE(store);
    auto core = std::make_shared<velto::core::Core>(
        *store, velto::core::CoreConfig{base_url, "prod", "", "en", "0.7.0"});
    return core_handles().add(std::make_shared<BridgeObject>(core));
}

class RelayOnTheRuntime : public ::testing::Test
{
protected:
    void SetUp() override { store_post_function(post_to_inbox, &post_inbox()); }

    // Each call gives back one holder of the handle, as the app's calls do.
    void call_async(Executor &executor, int32_t id, int64_t port, const std::vector<uint8_t> &args)
    {
        core_handles().retain(core_);
        const std::vector<uint8_t> copy = args;
        dispatch_async_on(executor, *find_function(id), port, request_buffer(copy),
                          static_cast<int32_t>(copy.size()), static_cast<int32_t>(copy.size()));
    }
    void start_stream(Executor &executor, int index, int64_t call_port, int64_t sink_port)
    {
        WireWriter w;
        write_get(w, core_, "/realtime/stream");
        w.text("stream-" + std::to_string(index));
        w.text(std::to_string(sink_port));
        call_async(executor, 3, call_port, w.take());
    }
    void cancel_stream(int index)
    {
        WireWriter w;
        w.u64(core_);
        w.text("stream-" + std::to_string(index));
        core_handles().retain(core_);
        const auto args = w.take();
        EXPECT_EQ(dispatch_sync(4, request_buffer(args), static_cast<int32_t>(args.size()),
                                static_cast<int32_t>(args.size())),
                  std::vector<uint8_t>{0});
    }
    // One GET through the relay; its reply.
    std::vector<uint8_t> get(Executor &executor, int64_t port)
    {
        WireWriter w;
        write_get(w, core_, "/ping");
        call_async(executor, 2, port, w.take());
        return post_inbox().next(port);
    }

    uint64_t core_ = 0;
};

// What the server's handlers wait on: the stalled request's release and the streams' end. Let go
// before the server stops, also when a test fails half-way, so that its pool can be joined.
struct Held
{
    velto::base::testing::Gate release;
    std::mutex m;
    std::condition_variable cv;
    bool ended = false; // guarded by m

    // Waits up to `d` for the end; true once ended.
    bool wait_end(std::chrono::milliseconds d)
    {
        std::unique_lock l(m);
        return cv.wait_for(l, d, [this] { return ended; });
    }
    void let_go()
    {
        release.open();
        {
            std::lock_guard l(m);
            ended = true;
        }
        cv.notify_all();
    }
};

struct LetGo
{
    Held &held;
    ~LetGo() { held.let_go(); }
};

TEST_F(RelayOnTheRuntime, OpenStreamsAndAStalledRequestDoNotHoldTheTwoWorkers)
{
    // Declared before the server, so its handlers never outlive it; let go before it stops.
    Held held;
    // The server itself must serve every open stream at once.
    velto::base::testing::LoopbackServer http(96);
    LetGo let_go{held};
    http.server().Get("/ping", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"ok":true})", "application/json");
    });
    http.server().Get("/stall", [&held](const httplib::Request &, httplib::Response &res) {
        held.release.wait();
        res.set_content("{}", "application/json");
    });
    const auto events = [&held](size_t offset, httplib::DataSink &sink) {
        if (offset == 0) {
            const std::string hello = "data: hello\n\n";
            return sink.write(hello.data(), hello.size());
        }
        // A comment now and then, so a connection the relay closed is noticed.
        if (held.wait_end(std::chrono::milliseconds(100)))
            return false;
        const std::string ping = ": ping\n\n";
        return sink.write(ping.data(), ping.size());
    };
    http.server().Get("/realtime/stream",
                      [events](const httplib::Request &, httplib::Response &res) {
                          res.set_chunked_content_provider("text/event-stream", events);
                      });
    core_ = register_core(http.url(""));
    Executor executor(2, 2);
    EXPECT_EQ(get(executor, 8100).at(0), 0);

    constexpr int kStreams = 64;
    for (int i = 0; i < kStreams; ++i)
        start_stream(executor, i, 8200 + i, 8300 + i);
    for (int i = 0; i < kStreams; ++i) {
        ASSERT_EQ(post_inbox().next(8300 + i).at(1), 1) << i; // opened
        post_inbox().next(8300 + i);                          // hello
    }
    {
        WireWriter w;
        write_get(w, core_, "/stall");
        call_async(executor, 2, 8400, w.take());
    }

    // Every stream is open and the stall is held until after these GETs: had any of them held
    // a worker thread, no GET would come back at all.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(get(executor, 8500 + i).at(0), 0) << i;

    for (int i = 0; i < kStreams; ++i)
        cancel_stream(i);
    for (int i = 0; i < kStreams; ++i) {
        EXPECT_EQ(post_inbox().next(8300 + i),
                  std::vector<uint8_t>{2}); // sink closed, no failure item
        EXPECT_EQ(post_inbox().next(8200 + i), std::vector<uint8_t>{0});
    }
    held.release.open();
    EXPECT_EQ(post_inbox().next(8400).at(0), 0);
    core_handles().release(core_);
}

TEST_F(RelayOnTheRuntime, CancellingAStreamClosesItsConnection)
{
    velto::base::testing::RawServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
        "d\r\ndata: hello\n\n\r\n");
    auto closed = server.closed();
    const std::string url = server.url();
    core_ = register_core(url.substr(0, url.size() - std::string("/raw").size()));
    Executor executor(2, 2);
    WireWriter w;
    write_get(w, core_, "/raw");
    w.text("stream-raw");
    w.text("8601");
    call_async(executor, 3, 8600, w.take());
    EXPECT_EQ(post_inbox().next(8601).at(1), 1); // opened
    EXPECT_EQ(post_inbox().next(8601).at(0), 0); // hello

    WireWriter cancel;
    cancel.u64(core_);
    cancel.text("stream-raw");
    core_handles().retain(core_);
    const auto args = cancel.take();
    EXPECT_EQ(dispatch_sync(4, request_buffer(args), static_cast<int32_t>(args.size()),
                            static_cast<int32_t>(args.size())),
              std::vector<uint8_t>{0});
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(closed.get());
    EXPECT_EQ(post_inbox().next(8601), std::vector<uint8_t>{2});
    EXPECT_EQ(post_inbox().next(8600), std::vector<uint8_t>{0});
    core_handles().release(core_);
}

} // namespace
