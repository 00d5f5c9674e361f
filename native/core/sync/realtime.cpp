/*
 * Keeps one server-sent-event stream per RealtimeStreams running against the API. `start` builds a
 * StreamTask and spawns `run_stream`, which races the supervisor against cancellation; the
 * supervisor loops over `connect_and_read`, waiting longer after each failed or short-lived
 * connection. Events pass from the parser to the sink, and the last event id of each branch is
 * kept in a shared map so that a later connection can resume from it. Refused access ends the loop
 * and raises a flag that lets `start` replace the stream.
 */
#include "core/sync/realtime.h"

#include "core/mesh/lan.h"
#include "core/net/errors.h"
#include "core/obs/obs.h"
#include "core/session/core.h"

#include "base/async_sync.h"
#include "base/json_reader.h"
#include "base/text_utf8.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>

namespace velto::core {

// The last event id of each branch, shared by the streams of one core.
struct RealtimeStreams::Shared
{
    // Separate from the streams' own lock_: tasks share ownership of this struct, so it stays
    // valid for a task that outlives the RealtimeStreams object.
    mutable std::mutex lock;
    std::map<std::string, std::optional<std::string>> last_ids; // guarded by lock
};

std::string realtime_failure_code(const CoreError &error)
{
    // Indexed by the numeric value of the error's kind, so the order must follow that enum. An
    // error of kind "server" with status 503 and code DB_DOWN reads "server 503 DB_DOWN"; a zero
    // status or empty code is left out.
    static constexpr const char *kKinds[]
        = {"offline", "auth", "forbidden", "invalid", "server", "transient", "internal"};
    std::string text = kKinds[static_cast<std::size_t>(error.kind())];
    if (error.status() != 0)
        text += " " + std::to_string(error.status());
    if (!error.answer_code().empty())
        text += " " + std::string(error.answer_code());
    return text;
}

namespace {

// The body's "code" when it reads as a code (capitals, digits and underscores, at most 64): a
// text of any other form may be a message.
std::string stream_failure_code_of(const std::vector<uint8_t> &body)
{
    const auto code = error_body_code(body);
    if (!code || code->empty() || code->size() > 64)
        return {};
    // TOKEN_EXPIRED passes; "Token expired" fails at its first lowercase letter and gives an empty
    // text.
    for (const char c : *code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return {};
    return *code;
}

} // namespace

namespace realtime_detail {

// What one supervisor task owns.
struct StreamTask
{
    // Weak, so that a stream waiting to reconnect does not keep the core alive; the supervisor
    // locks it anew before each attempt and ends once it is gone.
    std::weak_ptr<Core> core;
    std::shared_ptr<RealtimeStreams::Shared> shared;
    std::string branch_id;
    std::string topics;
    std::shared_ptr<RealtimeSink> sink;
    // Shared with RealtimeStreams, which reads it to tell a stream that gave up from one still
    // running.
    std::shared_ptr<std::atomic<bool>> finished;
    std::shared_ptr<SyncTimer> timer;
    std::chrono::milliseconds stable_after;
    int64_t seed = 0;
    base::CancelToken cancel; // a stopped stream calls its sink no more
};

std::optional<std::string> stored_last_id(const StreamTask &task)
{
    std::lock_guard g(task.shared->lock);
    const auto it = task.shared->last_ids.find(task.branch_id);
    // A branch never seen and a branch whose id was cleared both read as none.
    return it == task.shared->last_ids.end() ? std::nullopt : it->second;
}

void store_last_id(const StreamTask &task, std::optional<std::string> id)
{
    std::lock_guard g(task.shared->lock);
    task.shared->last_ids[task.branch_id] = std::move(id);
}

// A connection's outcome: the error of a failed connect, or how the stream went.
struct Connected
{
    // When the connection was accepted; the supervisor measures from here whether it held long
    // enough to reset the back-off.
    std::chrono::steady_clock::time_point at;
};

// An error means the stream never opened. Once it has opened, the result is a Connected however it
// ended: by the server closing, a read error, a parser cap or cancellation. The shared task
// pointer is held by the coroutine itself, so the reference taken from it stays valid across every
// wait.
base::Task<tl::expected<Connected, CoreError>>
connect_and_read(std::shared_ptr<StreamTask> task_ptr, std::shared_ptr<Core> core)
{
    StreamTask &task = *task_ptr;
    NetClient &net = core->net();
    auto url
        = net.url_of("/realtime/stream", {{"branch_id", task.branch_id}, {"topics", task.topics}});
    if (!url)
        co_return tl::unexpected(url.error());
    auto client = net.stream_client();
    if (!client)
        co_return tl::unexpected(CoreError::transient("stream client: not built"));
    base::HttpRequest request;
    request.method = "GET";
    request.url = std::move(*url);
    request.headers.emplace_back("Accept", "text/event-stream");
    // Read on each connection, so a token renewed between attempts is picked up by the next one.
    if (const auto token = net.token())
        request.headers.emplace_back("Authorization", "Bearer " + *token);
    // Asks the server to resume after the last event noted for this branch; the header is omitted
    // when none is known.
    if (const auto last = stored_last_id(task))
        request.headers.emplace_back("Last-Event-ID", *last);
    NetClient::add_defaults(request, *client);
    auto transport = client->transport;
    // Drop the strong hold while the connection is open: the stream never keeps the core alive.
    core.reset();
    auto opening = transport->open_stream(std::move(request), task.cancel);
    auto opened = co_await std::move(opening);
    if (!opened)
        co_return tl::unexpected(net_error_from_transport(opened.error(), RequestKind::read));
    base::HttpStream body = std::move(*opened);
    if (body.status() < 200 || body.status() > 299) {
        std::string text;
        // Reads at most kRealtimeErrorBodyBytes of a refusal's body. The append is trimmed to the
        // space left, so the last chunk cannot push the text past the limit, and a read failure
        // just ends it early.
        while (text.size() < kRealtimeErrorBodyBytes) {
            auto reading = body.next();
            auto chunk = co_await std::move(reading);
            if (!chunk || !*chunk)
                break;
            text.append(**chunk, 0,
                        std::min(kRealtimeErrorBodyBytes - text.size(), (**chunk).size()));
        }
        // The cut above can fall inside a multi-byte character, so the text is made valid UTF-8
        // before it goes into an error.
        const std::string valid = base::to_valid_utf8(text);
        const auto status = static_cast<uint16_t>(body.status());
        const std::vector<uint8_t> bytes(valid.begin(), valid.end());
        // An outage's error keeps its code in its text only: the status and code are what an
        // event may tell of it.
        co_return tl::unexpected(net_error_from_response(status, bytes)
                                     .with_answer(status, stream_failure_code_of(bytes)));
    }
    Connected out{std::chrono::steady_clock::now()};
    // Cancellation is tested after each wait and before the sink is called, because a stream may
    // be stopped while it is suspended.
    if (task.cancel.is_cancelled())
        co_return out;
    task.sink->on_connection(true);
    EventStreamParser parser;
    // Starts from the stored id, so events without one of their own leave the resume position
    // unchanged.
    std::optional<std::string> last = stored_last_id(task);
    while (true) {
        auto reading = body.next();
        auto chunk = co_await std::move(reading);
        // A read error and the end of the stream are handled alike: both leave the loop and let
        // the supervisor reconnect.
        if (!chunk || !*chunk)
            break;
        auto parsed = realtime_parse_sse(parser, **chunk);
        if (task.cancel.is_cancelled())
            co_return out;
        for (const auto &event : parsed.events) {
            realtime_note_event_id(last, event);
            // Stored before the sink is called and with the lock already released, so a sink that
            // asks for the last event id gets this event's position and does not deadlock.
            store_last_id(task, last);
            // An event without data is not delivered, yet its id has already moved the resume
            // position.
            if (!event.data.empty())
                task.sink->on_event(event.event, event.data);
            // Delivery and booking events that carry an id also go to the core's relay. The core
            // is locked just for the call, and when it is gone or has no relay the event has still
            // reached the sink.
            if (event.id
                && (event.event.starts_with("delivery.") || event.event.starts_with("booking.")))
                if (auto strong = task.core.lock())
                    if (auto relay = strong->realtime_sink())
                        relay->record(*event.id, event.event, event.data);
        }
        // Past a line or event cap the connection is dropped.
        if (parsed.error)
            break;
    }
    co_return out;
}

// Runs until it is cancelled, the core is gone or access is refused; any other failure, including
// a URL that cannot be built, is retried after a wait.
base::Task<bool> supervise_stream(std::shared_ptr<StreamTask> task)
{
    int64_t attempt = 0;
    while (true) {
        auto core = task->core.lock();
        if (!core)
            co_return false;
        auto connecting = connect_and_read(task, std::move(core));
        auto connected = co_await std::move(connecting);
        // Must come before the sink calls below, since a cancelled connection also returns a
        // normal result.
        if (task->cancel.is_cancelled())
            co_return false;
        if (!connected) {
            const CoreError &error = connected.error();
            task->sink->on_connection(false);
            // Retrying with the same credentials would be refused again, so the loop ends here.
            // The finished flag lets a later `start` with the same key open a new stream instead
            // of keeping this one.
            if (error.is_auth() || error.is_forbidden()) {
                (void)obs_record_event(
                    "realtime.stream_stopped", 3,
                    error.is_auth() ? "sse supervisor stopped: 401 (token gone)"
                                    : "sse supervisor stopped: 403 (branch/topic access denied)");
                task->finished->store(true);
                co_return false;
            }
            // Once the count reaches the threshold, each further failed attempt records an event.
            // The count is of attempts already made, as it is raised only below.
            if (attempt >= kRealtimeStuckAttempt)
                (void)obs_record_event("realtime.reconnect_stuck", 4,
                                       "sse reconnect failing since attempt "
                                           + std::to_string(attempt) + ": "
                                           + realtime_failure_code(error));
        } else {
            task->sink->on_connection(false);
            // Only a connection that held starts the back-off over: one event and a break
            // every time must still meet a growing wait.
            if (std::chrono::steady_clock::now() - connected->at >= task->stable_after)
                attempt = 0;
        }
        // After a reset this makes the count 1, the shortest wait; without a reset the wait grows
        // even though the connection had opened.
        ++attempt;
        auto sleeping = task->timer->sleep(
            std::chrono::milliseconds(realtime_backoff_ms(attempt, task->seed)));
        co_await std::move(sleeping);
    }
}

// Takes its own cancel token for the race, so cancelling interrupts a pending read or back-off
// sleep, while the copy in the task guards the sink calls.
base::Task<void> run_stream(std::shared_ptr<StreamTask> task, base::CancelToken cancel)
{
    try {
        auto supervising = supervise_stream(task);
        auto racing = base::with_cancel(std::move(supervising), std::move(cancel));
        (void)co_await std::move(racing);
    } catch (const std::exception &) {
        // A stream task never takes a worker thread down with it.
        task->finished->store(true);
    }
}

std::string join_topics(const std::vector<std::string> &topics)
{
    std::string out;
    // The comma goes before each topic but the first: "kitchen" and "sync" give "kitchen,sync". An
    // empty list gives an empty text.
    for (const auto &topic : topics)
        out += (out.empty() ? "" : ",") + topic;
    return out;
}

} // namespace realtime_detail

using namespace realtime_detail;

// A role other than the two named, an empty one included, gets the full list. The order matters
// too: the joined text is part of the key by which `start` recognises a running stream.
std::vector<std::string> realtime_topics_for_role(std::string_view role)
{
    if (role == "waiter")
        return {"tickets", "kitchen", "floor", "bookings", "sync"};
    if (role == "kitchen")
        return {"kitchen", "sync"};
    return {"delivery", "kitchen", "tickets", "orders", "floor", "bookings", "tills", "sync"};
}

int64_t realtime_seed(std::string_view text)
{
    // Unsigned arithmetic, so a long text wraps instead of overflowing. "ab" gives 97 * 31 + 98 =
    // 3105; an empty text gives 0.
    uint64_t h = 0;
    for (const char c : text)
        h = h * 31 + static_cast<unsigned char>(c);
    return static_cast<int64_t>(h);
}

// The wait doubles with each attempt, with up to 999 ms of jitter, and never exceeds
// kRealtimeMaxBackoffMs. The same attempt and seed always give the same wait, while different
// device seeds spread reconnects apart.
int64_t realtime_backoff_ms(int64_t attempt, int64_t seed)
{
    // Limits the exponent to 0 to 29: attempt 1 gives a base of 1000 ms and attempt 3 gives 4000
    // ms, unless the cap is lower. An attempt of zero or less counts as the first.
    const int64_t k = std::min<int64_t>(std::max<int64_t>(attempt, 1), 30) - 1;
    const int64_t base = k >= 15 ? kRealtimeMaxBackoffMs
                                 : std::min<int64_t>(int64_t{1000} << k, kRealtimeMaxBackoffMs);
    // For seed 0 and attempt 1 the product ends in 761, so the wait is 1761 ms where the cap
    // allows. The sum and product are unsigned because they may wrap.
    const uint64_t mixed
        = (static_cast<uint64_t>(seed) + static_cast<uint64_t>(attempt)) * uint64_t{2654435761};
    int64_t jitter = static_cast<int64_t>(mixed) % 1000;
    // A product above the signed range turns negative in the cast, and so can its remainder; this
    // brings the jitter back into 0 to 999.
    if (jitter < 0)
        jitter += 1000;
    // Capped again after the jitter, so once the base has reached the cap the jitter adds nothing.
    return std::min(base + jitter, kRealtimeMaxBackoffMs);
}

void realtime_note_event_id(std::optional<std::string> &last_event_id, const StreamEvent &event)
{
    // A resync replaces the position instead of advancing it. Data of {"last_event_id": 42} sets
    // "42", whatever the event's own id.
    if (event.event == "resync") {
        if (auto parsed = base::json::parse(event.data); parsed && parsed->is_object())
            if (const auto *member = parsed->as_object().if_contains("last_event_id")) {
                if (member->is_int64() && member->as_int64() >= 0) {
                    last_event_id = std::to_string(member->as_int64());
                    return;
                }
                // Covers ids beyond the signed 64-bit range; a negative number matches neither
                // test and falls through.
                if (member->is_uint64()) {
                    last_event_id = std::to_string(member->as_uint64());
                    return;
                }
            }
        // Without a usable number in the data the event's own id is taken, even when absent: that
        // clears the position, and the next connection sends no Last-Event-ID.
        last_event_id = event.id;
        return;
    }
    // An ordinary event without an id keeps the earlier position.
    if (event.id)
        last_event_id = event.id;
}

RealtimeStreams::RealtimeStreams(RealtimeOptions options)
    : options_(std::move(options))
    , shared_(std::make_shared<Shared>())
{
    if (!options_.timer)
        options_.timer = std::make_shared<SteadySyncTimer>();
}

// Starting the stream that is already running does nothing; a different branch, topic list or sink
// replaces it. The spawned task owns its state, so nothing here has to outlive the call on its
// behalf.
void RealtimeStreams::start(const std::shared_ptr<Core> &core, boost::asio::io_context &runtime,
                            std::string branch_id, std::vector<std::string> topics,
                            std::shared_ptr<RealtimeSink> sink)
{
    auto task = std::make_shared<StreamTask>();
    task->core = core;
    task->shared = shared_;
    task->branch_id = std::move(branch_id);
    task->topics = join_topics(topics);
    task->sink = std::move(sink);
    task->finished = std::make_shared<std::atomic<bool>>(false);
    task->timer = options_.timer;
    task->stable_after = options_.stable_after;
    // Seeded from the device id, so devices cut off together do not all retry at the same moment.
    task->seed = realtime_seed(core->lan_device_id());
    // The sink's address is part of the key: the same branch and topics with a new sink object
    // make a new stream, as the old task would go on calling the old sink.
    const std::string key = task->branch_id + "\n" + task->topics + "\n"
                            + std::to_string(reinterpret_cast<std::uintptr_t>(task->sink.get()));
    std::shared_ptr<base::CancelSource> previous;
    auto cancel = std::make_shared<base::CancelSource>();
    task->cancel = cancel->token();
    {
        // The check and the takeover share one lock, so two simultaneous calls cannot both find
        // the slot free.
        std::lock_guard g(lock_);
        // The same stream, still running: kept, with its connection and back-off.
        if (running_ && key == running_key_ && !running_finished_->load()
            && core->realtime_running())
            return;
        previous = std::move(running_);
        running_ = cancel;
        running_key_ = key;
        running_finished_ = task->finished;
    }
    // Cancelled after the lock is released, so whatever the cancellation sets off may take lock_
    // itself.
    if (previous)
        previous->cancel();
    core->set_realtime_task(cancel);
    boost::asio::co_spawn(runtime, run_stream(std::move(task), cancel->token()),
                          [](std::exception_ptr) {});
}

void RealtimeStreams::reconcile(const std::shared_ptr<Core> &core, boost::asio::io_context &runtime)
{
    // The sink is copied under the lock, which is released before `start` takes it again.
    std::shared_ptr<RealtimeSink> sink;
    {
        std::lock_guard g(lock_);
        sink = sink_;
    }
    auto branch = core->require_branch_id();
    // Without a sink or a branch nothing is started, and a stream already running is left alone.
    if (!sink || !branch)
        return;
    start(core, runtime, *branch, realtime_topics_for_role(core->session_role()), std::move(sink));
}

void RealtimeStreams::set_sink(std::shared_ptr<RealtimeSink> sink)
{
    std::lock_guard g(lock_);
    // Only stores the sink; a running stream keeps its old one until `reconcile` starts a stream
    // with the new.
    sink_ = std::move(sink);
}

void RealtimeStreams::stop(Core &core)
{
    std::shared_ptr<base::CancelSource> running;
    {
        std::lock_guard g(lock_);
        // Emptying the slot makes the next `start` open a new stream even for the same key. The
        // stored event ids are kept, so that stream resumes where this one stopped.
        running = std::move(running_);
        running_key_.clear();
    }
    if (running)
        running->cancel();
    core.stop_realtime();
    // Without the stream, periodic passes keep the branch current.
    core.start_scheduler();
}

bool RealtimeStreams::finished() const
{
    std::lock_guard g(lock_);
    // False before the first start. Speaks of the stream started last, as `stop` does not reset
    // the flag.
    return running_finished_ && running_finished_->load();
}

std::optional<std::string> RealtimeStreams::last_event_id(const std::string &branch_id) const
{
    std::lock_guard g(shared_->lock);
    const auto it = shared_->last_ids.find(branch_id);
    return it == shared_->last_ids.end() ? std::nullopt : it->second;
}

} // namespace velto::core
