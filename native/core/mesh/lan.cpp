/*
 * Keeps the log of events shared between devices on the local network and derives the keys that
 * make copies of one event meet in one row. Kitchen line keys hold the newest state and may be
 * overwritten; other keys keep their first row. An event from the cloud stream is written to the
 * log first and then handed to the peer mesh as a separate task, so the local record does not
 * depend on the network.
 */
#include "core/mesh/lan.h"

#include "core/store/store.h"
#include "core/store/stored_json.h"

#include "base/clock.h"
#include "base/crypto_hash.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>

#include <SQLiteCpp/Statement.h>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr const char *kLanInsert
    = "INSERT INTO lan_log(key, branch_id, topic, event_type, data, replay_op, origin, sent_at_ms, "
      "received_at_ms, hash, ver) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// The later send time wins and equal times are settled by origin, so devices agree whatever the
// order of arrival: with both sent at 500, origin "b" beats "a" on each of them. A losing event
// changes no row. The key's hash is not updated since the key is the same.
constexpr const char *kLanKitchenConflict
    = " ON CONFLICT(key) DO UPDATE SET topic = excluded.topic, event_type = excluded.event_type, "
      "data = excluded.data, replay_op = excluded.replay_op, origin = excluded.origin, "
      "sent_at_ms = excluded.sent_at_ms, received_at_ms = excluded.received_at_ms, "
      "ver = excluded.ver WHERE excluded.sent_at_ms > lan_log.sent_at_ms "
      "OR (excluded.sent_at_ms = lan_log.sent_at_ms AND excluded.origin > lan_log.origin) "
      // A logged time further ahead of the new one than any peer's clock may be is no version
      // (INT64_MAX would hold the line for good); a difference past 64 bits is a real, still
      // greater.
      "OR lan_log.sent_at_ms - excluded.sent_at_ms > ?12";
constexpr const char *kLanKeepFirst = " ON CONFLICT(key) DO NOTHING";

// Accepts a null pointer, so it can wrap lan_member directly; a number or other non-text value
// counts as missing.
std::optional<std::string> lan_text(const json::value *v)
{
    if (v && v->is_string())
        return std::string(v->get_string());
    return std::nullopt;
}

const json::value *lan_member(const json::value &v, std::string_view key)
{
    return v.is_object() ? v.get_object().if_contains(key) : nullptr;
}

// The oldest receive time the log keeps at `now_ms`.
int64_t lan_log_kept_since(int64_t now_ms)
{
    // On overflow the limit becomes the smallest value, below which no receive time lies, so
    // nothing is pruned.
    int64_t since = 0;
    if (__builtin_sub_overflow(now_ms, kLanLogKeepMs, &since))
        since = INT64_MIN;
    return since;
}

// Mesh and message are taken by value so that the coroutine owns them until the gossip ends, after
// the caller has returned.
base::Task<void> lan_gossip_task(std::shared_ptr<LanPeerMesh> mesh, LanGossipMessage message)
{
    auto sending = mesh->gossip(std::move(message));
    co_await std::move(sending);
}

} // namespace

bool lan_is_kitchen_key(std::string_view key)
{
    return key.starts_with("kline:");
}

// Takes the first 8 digest bytes, most significant first, and shifts out the lowest bit so the
// result is never negative: eight bytes of 0xff give INT64_MAX. The value is stored with the row,
// so changing the calculation would no longer match existing rows.
int64_t lan_key_hash(std::string_view key)
{
    const auto digest = base::sha256(key);
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | digest[std::size_t(i)];
    return int64_t(value >> 1);
}

// The topic is the part before the first dot, or the whole text without one: "booking.created"
// gives "bookings", "tills.closed" gives "tills", and "" or ".x" gives "orders".
std::string lan_topic_of(std::string_view event_type)
{
    const std::string_view head = event_type.substr(0, event_type.find('.'));
    if (head.empty())
        return "orders";
    if (head == "booking")
        return "bookings";
    return std::string(head);
}

std::optional<std::string> lan_op_key(const json::value &payload)
{
    const auto op = lan_text(lan_member(payload, "op"));
    if (!op)
        return std::nullopt;
    // Bump and unbump share one key, so item "7" has the single row "kline:7" and the later action
    // replaces the earlier. Without an item id there is no key, as a made-up one would merge
    // different items.
    if (*op == "bump_kitchen_item" || *op == "unbump_kitchen_item") {
        if (auto item = lan_text(lan_member(payload, "item_id")))
            return "kline:" + *item;
        return std::nullopt;
    }
    const json::value *request = lan_member(payload, "request");
    if (*op == "record_staff_drink") {
        if (auto id = request ? lan_text(lan_member(*request, "id")) : std::nullopt)
            return *op + ":" + *id;
        return std::nullopt;
    }
    std::optional<std::string> ident;
    if (request) {
        const json::value *idem = lan_member(*request, "idempotency_key");
        if (idem)
            ident = lan_text(idem);
        // A client reference counts only when the request names no idempotency key at all.
        else
            ident = lan_text(lan_member(*request, "client_ref"));
    }
    // The first member holding text wins, in this order, and only when the request gave no
    // identity. If nothing is found the command's name stands in for it, as in "x:x", and all such
    // payloads of that command share one key.
    for (const char *member : {"item_id", "order_id", "ticket_id"}) {
        if (ident)
            break;
        ident = lan_text(lan_member(payload, member));
    }
    return *op + ":" + ident.value_or(*op);
}

// The fallback is used when there is no payload, when it does not parse, or when its command
// yields no key.
std::string lan_op_key_or(std::string_view fallback, const std::optional<std::string> &payload)
{
    if (payload) {
        json::error_code ec;
        const json::value parsed = stored_json_parse(*payload, ec);
        if (!ec)
            if (auto key = lan_op_key(parsed))
                return *key;
    }
    return std::string(fallback);
}

// True means a row was inserted or replaced, false that the existing row stayed. It takes no lock
// itself: the caller passes a database it already holds, as lan_record_event does.
CoreResult<bool> lan_log_insert(SQLite::Database &db, std::string_view branch_id,
                                const LanEvent &event, int64_t received_at_ms)
{
    const bool kitchen = lan_is_kitchen_key(event.key);
    try {
        SQLite::Statement insert(db, std::string(kLanInsert)
                                         + (kitchen ? kLanKitchenConflict : kLanKeepFirst));
        insert.bind(1, event.key);
        insert.bind(2, std::string(branch_id));
        insert.bind(3, event.topic);
        insert.bind(4, event.event_type);
        insert.bind(5, event.data);
        if (event.replay_op)
            insert.bind(6, *event.replay_op);
        else
            insert.bind(6);
        insert.bind(7, event.origin);
        insert.bind(8, event.sent_at_ms);
        insert.bind(9, received_at_ms);
        insert.bind(10, lan_key_hash(event.key));
        insert.bind(11, kitchen ? event.sent_at_ms : int64_t{0});
        // Only the kitchen statement has a twelfth parameter; binding it on the other one would
        // throw.
        if (kitchen)
            insert.bind(12, kLanClockWindowMs);
        // An event that changed nothing returns before the pruning, so repeated copies stay cheap.
        if (insert.exec() == 0)
            return false;
        // Along the branch's index: a written row costs one look at its oldest rows.
        SQLite::Statement prune(db, "DELETE FROM lan_log WHERE branch_id = ?1 AND "
                                    "received_at_ms < ?2");
        prune.bind(1, std::string(branch_id));
        prune.bind(2, lan_log_kept_since(received_at_ms));
        prune.exec();
        return true;
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

// Unlike the pruning after an insert, this covers all branches and takes the store lock itself. It
// returns the number of rows removed.
CoreResult<int> lan_log_prune(Store &store, int64_t now_ms)
{
    try {
        auto guard = store.lock();
        SQLite::Statement prune(guard.db(), "DELETE FROM lan_log WHERE received_at_ms < ?1");
        prune.bind(1, lan_log_kept_since(now_ms));
        return prune.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

void lan_record_event(Store &store, std::string_view branch_id, std::string_view origin,
                      std::string_view key, std::string_view event_type, std::string_view data,
                      int64_t time_ms)
{
    LanEvent event;
    event.key = std::string(key);
    event.branch_id = std::string(branch_id);
    event.topic = lan_topic_of(event_type);
    event.event_type = std::string(event_type);
    event.data = std::string(data);
    event.origin = std::string(origin);
    event.sent_at_ms = time_ms;
    // The event enters the log on this device, so send and receive time are the same. The replay
    // command stays unset and is stored as null.
    event.received_at_ms = time_ms;
    auto guard = store.lock();
    (void)lan_log_insert(guard.db(), branch_id, event, time_ms);
}

LanCloudSink::LanCloudSink(std::shared_ptr<Store> store, std::string branch_id,
                           std::string device_id, boost::asio::io_context *runtime)
    : store_(std::move(store))
    , branch_id_(std::move(branch_id))
    , device_id_(std::move(device_id))
    , runtime_(runtime)
{}

void LanCloudSink::set_mesh(std::shared_ptr<LanPeerMesh> mesh)
{
    std::lock_guard g(mesh_mutex_);
    mesh_ = std::move(mesh);
}

void LanCloudSink::record(std::string_view event_id, std::string_view event_type,
                          std::string_view data, std::optional<int64_t> now_ms)
{
    // The key depends on the branch and the event's id, not on the device: event 42 of branch b1
    // is "cloud:b1:42" wherever it arrives, so a copy from a peer meets the row already here.
    const std::string key = "cloud:" + branch_id_ + ":" + std::string(event_id);
    const int64_t time_ms = now_ms.value_or(base::system_clock().now_millis());
    lan_record_event(*store_, branch_id_, device_id_, key, event_type, data, time_ms);
    // The pointer is copied under the mutex and used outside it. The copy keeps the mesh alive for
    // the task even if set_mesh replaces it meanwhile.
    std::shared_ptr<LanPeerMesh> mesh;
    {
        std::lock_guard g(mesh_mutex_);
        mesh = mesh_;
    }
    // Without a mesh or a runtime the event is still in the log; it is just not passed on.
    if (!mesh || !runtime_)
        return;
    // The message owns its strings because the views given to `record` may be gone when the task
    // runs. An exception from the gossip is dropped by the completion handler and does not reach
    // the stream.
    LanGossipMessage message{
        key,         lan_topic_of(event_type), std::string(event_type), std::string(data), time_ms,
        std::nullopt};
    // The gossip runs as its own task so the stream is never held up by the network.
    boost::asio::co_spawn(*runtime_, lan_gossip_task(std::move(mesh), std::move(message)),
                          [](std::exception_ptr) {});
}

} // namespace velto::core
