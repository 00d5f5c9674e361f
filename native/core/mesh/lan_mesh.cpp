/*
 * Turns an event into one signed text line, sends it to the branch's peers, and reads such lines
 * back. On the way out, publish drops a repeated message id, builds and signs the message, and
 * send_line picks the targets and starts one task per peer, which checks the resolved addresses
 * before connecting. On the way in, LanLineReader::read takes a line through signature, clock,
 * remembered ids and, with a store, the event log, in that order. The mesh keeps its seen ids and
 * its peers under separate locks, and neither is held while lines go out.
 */
#include "core/mesh/lan_mesh.h"

#include "core/store/store.h"

#include "base/async_sync.h"
#include "base/crypto_hash.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/json.hpp>

#include <chrono>

namespace velto::core {

namespace {

// One budget for the whole attempt: resolving, connecting and writing share it.
constexpr std::chrono::milliseconds kLanSendLimit{1500};

int64_t lan_wall_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The mask keeps the high four bits of the second byte, so after 172 the values 16 to 31 pass: 20
// & 0xF0 is 16, while 32 & 0xF0 is 32 and is refused.
bool lan_v4_allowed(const boost::asio::ip::address_v4 &v4)
{
    const auto b = v4.to_bytes();
    return v4.is_loopback() || b[0] == 10 || (b[0] == 172 && (b[1] & 0xF0) == 16)
           || (b[0] == 192 && b[1] == 168) || (b[0] == 169 && b[1] == 254);
}

base::Task<bool> lan_send_attempt(std::string host, uint16_t port, std::string line)
{
    auto executor = co_await boost::asio::this_coro::executor;
    boost::asio::ip::tcp::resolver resolver(executor);
    auto resolved
        = co_await resolver.async_resolve(host, std::to_string(port), boost::asio::use_awaitable);
    // A name may resolve to both local and public endpoints, so each is checked and only the
    // allowed ones are tried. The connection uses these checked endpoints rather than the name, so
    // no second lookup can change the target.
    std::vector<boost::asio::ip::tcp::endpoint> allowed;
    for (const auto &entry : resolved)
        if (lan_address_allowed(entry.endpoint().address().to_string()))
            allowed.push_back(entry.endpoint());
    // A name that leads off the local network gets nothing.
    if (allowed.empty())
        co_return false;
    boost::asio::ip::tcp::socket socket(executor);
    co_await boost::asio::async_connect(socket, allowed, boost::asio::use_awaitable);
    // lan_line_of leaves the line feed out. The line is this coroutine's own copy, so the buffer
    // stays valid while the write is suspended.
    line.push_back('\n');
    co_await boost::asio::async_write(socket, boost::asio::buffer(line),
                                      boost::asio::use_awaitable);
    boost::system::error_code ignored;
    socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    co_return true;
}

} // namespace

// The text is written once and then travels as it is: a reader checks the signature over the
// received bytes, so it needn't reproduce this member order or spacing.
std::string lan_message_text(const LanMessage &message)
{
    base::json::Writer w;
    w.begin_object();
    w.key("msg_id");
    w.string(message.msg_id);
    w.key("branch_id");
    w.string(message.branch_id);
    w.key("topic");
    w.string(message.topic);
    w.key("event_type");
    w.string(message.event_type);
    w.key("data");
    w.string(message.data);
    w.key("hop");
    w.unsigned_integer(message.hop);
    w.key("sender_id");
    w.string(message.sender_id);
    w.key("sent_at_ms");
    w.integer(message.sent_at_ms);
    w.key("replay_op");
    if (message.replay_op)
        w.string(*message.replay_op);
    else
        w.null();
    w.end_object();
    return std::move(w).text();
}

// The signature is taken over out.msg itself, the same string that is sent, and not over a second
// rendering of the message.
SignedMessage lan_sign_message(std::string_view key, const LanMessage &message)
{
    SignedMessage out;
    out.msg = lan_message_text(message);
    out.sig = base::to_hex(base::hmac_sha256(key, out.msg));
    return out;
}

// The message goes in as a JSON string, not as a nested object. Parsing the envelope then gives
// back the exact signed bytes, which a nested object written out again might not.
std::string signed_message_to_json(const SignedMessage &envelope)
{
    base::json::Writer w;
    w.begin_object();
    w.key("sig");
    w.string(envelope.sig);
    w.key("msg");
    w.string(envelope.msg);
    w.end_object();
    return std::move(w).text();
}

std::string lan_line_of(const SignedMessage &envelope)
{
    return "MSG " + signed_message_to_json(envelope);
}

// The order matters: lengths and prefix come first because they cost little, and the inner message
// is parsed only once its signature holds, so unsigned content never reaches that step.
CoreResult<LanMessage> lan_read_line(std::string_view key, std::string_view line)
{
    const auto refuse = [](std::string reason) {
        return tl::unexpected(CoreError::invalid("lan line", std::move(reason)));
    };
    if (key.size() < kLanMinKeyBytes)
        return refuse("the mesh key is too short");
    if (line.size() > kLanMaxLineBytes)
        return refuse("the line is too long");
    if (!line.starts_with("MSG "))
        return refuse("not a message line");
    line.remove_prefix(4);
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    auto envelope = base::json::parse(line);
    if (!envelope || !envelope->is_object())
        return refuse("the envelope does not read");
    const auto &object = envelope->as_object();
    const auto *sig = object.if_contains("sig");
    const auto *msg = object.if_contains("msg");
    if (!sig || !sig->is_string() || !msg || !msg->is_string())
        return refuse("the envelope lacks its signature or message");
    const std::string_view text(msg->as_string());
    // Computed over the decoded string, with the JSON escapes of the envelope already undone,
    // which is what lan_sign_message signed.
    const std::string expected = base::to_hex(base::hmac_sha256(key, text));
    const std::string_view given(sig->as_string());
    if (given.size() != expected.size() || !base::constant_time_equal(given, expected))
        return refuse("bad signature");
    auto parsed = base::json::parse(text);
    if (!parsed || !parsed->is_object())
        return refuse("the message does not read");
    const auto &m = parsed->as_object();
    LanMessage out;
    const auto text_of = [&](const char *name, std::string &into) {
        const auto *v = m.if_contains(name);
        if (!v || !v->is_string())
            return false;
        into = std::string(v->as_string());
        return true;
    };
    if (!text_of("msg_id", out.msg_id) || !text_of("branch_id", out.branch_id)
        || !text_of("topic", out.topic) || !text_of("event_type", out.event_type)
        || !text_of("data", out.data) || !text_of("sender_id", out.sender_id))
        return refuse("the message lacks a member");
    const auto *hop = m.if_contains("hop");
    const auto *sent = m.if_contains("sent_at_ms");
    // The range is checked before the cast to uint8_t, since 256 would otherwise turn into 0.
    if (!hop || !hop->is_int64() || hop->as_int64() < 0 || hop->as_int64() > 255 || !sent
        || !sent->is_int64())
        return refuse("the message lacks a member");
    out.hop = static_cast<uint8_t>(hop->as_int64());
    out.sent_at_ms = sent->as_int64();
    // Null, absent or of another type all leave replay_op empty; unlike the other members, it is
    // never a reason to refuse the line.
    if (const auto *replay = m.if_contains("replay_op"); replay && replay->is_string())
        out.replay_op = std::string(replay->as_string());
    return out;
}

CoreResult<LanMessage> LanLineReader::read(std::string_view line, int64_t now_ms)
{
    auto message = lan_read_line(key_, line);
    if (!message)
        return message;
    // Compared as a distance that cannot overflow: INT64_MAX or INT64_MIN are simply far.
    const bool ahead = message->sent_at_ms > now_ms;
    // The smaller is taken from the larger in unsigned arithmetic. With now_ms 1000 and a sent
    // time of INT64_MIN the distance is 2^63 + 1000, which fits in uint64_t but would overflow a
    // signed subtraction.
    const uint64_t apart
        = ahead ? static_cast<uint64_t>(message->sent_at_ms) - static_cast<uint64_t>(now_ms)
                : static_cast<uint64_t>(now_ms) - static_cast<uint64_t>(message->sent_at_ms);
    if (apart > static_cast<uint64_t>(kLanClockWindowMs))
        return tl::unexpected(
            CoreError::invalid("lan line", "sent at a time too far from this device's clock"));
    // Held from the insert through the log write to a possible forget, so another thread never
    // sees an id whose outcome is still open. The store lock is taken inside this one, and code
    // that needs both must keep that order.
    std::lock_guard g(lock_);
    const auto again
        = [] { return tl::unexpected(CoreError::invalid("lan line", "a message already read")); };
    switch (read_.insert(message->msg_id, message->sent_at_ms, now_ms)) {
    case LanReadIds::Seen::again:
        return again();
    case LanReadIds::Seen::full:
        return tl::unexpected(
            CoreError::invalid("lan line", "too many lines within the clock window"));
    case LanReadIds::Seen::fresh:
        break;
    }
    // The id was remembered before the log was asked, so it is taken back when nothing was
    // written. After a store error the same line can then be read again instead of being refused
    // as a repeat.
    auto logged = log_event(*message, now_ms);
    if (!logged || !*logged)
        read_.forget(message->msg_id);
    if (!logged)
        return tl::unexpected(logged.error());
    if (!*logged)
        return again();
    return message;
}

CoreResult<bool> LanLineReader::log_event(const LanMessage &message, int64_t now_ms)
{
    // Without a store every line counts as newly logged, and the remembered ids alone decide what
    // is a repeat.
    if (!store_)
        return true;
    LanEvent event;
    // A command sent again under a new message id still gets the same key, so the log can
    // recognise it where the id check can't.
    event.key = lan_op_key_or(message.msg_id, message.replay_op);
    event.branch_id = message.branch_id;
    event.topic = message.topic;
    event.event_type = message.event_type;
    event.data = message.data;
    event.replay_op = message.replay_op;
    event.origin = message.sender_id;
    event.sent_at_ms = message.sent_at_ms;
    event.received_at_ms = now_ms;
    auto guard = store_->lock();
    return lan_log_insert(guard.db(), message.branch_id, event, now_ms);
}

// Expired ids go first to make room, and a repeat is looked for before the capacity, so a known id
// answers again even when the set is full. A full set refuses the new id rather than dropping an
// old one, whose line could then be read twice.
LanReadIds::Seen LanReadIds::insert(const std::string &id, int64_t sent_at_ms, int64_t now_ms)
{
    // Gone once its line's time is more than the window behind the clock: its replay is then
    // refused by the clock.
    while (!by_expiry_.empty() && by_expiry_.begin()->first < now_ms) {
        // The id is read from the by_expiry_ entry, so that entry must be erased second. The
        // comparison is strict because the clock check still accepts a line exactly at the window:
        // sent at 1,000,000, an id expires at 1,300,000, is still held at that moment and goes at
        // 1,300,001.
        expiry_.erase(by_expiry_.begin()->second);
        by_expiry_.erase(by_expiry_.begin());
    }
    if (expiry_.contains(id))
        return Seen::again;
    if (expiry_.size() >= capacity_)
        return Seen::full;
    int64_t expiry = 0;
    // On overflow the builtin leaves a wrapped value, which could look long expired, so the expiry
    // is set to the largest time instead.
    if (__builtin_add_overflow(sent_at_ms, kLanClockWindowMs, &expiry))
        expiry = INT64_MAX;
    expiry_.emplace(id, expiry);
    by_expiry_.emplace(expiry, id);
    return Seen::fresh;
}

void LanReadIds::forget(const std::string &id)
{
    const auto found = expiry_.find(id);
    if (found == expiry_.end())
        return;
    // Several ids can share one expiry, so the range is searched for this id alone. The loop must
    // stop after the erase, which invalidates the iterator.
    for (auto [at, end] = by_expiry_.equal_range(found->second); at != end; ++at)
        if (at->second == id) {
            by_expiry_.erase(at);
            break;
        }
    expiry_.erase(found);
}

// Takes literal addresses only: a host name fails to parse and is answered with false.
bool lan_address_allowed(std::string_view address)
{
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address(std::string(address), error);
    if (error)
        return false;
    if (parsed.is_v4())
        return lan_v4_allowed(parsed.to_v4());
    const auto v6 = parsed.to_v6();
    // An IPv4 address wrapped in IPv6 form is judged by the IPv4 rules; the IPv6 tests below would
    // not recognise a private one.
    if (v6.is_v4_mapped())
        return lan_v4_allowed(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
    // Masking the lowest bit lets both 0xFC and 0xFD through as first byte, which is the whole of
    // fc00::/7.
    const auto b = v6.to_bytes();
    return v6.is_loopback() || v6.is_link_local() || (b[0] & 0xFE) == 0xFC;
}

// A repeated id keeps its old place in the queue, so ids leave in the order they first came,
// however often they are seen.
bool LanSeen::insert(const std::string &id)
{
    if (ids_.contains(id))
        return false;
    ids_.insert(id);
    order_.push_back(id);
    // The set and the queue must hold the same ids. The set is erased first because the id is read
    // from the queue's front.
    if (order_.size() > kLanSeenCapacity) {
        ids_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

std::vector<LanTarget> lan_peer_targets(const std::map<std::string, LanPeer> &peers,
                                        std::string_view branch_id, std::string_view own_device_id,
                                        int64_t now_ms)
{
    std::vector<LanTarget> out;
    for (const auto &[key, peer] : peers) {
        int64_t age = 0;
        // A last seen in the future gives a negative age and counts as live. If the subtraction
        // overflows, the age means nothing and only the direction decides. Otherwise the limit is
        // inclusive: seen at 5,000, a peer is live at 17,000 and not at 17,001.
        const bool live = peer.branch_id == branch_id
                          && (__builtin_sub_overflow(now_ms, peer.last_seen_ms, &age)
                                  ? peer.last_seen_ms > now_ms
                                  : age <= kLanPeerLiveMs);
        if (live && peer.device_id != own_device_id)
            out.emplace_back(peer.host, peer.port);
    }
    return out;
}

CoreResult<std::shared_ptr<LanMesh>> LanMesh::create(LanMeshOptions options,
                                                     boost::asio::io_context &runtime)
{
    if (options.key.size() < kLanMinKeyBytes)
        return tl::unexpected(
            CoreError::invalid("lan key", "the mesh key must hold at least 32 bytes"));
    return std::make_shared<LanMesh>(Passkey(), std::move(options), runtime);
}

LanMesh::LanMesh(Passkey, LanMeshOptions options, boost::asio::io_context &runtime)
    : options_(std::move(options))
    , runtime_(runtime)
{
    // send_line calls the clock without testing it, and an empty std::function would throw there.
    if (!options_.now_ms)
        options_.now_ms = lan_wall_ms;
}

// Replaces the whole entry under the key. Entries aren't removed; a peer that stops being updated
// simply ages out of lan_peer_targets.
void LanMesh::update_peer(const std::string &key, LanPeer peer)
{
    std::lock_guard g(peers_lock_);
    peers_[key] = std::move(peer);
}

// The id is marked before anything is sent and stays marked if the sends fail, so publishing it
// again does nothing until newer ids push it out.
void LanMesh::publish(const std::string &msg_id, const std::string &topic,
                      const std::string &event_type, const std::string &data,
                      const std::optional<std::string> &replay_op, int64_t sent_at_ms)
{
    {
        std::lock_guard g(seen_lock_);
        if (!seen_.insert(msg_id))
            return;
    }
    // Filled by position, so the values must follow the field order of LanMessage; swapping two of
    // the strings would still compile. The hop is 0.
    LanMessage message{msg_id, options_.branch_id,     topic,      event_type, data,
                       0,      options_.own_device_id, sent_at_ms, replay_op};
    send_line(lan_line_of(lan_sign_message(options_.key, message)));
}

// Finishes once the sends are started, not once they arrive.
base::Task<void> LanMesh::gossip(LanGossipMessage message)
{
    publish(message.msg_id, message.topic, message.event_type, message.data, message.replay_op,
            message.time_ms);
    co_return;
}

void LanMesh::send_line(const std::string &line)
{
    // Targets are copied out under the lock, so the hook runs without it and may call update_peer.
    std::vector<LanTarget> targets;
    {
        std::lock_guard g(peers_lock_);
        targets = lan_peer_targets(peers_, options_.branch_id, options_.own_device_id,
                                   options_.now_ms());
    }
    // Compared by host text and port, so a name and the address it stands for count as two
    // targets.
    for (const auto &manual : options_.manual_peers)
        if (std::find(targets.begin(), targets.end(), manual) == targets.end())
            targets.push_back(manual);
    for (const auto &[host, port] : targets) {
        if (options_.send_hook) {
            // Literal addresses are checked here; a name is checked once it resolves.
            boost::system::error_code error;
            (void)boost::asio::ip::make_address(host, error);
            if (!error && !lan_address_allowed(host))
                continue;
            options_.send_hook(host, port, line);
            continue;
        }
        // The task gets its own copies of host, port and line and uses nothing of the mesh, so it
        // can outlast the mesh.
        boost::asio::co_spawn(runtime_, lan_send_to_peer(host, port, line),
                              [](std::exception_ptr) {});
    }
}

base::Task<void> lan_send_to_peer(std::string host, uint16_t port, std::string line)
{
    try {
        // The result is dropped, so a refused address ends the same way as a completed send.
        auto sending = base::with_timeout(lan_send_attempt(std::move(host), port, std::move(line)),
                                          kLanSendLimit);
        (void)co_await std::move(sending);
    } catch (const std::exception &) {
        // A failed send is neither retried nor reported.
    }
}

} // namespace velto::core
