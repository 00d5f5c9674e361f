// Request and stream relays as tasks of the call runtime: open streams and a stalled request
// hold no worker thread, and cancelling a stream closes its connection.
#include "bridge/wire/calls.h"
#include "bridge/wire/runtime.h"
#include "bridge/wire/testing/post_inbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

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
    auto store = velto::core::Store::open("");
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
    // The round trip of one GET through the relay.
    std::chrono::steady_clock::duration timed_get(Executor &executor, int64_t port)
    {
        WireWriter w;
        write_get(w, core_, "/ping");
        const auto start = std::chrono::steady_clock::now();
        call_async(executor, 2, port, w.take());
        const auto reply = post_inbox().next(port, std::chrono::seconds(10));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(reply.at(0), 0);
        return took;
    }

    uint64_t core_ = 0;
};

TEST_F(RelayOnTheRuntime, OpenStreamsAndAStalledRequestDoNotDelayAGetOnTwoWorkers)
{
    // Declared before the server, so its handlers never outlive them.
    velto::base::testing::Gate release;
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    // The server itself must serve every open stream at once: its pool is set before it listens.
    httplib::Server http;
    http.new_task_queue = [] { return new httplib::ThreadPool(96); };
    http.Get("/ping", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"ok":true})", "application/json");
    });
    http.Get("/stall", [&release](const httplib::Request &, httplib::Response &res) {
        release.wait();
        res.set_content("{}", "application/json");
    });
    http.Get("/realtime/stream", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider(
            "text/event-stream", [&](size_t offset, httplib::DataSink &sink) {
                if (offset == 0) {
                    const std::string hello = "data: hello\n\n";
                    return sink.write(hello.data(), hello.size());
                }
                std::unique_lock l(m);
                cv.wait_for(l, std::chrono::milliseconds(100), [&] { return ended; });
                const std::string ping = ": ping\n\n";
                return !ended && sink.write(ping.data(), ping.size());
            });
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread serving([&http] { http.listen_after_bind(); });
    while (!http.is_running())
        std::this_thread::yield();
    core_ = register_core("http://127.0.0.1:" + std::to_string(port));
    Executor executor(2, 2);

    std::vector<std::chrono::steady_clock::duration> idle;
    for (int i = 0; i < 5; ++i)
        idle.push_back(timed_get(executor, 8100 + i));
    const auto baseline = *std::min_element(idle.begin(), idle.end());

    constexpr int kStreams = 64;
    for (int i = 0; i < kStreams; ++i)
        start_stream(executor, i, 8200 + i, 8300 + i);
    for (int i = 0; i < kStreams; ++i) {
        EXPECT_EQ(post_inbox().next(8300 + i, std::chrono::seconds(20)).at(1), 1) << i; // opened
        post_inbox().next(8300 + i, std::chrono::seconds(20));                          // hello
    }
    {
        WireWriter w;
        write_get(w, core_, "/stall");
        call_async(executor, 2, 8400, w.take());
    }

    std::vector<std::chrono::steady_clock::duration> loaded;
    for (int i = 0; i < 5; ++i)
        loaded.push_back(timed_get(executor, 8500 + i));
    const auto busiest = *std::max_element(loaded.begin(), loaded.end());
    // With streams holding threads the GET never came back; on the runtime it costs about
    // its own round trip.
    EXPECT_LT(busiest, std::max<std::chrono::steady_clock::duration>(
                           baseline * 20, std::chrono::milliseconds(300)))
        << "baseline " << std::chrono::duration_cast<std::chrono::microseconds>(baseline).count()
        << " us";

    for (int i = 0; i < kStreams; ++i)
        cancel_stream(i);
    for (int i = 0; i < kStreams; ++i) {
        EXPECT_EQ(post_inbox().next(8300 + i),
                  std::vector<uint8_t>{2}); // sink closed, no failure item
        EXPECT_EQ(post_inbox().next(8200 + i), std::vector<uint8_t>{0});
    }
    release.open();
    EXPECT_EQ(post_inbox().next(8400).at(0), 0);
    {
        std::lock_guard l(m);
        ended = true;
    }
    cv.notify_all();
    http.stop();
    serving.join();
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
