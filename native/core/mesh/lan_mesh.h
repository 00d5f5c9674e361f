// The sending side of the local-network peer mesh: an event becomes one signed line
// ("MSG " + {"sig":…,"msg":…}, HMAC-SHA-256 under the branch's mesh key) sent once to every live
// peer of the branch and every configured peer, over a TCP connection of its own closed at once.
// The mesh sends only: nothing here listens, and a receiver, if one is ever added, must check
// the signature against the exact `msg` bytes, dedupe through `lan_log` and hold `sent_at_ms` to
// sane bounds (LanLineReader over the store does these), hold `peer_seq` to sane bounds and never
// replay a peer's line under this device's token. Targets are held to private, link-local and
// loopback addresses, so a line never leaves the local network; the key (at least 32 bytes) is the
// caller's, never stored or logged here. Nothing installs a mesh in the product. Any thread; sends
// run as tasks on the given runtime.
#pragma once

#include "core/error.h"
#include "core/mesh/lan.h"

#include "base/async_runtime.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace velto::core {

inline constexpr std::size_t kLanMinKeyBytes = 32;
inline constexpr std::size_t kLanSeenCapacity = 4096;
// The longest line a reader takes, its line feed included.
inline constexpr std::size_t kLanMaxLineBytes = 256 * 1024;
inline constexpr int64_t kLanPeerLiveMs = 12'000;

struct LanMessage
{
    std::string msg_id;
    std::string branch_id;
    std::string topic;
    std::string event_type;
    std::string data;
    uint8_t hop = 0;
    std::string sender_id;
    int64_t sent_at_ms = 0;
    std::optional<std::string> replay_op;
    bool operator==(const LanMessage &) const = default;
};

struct SignedMessage
{
    std::string sig; // 64 lower-case hex digits
    std::string msg; // the message text exactly as signed
};

// The compact message text, keys in the message's order, replay_op null when absent.
[[nodiscard]] std::string lan_message_text(const LanMessage &message);
[[nodiscard]] SignedMessage lan_sign_message(std::string_view key, const LanMessage &message);
[[nodiscard]] std::string signed_message_to_json(const SignedMessage &envelope);
// "MSG " + the envelope text (the line feed is the sender's).
[[nodiscard]] std::string lan_line_of(const SignedMessage &envelope);

// A received line read back: the key held to the sending side's floor, the line to
// kLanMaxLineBytes, the signature checked (in constant time) against the exact `msg` bytes under
// the key, then the message read. Invalid "lan line" with the reason otherwise.
[[nodiscard]] CoreResult<LanMessage> lan_read_line(std::string_view key, std::string_view line);

// Whether a literal address may receive lines: loopback, private (10/8, 172.16/12, 192.168/16,
// fc00::/7) or link-local (169.254/16, fe80::/10).
[[nodiscard]] bool lan_address_allowed(std::string_view address);

struct LanPeer
{
    std::string device_id;
    std::string branch_id;
    std::string host;
    uint16_t port = 0;
    int64_t last_seen_ms = 0;
};

using LanTarget = std::pair<std::string, uint16_t>;

// Message ids already published: the newest 4096.
class LanSeen
{
public:
    // True when the id was new (and is now remembered).
    bool insert(const std::string &id);

private:
    std::unordered_set<std::string> ids_;
    std::deque<std::string> order_;
};

// The most message ids a reader keeps at once.
inline constexpr std::size_t kLanReadCapacity = 65'536;

// Message ids a reader took, each kept until its line's own time has left the clock window (a
// replay of it is refused by the clock from then on), never sooner. Not thread-safe.
class LanReadIds
{
public:
    explicit LanReadIds(std::size_t capacity = kLanReadCapacity)
        : capacity_(capacity)
    {}
    enum class Seen { fresh, again, full };
    // Remembers a fresh id; `full` (nothing remembered) when `capacity` ids sent within the
    // window are held already.
    Seen insert(const std::string &id, int64_t sent_at_ms, int64_t now_ms);
    void forget(const std::string &id);
    [[nodiscard]] std::size_t size() const { return expiry_.size(); }

private:
    std::size_t capacity_;
    std::unordered_map<std::string, int64_t> expiry_;
    std::multimap<int64_t, std::string> by_expiry_;
};

// The read side a receiver uses: lan_read_line, then the message's clock held within
// kLanClockWindowMs of this device's, then its id against those read within the window (a line
// seen before is a replay). With a store, a line that passes is written to `lan_log` as the
// event of its sender, under the key its publisher logged it by (the operation's, else the
// message id), and one whose event the log holds already (read before a restart, or this
// device's own) is a replay too. Only a line that passes all is remembered. Any thread.
class LanLineReader
{
public:
    explicit LanLineReader(std::string key, std::shared_ptr<Store> store = nullptr,
                           std::size_t capacity = kLanReadCapacity)
        : key_(std::move(key))
        , store_(std::move(store))
        , read_(capacity)
    {}
    [[nodiscard]] CoreResult<LanMessage> read(std::string_view line, int64_t now_ms);

private:
    CoreResult<bool> log_event(const LanMessage &message, int64_t now_ms);

    const std::string key_;
    const std::shared_ptr<Store> store_;
    std::mutex lock_;
    LanReadIds read_; // guarded by lock_
};

// Peers of the branch seen within 12 s (a last seen in the future counts), other than this
// device, as (host, port).
[[nodiscard]] std::vector<LanTarget> lan_peer_targets(const std::map<std::string, LanPeer> &peers,
                                                      std::string_view branch_id,
                                                      std::string_view own_device_id,
                                                      int64_t now_ms);

using LanSendHook = std::function<void(const std::string &host, uint16_t port, std::string line)>;

struct LanMeshOptions
{
    std::string own_device_id;
    std::string branch_id;
    std::string key; // at least 32 bytes
    // From this device's own settings only: a peer's word never adds a target.
    std::vector<LanTarget> manual_peers;
    LanSendHook send_hook; // tests: receives every line instead of a connection
    std::function<int64_t()> now_ms;
};

// Holds no background tasks, mDNS browser or status record, so its stop has nothing to cancel or
// clear: those belong to discovery and listening, which nothing here starts (no mesh is
// installed in the product); each send is a task of its own, ended by its 1.5 s bound, and the
// mesh goes with its last holder.
class LanMesh final : public LanPeerMesh, public std::enable_shared_from_this<LanMesh>
{
public:
    // Invalid "lan key" when the key is shorter than 32 bytes.
    [[nodiscard]] static CoreResult<std::shared_ptr<LanMesh>>
    create(LanMeshOptions options, boost::asio::io_context &runtime);

    // Signs the event and sends it to every target, once per message id.
    void publish(const std::string &msg_id, const std::string &topic, const std::string &event_type,
                 const std::string &data, const std::optional<std::string> &replay_op,
                 int64_t sent_at_ms);
    [[nodiscard]] base::Task<void> gossip(LanGossipMessage message) override;

    void update_peer(const std::string &key, LanPeer peer);

    // Only create() makes one, so no mesh runs with a short key.
    class Passkey
    {
        friend class LanMesh;
        Passkey() = default;
    };
    LanMesh(Passkey, LanMeshOptions options, boost::asio::io_context &runtime);

private:
    void send_line(const std::string &line);

    LanMeshOptions options_;
    boost::asio::io_context &runtime_;
    std::mutex seen_lock_;
    LanSeen seen_; // guarded by seen_lock_
    std::mutex peers_lock_;
    std::map<std::string, LanPeer> peers_; // guarded by peers_lock_
};

// One line to one peer: resolved, held to allowed addresses, written with a line feed and closed,
// all within 1.5 s; failures end it silently.
[[nodiscard]] base::Task<void> lan_send_to_peer(std::string host, uint16_t port, std::string line);

} // namespace velto::core
