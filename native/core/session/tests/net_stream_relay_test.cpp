// The event-stream relay: opened item on the answer, events as they complete, failures as one
// item, and a cancel that really closes the connection.
#include "core/ledger/store_open.h"
#include "core/session/api_raw.h"
#include "core/session/core.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <future>
#include <mutex>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::Gate;
using velto::base::testing::LoopbackServer;
using velto::base::testing::RawServer;

namespace {

// Records what one relay delivers. The handlers capture this object's address, so it must stay in
// place and outlive the relay that holds them.
struct Relayed
{
    std::mutex mutex;
    int opened = 0;
    std::vector<StreamEvent> events;
    std::promise<void> first_event;
    bool first_set = false;
    StreamHandlers handlers()
    {
        return {[this] {
                    std::lock_guard g(mutex);
                    ++opened;
                    return true;
                },
                [this](const StreamEvent &e) {
                    std::lock_guard g(mutex);
                    events.push_back(e);
                    // A promise can be set only once and a second set_value throws, so later
                    // events skip it.
                    if (!first_set) {
                        first_set = true;
                        first_event.set_value();
                    }
                    return true;
                }};
    }
};

// Starts the relay on the test runtime and returns at once, so the test thread can cancel while it
// runs. The future holds an empty optional when the relay ended without a failure. The core is
// passed by reference and must outlive the relay; the other arguments are moved in.
std::future<std::optional<ApiFailure>> start_relay(Core &core, RawRequest request,
                                                   StreamHandlers handlers,
                                                   velto::base::CancelToken cancel)
{
    return boost::asio::co_spawn(
        velto::core::testing::test_runtime().context(),
        api_stream_relay(core, std::move(request), std::move(handlers), std::move(cancel)),
        boost::asio::use_future);
}

// The core starts without a token; a test that needs one calls replace_token itself.
std::unique_ptr<Core> relay_core(const std::string &base_url)
{
    auto store = ledger::open_store("");
    return std::make_unique<Core>(*store, CoreConfig{base_url, "prod", "", "en", "0.7.0"});
}

TEST(StreamRelay, ACancelAfterOpeningClosesTheConnection)
{
    // The reply gives no Content-Length, so under HTTP/1.1 its body runs until the connection
    // closes. The blank line completes the one event while the stream is still open.
    RawServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\nid: 7\ndata: a\n\n");
    const std::string url = server.url();
    // The request supplies the path itself, so the four characters of "/raw" are cut from the end
    // of the URL to leave the base.
    auto core = relay_core(url.substr(0, url.size() - std::string("/raw").size()));
    core->net().replace_token(std::string("tok"));
    Relayed relayed;
    velto::base::CancelSource cancel;
    auto ended = start_relay(*core, RawRequest{"GET", "/raw", {}, {}, {}}, relayed.handlers(),
                             cancel.token());
    // Waiting for the first event makes sure the cancel comes after opening, which is the case
    // tested here. The five-second limits turn a hang into a failure.
    ASSERT_EQ(relayed.first_event.get_future().wait_for(std::chrono::seconds(5)),
              std::future_status::ready);
    cancel.cancel();
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(ended.get()); // no failure item
    // The relay's own end does not prove that the connection was closed, so the server's side is
    // asked too.
    auto closed = server.closed();
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(closed.get());
    EXPECT_EQ(relayed.opened, 1);
    // The stream names no event type, so the event gets the default "message", with the id 7 from
    // its id line.
    EXPECT_EQ(relayed.events, (std::vector<StreamEvent>{{"message", "a", std::string("7")}}));
}

TEST(StreamRelay, ACancelBeforeTheAnswerEndsWithNothing)
{
    Gate gate;
    LoopbackServer server;
    server.server().Get("/realtime/stream",
                        [&gate](const httplib::Request &, httplib::Response &res) {
                            // The handler is held here until the gate opens, so no answer can
                            // arrive before the cancel.
                            gate.wait();
                            res.set_content("data: late\n\n", "text/event-stream");
                        });
    auto core = relay_core(server.url(""));
    // The cancel also closes the transfer from the cancelling thread, so the relay may see the
    // closed transfer's failure before the cancel itself: it still answers nothing. Rounds,
    // because which comes first varies.
    std::vector<std::unique_ptr<Relayed>> rounds;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Each record is allocated on its own because the handlers keep its address, which must
        // not change when the vector grows.
        auto &relayed = *rounds.emplace_back(std::make_unique<Relayed>());
        velto::base::CancelSource cancel;
        auto ended = start_relay(*core, RawRequest{"GET", "/realtime/stream", {}, {}, {}},
                                 relayed.handlers(), cancel.token());
        cancel.cancel();
        if (ended.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // FAIL returns from the test at once, so the gate is opened first to let the waiting
            // handlers finish.
            gate.open();
            FAIL() << "the cancelled relay did not end";
        }
        EXPECT_FALSE(ended.get());
    }
    // The gate opens only after all the rounds, so in each of them the cancel met a service that
    // had not answered.
    gate.open();
    for (const auto &relayed : rounds) {
        EXPECT_EQ(relayed->opened, 0);
        EXPECT_TRUE(relayed->events.empty());
    }
}

// An over-long line reached the app as a network error: the service was reached, its answer was
// too large.
TEST(StreamRelay, AnOverLongLineSaysTheAnswerWasTooLarge)
{
    LoopbackServer server;
    server.server().Get("/long", [](const httplib::Request &, httplib::Response &res) {
        // The line is 6 + 200 = 206 bytes long, well over the limit of 64 set below.
        res.set_content("data: " + std::string(200, 'x') + "\n\n", "text/event-stream");
    });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    NetOptions net;
    net.limits.max_event_bytes = 64;
    for (const char *locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        // The locale is part of the core's configuration, so each one needs its own core; the
        // store and the server are shared.
        auto core = std::make_unique<Core>(
            *store, CoreConfig{server.url(""), "prod", "", locale, "0.7.0"}, net);
        core->net().replace_token(std::string("tok"));
        Relayed relayed;
        auto failure = velto::core::testing::run(api_stream_relay(
            *core, RawRequest{"GET", "/long", {}, {}, {}}, relayed.handlers(), {}));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, ApiFailureKind::transient);
        EXPECT_EQ(failure->message, fallback_failure_text(locale, FailureText::answer_too_large));
        // Checks that the two texts differ in this locale, since the check above would also pass
        // if both were the same.
        EXPECT_NE(failure->message, fallback_failure_text(locale, FailureText::network));
        // A missing detail becomes an empty string, so the check fails in the ordinary way instead
        // of reading an empty optional.
        EXPECT_NE(failure->detail.value_or("").find("one line is larger than 64 bytes"),
                  std::string::npos);
    }
}

TEST(StreamRelay, RefusalsAreOneFailureWithoutOpening)
{
    LoopbackServer server;
    server.server().Get("/coded", [](const httplib::Request &, httplib::Response &res) {
        res.status = 401;
        res.set_content(R"({"code":"TOKEN_EXPIRED","message":"expired"})", "application/json");
    });
    // This refusal has the same status but no body, so there is no code to tell an expired token
    // from any other 401.
    server.server().Get("/bare",
                        [](const httplib::Request &, httplib::Response &res) { res.status = 401; });
    // Sends the request's Accept header back as event data, so the recorded event shows what the
    // relay asked for.
    server.server().Get("/accept", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("data: " + req.get_header_value("Accept") + "\n\n", "text/event-stream");
    });
    auto core = relay_core(server.url(""));
    core->net().replace_token(std::string("tok"));
    const struct
    {
        const char *path;
        ApiFailureKind kind;
    } rows[] = {{"/coded", ApiFailureKind::unauthenticated}, {"/bare", ApiFailureKind::offline}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        Relayed relayed;
        auto failure = velto::core::testing::run(api_stream_relay(
            *core, RawRequest{"GET", row.path, {}, {}, {}}, relayed.handlers(), {}));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, row.kind);
        EXPECT_EQ(failure->status, 401);
        EXPECT_EQ(relayed.opened, 0);
    }
    // A refused stream never renews the token, and marks the session refused.
    EXPECT_TRUE(core->token_refused());
    // The same core is used after both refusals, which shows that a session marked refused can
    // still open a stream.
    Relayed relayed;
    EXPECT_FALSE(velto::core::testing::run(
        api_stream_relay(*core, RawRequest{"GET", "/accept", {}, {}, {}}, relayed.handlers(), {})));
    // The stream has no id line, so the event's id is empty.
    EXPECT_EQ(relayed.events,
              (std::vector<StreamEvent>{{"message", "text/event-stream", std::nullopt}}));
}

} // namespace
