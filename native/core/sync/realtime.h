// The realtime stream: one long request to "/realtime/stream" for the session's branch, read as
// server-sent events; every event with data goes to the registered sink, delivery and booking
// events with an id to the local-network log, and the last event id of each branch is kept so a
// new connection (or a new stream of the same branch) resumes where the last one stopped. A
// failed or ended connection is retried after a capped, jittered back-off (seeded with this
// device's id, so a branch's devices do not reconnect in step); the back-off starts again only
// after a connection stayed up 30 s (events delivered or not), so a service that accepts and
// closes every connection is not hammered. A 401 or 403 carrying the service's error body stops the
// stream for good. Runs as a task on the core's runtime; nothing blocks on the network.
#pragma once

#include "core/error.h"
#include "core/net/event_stream.h"
#include "core/session/core_state.h"

#include "base/async_runtime.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace velto::base {
class CancelSource;
}

namespace velto::core {

class Core;

// The consumer of realtime events; called from a runtime thread, one call at a time.
class RealtimeSink
{
public:
    virtual ~RealtimeSink() = default;
    virtual void on_event(std::string name, std::string data) = 0;
    virtual void on_connection(bool connected) = 0;
};

inline constexpr int64_t kRealtimeMaxBackoffMs = 30'000;
inline constexpr int64_t kRealtimeStuckAttempt = 20;
inline constexpr std::size_t kRealtimeErrorBodyBytes = 64u << 10;

// "waiter", "kitchen", or any other role's eight topics, in the order they are sent.
[[nodiscard]] std::vector<std::string> realtime_topics_for_role(std::string_view role);
// h = h * 31 + byte over the text, wrapping.
[[nodiscard]] int64_t realtime_seed(std::string_view text);
// The wait before reconnect attempt `attempt` (1 for the first): 1 s doubling to 30 s, plus a
// jitter under 1 s from the seed, at most 30 s.
[[nodiscard]] int64_t realtime_backoff_ms(int64_t attempt, int64_t seed);
// The id a reconnect resumes from after this event: a "resync" event's "last_event_id" (a
// non-negative integer), else its own id; any other event's id when it has one.
void realtime_note_event_id(std::optional<std::string> &last_event_id, const StreamEvent &event);
// What an event may carry of a failed connection: its kind, status and the service's code, never
// the text, which comes from outside and may name a person.
[[nodiscard]] std::string realtime_failure_code(const CoreError &error);

struct RealtimeOptions
{
    // How long a connection must stay up before the back-off starts again from its first step.
    std::chrono::milliseconds stable_after{30'000};
    // Waits between attempts; the runtime's steady timer when none.
    std::shared_ptr<SyncTimer> timer;
};

// The core's realtime stream: at most one runs; starting the same branch, topics and sink again
// keeps a stream that has not finished. Any thread.
class RealtimeStreams
{
public:
    explicit RealtimeStreams(RealtimeOptions options = {});

    // Starts (or keeps) the stream on `runtime`. The task holds the core only weakly.
    void start(const std::shared_ptr<Core> &core, boost::asio::io_context &runtime,
               std::string branch_id, std::vector<std::string> topics,
               std::shared_ptr<RealtimeSink> sink);
    // The topics of the session's role, for the session's branch, when a sink is registered;
    // otherwise leaves any running stream as it is.
    void reconcile(const std::shared_ptr<Core> &core, boost::asio::io_context &runtime);
    void set_sink(std::shared_ptr<RealtimeSink> sink);
    void stop(Core &core);

    // Whether the stream last started stopped by itself (401/403).
    [[nodiscard]] bool finished() const;
    [[nodiscard]] std::optional<std::string> last_event_id(const std::string &branch_id) const;

    struct Shared;

private:
    RealtimeOptions options_;
    std::shared_ptr<Shared> shared_;
    mutable std::mutex lock_;
    std::shared_ptr<RealtimeSink> sink_; // guarded by lock_
    // The running stream's key and its stop; guarded by lock_.
    std::string running_key_;
    std::shared_ptr<base::CancelSource> running_;
    std::shared_ptr<std::atomic<bool>> running_finished_;
};

} // namespace velto::core
