// The realtime stream against the loopback server: a stream cut in the middle of an event and
// resumed with Last-Event-ID, a refused token that stops it for good, a service that accepts and
// closes every connection met with a growing back-off, a running stream kept when started again,
// and the pure rules (topics by role, back-off, the id a reconnect resumes from).
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"

#include "core/ledger/store_open.h"
#include "core/obs/obs.h"
#include "core/sync/realtime.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace velto::core;
using namespace velto::core::testing;
using velto::base::testing::LoopbackServer;

namespace {

const std::string kRealtimeBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// Records every wait and waits a millisecond instead.
class QuickTimer final : public SyncTimer
{
public:
    // The wait is recorded before sleeping, so it is seen even if the stream is stopped during the
    // sleep. The inner block releases the mutex before co_await: a coroutine may resume on another
    // thread, and a mutex has to be unlocked by the thread that locked it.
    velto::base::Task<void> sleep(std::chrono::nanoseconds duration) override
    {
        {
            std::lock_guard g(lock_);
            waits_.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
        }
        auto sleeping = velto::base::sleep_for(std::chrono::milliseconds(1));
        co_await std::move(sleeping);
    }
    // A copy is returned because the stream may still be adding waits while the test looks at
    // them.
    std::vector<int64_t> waits()
    {
        std::lock_guard g(lock_);
        return waits_;
    }

private:
    std::mutex lock_;
    std::vector<int64_t> waits_;
};

// The stream calls this sink from its own thread while the test waits on it. Each call is recorded
// in order and wakes the waiter, so tests wait for a state to be reached instead of sleeping for a
// guessed time.
class RecordingSink final : public RealtimeSink
{
public:
    void on_event(std::string name, std::string data) override
    {
        std::lock_guard g(lock_);
        // Name and data are joined by one space, which is the form the tests compare with:
        // `orders.created {"n":1}`.
        events_.push_back(name + " " + data);
        changed_.notify_all();
    }
    void on_connection(bool connected) override
    {
        std::lock_guard g(lock_);
        connections_.push_back(connected);
        changed_.notify_all();
    }
    // Waits (bounded) until `done` holds over the recorded calls.
    bool wait_for(const std::function<bool(const std::vector<std::string> &,
                                           const std::vector<bool> &)> &done)
    {
        // `done` runs with the lock held and is handed the lists directly. It must not call
        // events() or connections(), which take the same mutex and would deadlock. After ten
        // seconds without success the result is false, so a stuck stream fails the test and does
        // not hang it.
        std::unique_lock g(lock_);
        return changed_.wait_for(g, std::chrono::seconds(10),
                                 [&] { return done(events_, connections_); });
    }
    std::vector<std::string> events()
    {
        std::lock_guard g(lock_);
        return events_;
    }
    std::vector<bool> connections()
    {
        std::lock_guard g(lock_);
        return connections_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<bool> connections_;
};

class Realtime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        core_ = std::make_shared<Core>(*store,
                                       CoreConfig{server_.url(""), "prod", "", "en", "0.7.0"});
        core_->apply_login(facade_session("org-1", kRealtimeBranch));
        core_->net().replace_token("tok");
    }
    // The stream is stopped first, then the gate is opened so that a handler still waiting on it
    // can return and the server can shut down. Doing this here covers a test that left early
    // through a failed ASSERT.
    void TearDown() override
    {
        streams_->stop(*core_);
        release_.open();
    }
    void start(std::vector<std::string> topics = {"orders", "sync"})
    {
        streams_->start(core_, test_runtime().context(), kRealtimeBranch, std::move(topics), sink_);
    }
    // Connections are counted by the entries in last_ids_, so every handler has to add one per
    // request, a plain "-" where the header is of no interest.
    int connects()
    {
        std::lock_guard g(lock_);
        return static_cast<int>(last_ids_.size());
    }

    // Declared before the server, which may still be waiting on it while it stops.
    velto::base::testing::Gate release_;
    LoopbackServer server_;
    std::mutex lock_;
    std::vector<std::string> last_ids_; // the Last-Event-ID of each connect ("-" for none)
    std::vector<std::string> queries_;
    // This has to stay above streams_, whose initialiser passes timer_ on: members are initialised
    // in declaration order.
    std::shared_ptr<QuickTimer> timer_ = std::make_shared<QuickTimer>();
    std::shared_ptr<RealtimeStreams> streams_
        = std::make_shared<RealtimeStreams>(RealtimeOptions{std::chrono::seconds(30), timer_});
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    std::shared_ptr<Core> core_;
};

TEST_F(Realtime, AStreamCutMidEventResumesFromTheLastWholeEvent)
{
    server_.server().Get("/realtime/stream", [this](const httplib::Request &req,
                                                    httplib::Response &res) {
        int connect = 0;
        {
            std::lock_guard g(lock_);
            last_ids_.push_back(
                req.has_header("Last-Event-ID") ? req.get_header_value("Last-Event-ID") : "-");
            queries_.push_back(req.target);
            connect = static_cast<int>(last_ids_.size());
        }
        // The provider runs after the handler has returned, so it takes the connection number by
        // value; a reference to that local would dangle.
        res.set_chunked_content_provider(
            "text/event-stream", [connect](size_t, httplib::DataSink &out) {
                // Event 41 ends with the blank line that completes an event in this format, while
                // event 42 breaks off inside its data. The half event must be neither delivered
                // nor remembered, so the next connection has to send 41 as its Last-Event-ID, not
                // 42.
                if (connect == 1) {
                    const std::string whole = "id: 41\nevent: orders.created\ndata: {\"n\":1}\n\n";
                    const std::string cut = "id: 42\nevent: orders.updated\ndata: {\"n\":";
                    out.write(whole.data(), whole.size());
                    out.write(cut.data(), cut.size());
                    return false; // the connection drops inside event 42
                }
                const std::string next = "id: 43\nevent: orders.updated\ndata: {\"n\":3}\n\n";
                out.write(next.data(), next.size());
                out.done();
                return true;
            });
    });
    start();
    ASSERT_TRUE(
        sink_->wait_for([](const auto &events, const auto &) { return events.size() >= 2; }));
    EXPECT_EQ(sink_->events(),
              (std::vector<std::string>{R"(orders.created {"n":1})", R"(orders.updated {"n":3})"}));
    std::lock_guard g(lock_);
    // The server closes later connections too, so more of them may follow; the first two are what
    // count.
    ASSERT_GE(last_ids_.size(), 2u);
    EXPECT_EQ(last_ids_[0], "-");
    EXPECT_EQ(last_ids_[1], "41");
    // The topics keep the order they were given in, and the comma between them is escaped as %2C.
    EXPECT_EQ(queries_[0],
              "/realtime/stream?branch_id=" + kRealtimeBranch + "&topics=orders%2Csync");
}

TEST_F(Realtime, ARefusedTokenStopsTheStreamForGood)
{
    server_.server().Get(
        "/realtime/stream", [this](const httplib::Request &, httplib::Response &res) {
            {
                std::lock_guard g(lock_);
                last_ids_.push_back("-");
            }
            res.status = 401;
            res.set_content(R"({"code":"TOKEN_EXPIRED","message":"expired"})", "application/json");
        });
    start();
    ASSERT_TRUE(sink_->wait_for(
        [](const auto &, const auto &connections) { return !connections.empty(); }));
    // The sink may hear of the failure slightly before the stream counts as finished, so this
    // polls for up to half a second (50 times 10 ms).
    for (int i = 0; i < 50 && !streams_->finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(streams_->finished());
    // A single false means the stream was never reported as up and was reported down once. With
    // one connect and no recorded wait, it shows that no retry was made or even planned.
    EXPECT_EQ(sink_->connections(), std::vector<bool>{false});
    EXPECT_EQ(connects(), 1);
    EXPECT_TRUE(timer_->waits().empty());
}

// A delivered event started the back-off over: a stream giving one event and breaking was
// opened again about once a second for ever.
TEST_F(Realtime, AServiceThatClosesEveryConnectionMeetsAGrowingBackOff)
{
    // The handler is stored in the fixture's server, which outlives this function's locals, so the
    // flag is shared with it and not captured by reference.
    const auto with_event = std::make_shared<std::atomic<bool>>(false);
    server_.server().Get(
        "/realtime/stream", [this, with_event](const httplib::Request &, httplib::Response &res) {
            {
                std::lock_guard g(lock_);
                last_ids_.push_back("-");
            }
            const bool event = with_event->load();
            res.set_chunked_content_provider(
                "text/event-stream", [event](size_t, httplib::DataSink &out) {
                    if (event) {
                        const std::string text = "event: orders.changed\ndata: {}\n\n";
                        out.write(text.data(), text.size());
                    }
                    out.done();
                    return true;
                });
        });
    for (const bool event : {false, true}) {
        SCOPED_TRACE(event ? "one event, then closed" : "closed at once");
        // The running stream is stopped before the flag changes, so it can't connect under the
        // next case's rules. The fresh timer, streams and sink let each case count its waits and
        // reports from zero.
        streams_->stop(*core_);
        with_event->store(event);
        timer_ = std::make_shared<QuickTimer>();
        streams_
            = std::make_shared<RealtimeStreams>(RealtimeOptions{std::chrono::seconds(30), timer_});
        sink_ = std::make_shared<RecordingSink>();
        start();
        ASSERT_TRUE(sink_->wait_for(
            [](const auto &, const auto &connections) { return connections.size() >= 10; }));
        const auto waits = timer_->waits();
        // This guards the indexing below, which reads the first four waits.
        ASSERT_GE(waits.size(), 4u);
        // Without 30 s up, a connection does not start the back-off over.
        EXPECT_GE(waits[0], 1000);
        // The upper bound matters for the first wait: the back-off for attempt n starts at 1000
        // doubled n - 1 times and adds less than 1000, so attempt 1 falls between 1000 and 1999.
        // The next three need at least 2000, 4000 and 8000; a back-off that started over after
        // each event would stay below 2000 and fail.
        EXPECT_LT(waits[0], 2000);
        EXPECT_GE(waits[1], 2000);
        EXPECT_GE(waits[2], 4000);
        EXPECT_GE(waits[3], 8000);
        // Events are expected in exactly the case where the server sent one, which proves that the
        // second pass really delivered something before each close.
        EXPECT_EQ(sink_->events().empty(), !event);
    }
}

// A stream stuck on an outage records one event, and it names the failure by its kind, status
// and code: the service's message (here naming a person) reaches neither the event nor, as a
// breadcrumb, the next envelope.
TEST_F(Realtime, AStuckReconnectEventCarriesNoServiceText)
{
    // The event gate and the breadcrumbs are reached through free functions and not through this
    // fixture, so what earlier tests left in the gate is cleared before one event is expected.
    obs_event_gate_reset_for_tests();
    server_.server().Get("/realtime/stream", [this](const httplib::Request &,
                                                    httplib::Response &res) {
        {
            std::lock_guard g(lock_);
            last_ids_.push_back("-");
        }
        res.status = 503;
        res.set_content(R"({"code":"BRANCH_PAUSED","message":"Layla Hassan paused the branch"})",
                        "application/json");
    });
    start();
    // Waiting for at least two reports more than the stuck attempt's number lets the outage run on
    // past it, so a second event for the same outage would have had a chance to appear.
    ASSERT_TRUE(sink_->wait_for([](const auto &, const auto &connections) {
        return connections.size() > static_cast<std::size_t>(kRealtimeStuckAttempt) + 1;
    }));
    std::vector<std::string> stuck;
    for (const auto &crumb : obs_breadcrumbs())
        if (crumb.find("realtime.reconnect_stuck") != std::string::npos)
            stuck.push_back(crumb);
    ASSERT_EQ(stuck.size(), 1u) << ::testing::PrintToString(obs_breadcrumbs());
    // The failure is told as kind, status and code: this 503 arrives as a transient error, so the
    // text ends in "transient 503 BRANCH_PAUSED".
    EXPECT_TRUE(stuck.front().ends_with(": transient 503 BRANCH_PAUSED")) << stuck.front();
    EXPECT_EQ(stuck.front().find("Layla"), std::string::npos) << stuck.front();
    const std::string next = obs_event_envelope("sync.next", 2, "after the outage");
    // This check gives the next two their worth: unless the breadcrumb is in the envelope, finding
    // no service text there would prove nothing.
    EXPECT_NE(next.find("realtime.reconnect_stuck"), std::string::npos);
    EXPECT_EQ(next.find("Layla"), std::string::npos);
    EXPECT_EQ(next.find("paused the branch"), std::string::npos);
}

TEST_F(Realtime, StartingTheSameStreamAgainKeepsItAndAnotherReplacesIt)
{
    // The provider outlives the handler that creates it, so it needs something that lives longer
    // to refer to; this names the fixture's gate for it.
    auto &release = release_;
    server_.server().Get(
        "/realtime/stream", [this, &release](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard g(lock_);
                last_ids_.push_back("-");
                queries_.push_back(req.target);
            }
            res.set_chunked_content_provider("text/event-stream",
                                             [&release](size_t offset, httplib::DataSink &out) {
                                                 // The first call writes a comment line, which is no
                                                 // event but gets the response flowing, and returns
                                                 // true to be called again. The next call has a
                                                 // non-zero offset and blocks on the gate, which
                                                 // holds the connection open without sending
                                                 // anything.
                                                 if (offset == 0) {
                                                     const std::string hello = ": hello\n\n";
                                                     out.write(hello.data(), hello.size());
                                                     return true;
                                                 }
                                                 release.wait();
                                                 return false;
                                             });
        });
    start();
    ASSERT_TRUE(sink_->wait_for([](const auto &, const auto &c) { return c.size() == 1; }));
    start();
    start();
    // Two more starts with the same branch and topics led to no second request, so the running
    // connection was kept.
    EXPECT_EQ(connects(), 1);
    start({"kitchen", "sync"});
    ASSERT_TRUE(sink_->wait_for([](const auto &, const auto &c) { return c.size() >= 2; }));
    release.open();
    std::lock_guard g(lock_);
    // Five lines of starts come down to two requests: one for the first topics and one for the
    // changed list.
    EXPECT_EQ(queries_.size(), 2u);
    EXPECT_NE(queries_.back().find("topics=kitchen%2Csync"), std::string::npos);
}

TEST(RealtimeRules, TopicsBackOffAndResumeIds)
{
    // The lists are compared in order, and that order also reaches the stream's query. `sync` is
    // in each of the three lists, so each of these roles hears of changes to pull.
    EXPECT_EQ(realtime_topics_for_role("kitchen"), (std::vector<std::string>{"kitchen", "sync"}));
    EXPECT_EQ(realtime_topics_for_role("waiter"),
              (std::vector<std::string>{"tickets", "kitchen", "floor", "bookings", "sync"}));
    EXPECT_EQ(realtime_topics_for_role(""),
              (std::vector<std::string>{"delivery", "kitchen", "tickets", "orders", "floor",
                                        "bookings", "tills", "sync"}));

    const int64_t seed = realtime_seed("device-1");
    // Attempt 3 must wait from 4000 to 4999 ms and attempt 5 from 16000 to 16999. Attempt 6 would
    // start at 32000, so from there on the wait is exactly 30000 with nothing added. Going on to
    // 40 checks that the limit still holds when the doubling would be far beyond it.
    for (int64_t attempt = 1; attempt <= 40; ++attempt) {
        SCOPED_TRACE(attempt);
        const int64_t wait = realtime_backoff_ms(attempt, seed);
        if (attempt <= 5) {
            EXPECT_GE(wait, 1000 << (attempt - 1));
            EXPECT_LT(wait, (1000 << (attempt - 1)) + 1000);
        } else {
            EXPECT_EQ(wait, 30'000);
        }
    }
    EXPECT_EQ(realtime_seed(""), 0);

    // A resync event names the id to resume from in its data, and a number there wins over the
    // event's own id: 57 is kept, not 60. If that value can't be used, the event's own id is
    // taken, and without one the remembered 7 is cleared. An ordinary event without an id leaves
    // it alone.
    const struct
    {
        const char *name;
        StreamEvent event;
        std::optional<std::string> before;
        // No value and an empty id are different outcomes: an empty id sent by the service
        // replaces 7, while no value means there is nothing to resume from.
        std::optional<std::string> after;
    } rows[] = {
        {"plain id", {"orders.created", "{}", "41"}, std::nullopt, "41"},
        {"no id keeps", {"orders.created", "{}", std::nullopt}, "7", "7"},
        {"empty id counts", {"orders.created", "", ""}, "7", ""},
        {"resync number", {"resync", R"({"last_event_id":57})", "60"}, "7", "57"},
        // A text is not a number: the event's own id, or none.
        {"resync text", {"resync", R"({"last_event_id":"57"})", "60"}, "7", "60"},
        {"resync text no id",
         {"resync", R"({"last_event_id":"57"})", std::nullopt},
         "7",
         std::nullopt},
        {"resync negative", {"resync", R"({"last_event_id":-1})", std::nullopt}, "7", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The function changes the id in place, so it is given a copy and the table stays
        // constant.
        auto last = row.before;
        realtime_note_event_id(last, row.event);
        EXPECT_EQ(last, row.after);
    }
}

// A failed connection's text comes from outside (the service's message, the stream's body) and
// may name a person: an event says only its kind, status and code.
TEST(RealtimeRules, AFailureIsToldByItsCodeNotItsText)
{
    // The server error keeps its status and code because they are separate fields; the other three
    // give their kind alone. Even the permission named in the forbidden error is left out.
    const struct
    {
        CoreError error;
        std::string told;
    } rows[] = {
        {CoreError::server(503, "BRANCH_PAUSED", "Nour Hamdy (010 1234 5678) paused it"),
         "server 503 BRANCH_PAUSED"},
        {CoreError::offline("connect to nour@example.test failed"), "offline"},
        {CoreError::forbidden("realtime.read", "Karim may not"), "forbidden"},
        {CoreError::transient("reset by peer while reading Youssef's order"), "transient"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.told);
        EXPECT_EQ(realtime_failure_code(row.error), row.told);
    }
}

} // namespace
