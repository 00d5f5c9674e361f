// The local-network event log: the key every device derives for the same event, the write of
// an entry (first writer wins; for kitchen lines the newest), and the sink that turns an event
// of the service's realtime stream into a log entry and a gossip message. Any thread; the
// insert runs on a connection its caller holds under the store lock.
#pragma once

#include "core/error.h"

#include "base/async_runtime.h"

#include <boost/json/value.hpp>

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace velto::core {

class Store;

// How far a peer's clock may be from this device's, either way: a line's sent_at_ms outside it is
// refused, and a logged version further ahead is no version.
inline constexpr int64_t kLanClockWindowMs = 300'000;

// How long the log keeps an event, by the time it was received: a line is refused by its clock
// once kLanClockWindowMs old, and a logged key refuses the same event under a new message id (a
// command published again, a peer's catch-up) for a day; a row older than that holds only
// what it carried (a customer's details in a replay op) and is deleted.
inline constexpr int64_t kLanLogKeepMs = 24 * 60 * 60 * 1000;

struct LanEvent
{
    std::string key;
    std::string branch_id;
    std::string topic;
    std::string event_type;
    std::string data;
    std::optional<std::string> replay_op;
    std::string origin;
    int64_t sent_at_ms = 0;
    int64_t received_at_ms = 0;
};

// The first eight bytes of the key's SHA-256, big-endian, shifted right by one (never negative).
[[nodiscard]] int64_t lan_key_hash(std::string_view key);
// The change topic of an event type: the text before the first "." ("booking" is "bookings");
// "orders" when that part is empty.
[[nodiscard]] std::string lan_topic_of(std::string_view event_type);

// The key of a queued command's payload; none when it has no text "op" or lacks its id.
[[nodiscard]] std::optional<std::string> lan_op_key(const boost::json::value &payload);
// lan_op_key of the parsed payload, else a copy of the fallback.
[[nodiscard]] std::string lan_op_key_or(std::string_view fallback,
                                        const std::optional<std::string> &payload);

// Whether the key names a kitchen line ("kline:" and the line's id), whose toggles are logged
// newest first rather than first writer wins.
[[nodiscard]] bool lan_is_kitchen_key(std::string_view key);

// Writes one entry; true when a row was inserted or replaced, false when the stored one was
// kept. A "kline:" key is replaced by a later sent_at_ms, or an equal one from a greater
// origin, or when the stored one lies more than kLanClockWindowMs ahead of it; every other key
// keeps its first version. A written row takes the branch's rows received more than
// kLanLogKeepMs before it with it, so the log stays within its window as it grows. Store
// errors: Internal "db: …".
[[nodiscard]] CoreResult<bool> lan_log_insert(SQLite::Database &db, std::string_view branch_id,
                                              const LanEvent &event, int64_t received_at_ms);

// Deletes every branch's rows received more than kLanLogKeepMs before `now_ms` (the device's
// clock), as the core opens; answers how many went. Takes the store lock itself.
[[nodiscard]] CoreResult<int> lan_log_prune(Store &store, int64_t now_ms);

// Records an event produced at `time_ms` with no replay command, sent and received then;
// store failures are dropped.
void lan_record_event(Store &store, std::string_view branch_id, std::string_view origin,
                      std::string_view key, std::string_view event_type, std::string_view data,
                      int64_t time_ms);

// One event as it goes to the branch's peers; a peer dedupes by the message id.
struct LanGossipMessage
{
    std::string msg_id;
    std::string topic;
    std::string event_type;
    std::string data;
    int64_t time_ms = 0;
    std::optional<std::string> replay_op;
};

// The running peer mesh of the branch.
class LanPeerMesh
{
public:
    virtual ~LanPeerMesh() = default;
    [[nodiscard]] virtual base::Task<void> gossip(LanGossipMessage message) = 0;
};

// The realtime stream's event sink for one branch. Thread-safe.
class LanCloudSink
{
public:
    LanCloudSink(std::shared_ptr<Store> store, std::string branch_id, std::string device_id,
                 boost::asio::io_context *runtime);
    void set_mesh(std::shared_ptr<LanPeerMesh> mesh);
    // Logs the event under "cloud:<branch>:<event id>" at the current UTC time and, while a mesh
    // runs, gossips it (also when the key was stored already). `now_ms` overrides the clock.
    void record(std::string_view event_id, std::string_view event_type, std::string_view data,
                std::optional<int64_t> now_ms = std::nullopt);

private:
    std::shared_ptr<Store> store_;
    std::string branch_id_;
    std::string device_id_;
    boost::asio::io_context *runtime_;
    std::mutex mesh_mutex_;
    std::shared_ptr<LanPeerMesh> mesh_; // guarded by mesh_mutex_
};

} // namespace velto::core
