// The stream registry: a second stream under the id of a running one ends the first quietly
// and stays registered until it is cancelled.
#include "bridge/wire/calls.h"
#include "bridge/wire/runtime.h"
#include "bridge/wire/testing/post_inbox.h"
#include "core/ledger/store_open.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/testing/loopback_server.h"

using namespace velto::bridge;
using velto::bridge::testing::post_inbox;
using velto::bridge::testing::post_to_inbox;

namespace {

// Copies the arguments into a bridge buffer that is handed to the dispatcher. `bytes` must not be
// empty, as `buffer_new(0)` returns null.
uint8_t *registry_buffer(const std::vector<uint8_t> &bytes)
{
    uint8_t *buf = buffer_new(static_cast<int32_t>(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    return buf;
}

// Arguments of the stream call: the same leading fields as a plain GET without extras, then the
// stream's id and its sink port. The port travels as decimal text, not as an integer.
std::vector<uint8_t> registry_stream_call(uint64_t core, const std::string &id, int64_t sink)
{
    WireWriter w;
    w.u64(core);
    w.text("GET");
    w.text("/realtime/stream");
    w.count(0);
    w.count(0);
    w.none();
    w.count(0);
    w.count(0);
    w.text(id);
    w.text(std::to_string(sink));
    return w.take();
}

TEST(StreamRegistry, ASecondStreamUnderTheSameIdEndsTheFirstQuietly)
{
    store_post_function(post_to_inbox, &post_inbox());
    // Declared before the server so that it is destroyed after it: the handlers hold a reference
    // to the gate and may still be waiting on it.
    velto::base::testing::Gate gate;
    velto::base::testing::LoopbackServer server;
    server.server().Get(
        "/realtime/stream", [&gate](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("text/event-stream",
                                             [&gate](size_t offset, httplib::DataSink &sink) {
                                                 // The first round sends the 13 bytes of the
                                                 // greeting, so the next round comes with a non-zero
                                                 // offset and blocks on the gate. The server
                                                 // therefore ends neither stream by itself while the
                                                 // gate is shut.
                                                 if (offset == 0) {
                                                     const std::string hello = "data: hello\n\n";
                                                     return sink.write(hello.data(), hello.size());
                                                 }
                                                 gate.wait();
                                                 return false;
                                             });
        });
    auto store = velto::core::ledger::open_store("");
    ASSERT_TRUE(store);
    auto core = std::make_shared<velto::core::Core>(
        *store, velto::core::CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    // Kept by the test as well as by the registry, so that the stream map can be inspected below.
    auto bridge = std::make_shared<BridgeObject>(core);
    const uint64_t handle = core_handles().add(bridge);
    Executor executor(2, 2);
    auto start = [&](int64_t call_port, int64_t sink_port) {
        core_handles().retain(handle);
        const auto args = registry_stream_call(handle, "live", sink_port);
        dispatch_async_on(executor, *find_function(3), call_port, registry_buffer(args),
                          static_cast<int32_t>(args.size()), static_cast<int32_t>(args.size()));
    };
    start(8700, 8701);
    EXPECT_EQ(post_inbox().next(8701).at(1), 1); // opened
    EXPECT_EQ(post_inbox().next(8701).at(0), 0); // hello
    // Started only after the first stream's greeting has arrived, so the first is surely running
    // when its id is taken over.
    start(8702, 8703);
    EXPECT_EQ(post_inbox().next(8703).at(1), 1); // the second opened
    EXPECT_EQ(post_inbox().next(8703).at(0), 0); // hello of the second
    // The first ends with its end marker alone: no failure item.
    EXPECT_EQ(post_inbox().next(8701), std::vector<uint8_t>{2});
    EXPECT_EQ(post_inbox().next(8700), std::vector<uint8_t>{0});
    {
        // The first call has already answered by now, so its clean-up is not still to come as far
        // as the reply shows. An entry under `live` means that the first stream's end did not
        // remove the second's registration.
        std::lock_guard g(bridge->streams_lock);
        EXPECT_EQ(bridge->streams.count("live"), 1u);
    }
    WireWriter cancel;
    cancel.u64(handle);
    cancel.text("live");
    core_handles().retain(handle);
    const auto args = cancel.take();
    EXPECT_EQ(dispatch_sync(4, registry_buffer(args), static_cast<int32_t>(args.size()),
                            static_cast<int32_t>(args.size())),
              std::vector<uint8_t>{0});
    EXPECT_EQ(post_inbox().next(8703), std::vector<uint8_t>{2});
    EXPECT_EQ(post_inbox().next(8702), std::vector<uint8_t>{0});
    // Opened after both streams have ended, which shows that the replacement and the cancel ended
    // them, not the server. It also lets the blocked handlers return so the server can stop.
    gate.open();
    core_handles().release(handle);
}

} // namespace
