#include "core/outbox/customers.h"

#include "core/store/outbox_queue.h"
#include "core/store/store.h"
#include "core/store/stored_json.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace json = boost::json;

namespace {

// Compact, keys in sorted order.
std::string ticket_mark_text(const std::optional<std::string> &customer, int64_t sent_seq)
{
    json::object mark;
    mark["customer_id"] = customer ? json::value(*customer) : json::value(nullptr);
    mark["sent_seq"] = sent_seq;
    return json::serialize(mark);
}

} // namespace

std::optional<std::optional<std::string>> customer_mark_customer_id(Store &store,
                                                                    const std::string &key)
{
    auto text = store.kv_get(key);
    if (!text || !*text)
        return std::nullopt;
    boost::system::error_code ec;
    const json::value mark = stored_json_parse(**text, ec);
    if (ec)
        return std::nullopt;
    if (mark.is_object())
        if (const auto *id = mark.get_object().if_contains("customer_id"); id && id->is_string())
            return std::optional<std::string>(std::string(id->get_string()));
    return std::optional<std::string>();
}

void customers_rekey_ticket_customer(const CustomerHooks &hooks, const std::string &client_id,
                                     const std::string &server_id, std::optional<int64_t> sync_seq)
{
    const auto mark = customer_mark_customer_id(hooks.store, "ticket_customer:" + client_id);
    if (!mark)
        return;
    std::optional<CoreError> failed;
    {
        auto l = hooks.store.lock();
        try {
            l.cached("BEGIN").exec();
            auto &drop = l.cached("DELETE FROM kv WHERE k=?1");
            drop.bind(1, "ticket_customer:" + client_id);
            drop.exec();
            Store::kv_upsert(l, "ticket_customer:" + server_id,
                             ticket_mark_text(*mark, sync_seq.value_or(0)), now_rfc3339());
            l.cached("COMMIT").exec();
        } catch (const std::exception &e) {
            store_rollback(l.db());
            failed = core_error_from_db(e);
        }
    }
    if (failed && hooks.record_event)
        hooks.record_event("customers.rekey_ticket_customer", failed->display());
}

void customers_mark_ticket_customer_sent(const CustomerHooks &hooks, const std::string &payload,
                                         std::optional<int64_t> sync_seq)
{
    boost::system::error_code ec;
    const json::value parsed = stored_json_parse(payload, ec);
    if (ec || !parsed.is_object())
        return;
    const auto *ticket = parsed.get_object().if_contains("ticket_id");
    if (!ticket || !ticket->is_string())
        return;
    const std::string key = "ticket_customer:" + std::string(ticket->get_string());
    const auto mark = customer_mark_customer_id(hooks.store, key);
    if (!mark)
        return;
    // A mark naming another customer is a newer choice than the acknowledged command.
    const auto *sent = parsed.get_object().if_contains("customer_id");
    if (sent && sent->is_string()) {
        if (!*mark || **mark != std::string_view(sent->get_string()))
            return;
    } else if (*mark) {
        return;
    }
    (void)hooks.store.kv_put(key, ticket_mark_text(*mark, sync_seq.value_or(0)));
}

void customers_reconcile_settle(const CustomerHooks &hooks, const std::string &order_key,
                                const json::value &answer)
{
    const auto mark = customer_mark_customer_id(hooks.store, "order_customer:" + order_key);
    if (!mark || !*mark)
        return;
    if (answer.is_object())
        if (const auto *id = answer.get_object().if_contains("customer_id"); id && id->is_string())
            return;
    if (auto live = store_outbox_seq_of(hooks.store, "attach:" + order_key); live && *live)
        return;
    if (auto queued = store_rekey_customer_ops(hooks, order_key, **mark);
        !queued && hooks.record_event)
        hooks.record_event("customers.reconcile_settle", queued.error().display());
}

CoreResult<bool> store_rekey_customer_ops(const CustomerHooks &hooks, const std::string &order_key,
                                          const std::string &customer_id)
{
    std::optional<int64_t> depends_on;
    for (const std::string &id : {order_key, order_key + ":settle", "customer:" + customer_id}) {
        auto seq = store_outbox_seq_of(hooks.store, id);
        if (!seq)
            return tl::unexpected(seq.error());
        if (*seq)
            depends_on = std::max(depends_on.value_or(**seq), **seq);
    }
    const std::string attach_id = "attach:" + order_key;
    const OutboxStamp stamp = hooks.stamp ? hooks.stamp() : OutboxStamp{};
    json::object payload;
    payload["customer_id"] = customer_id;
    payload["order_id"] = order_key;
    const int64_t server_now = hooks.server_now_ms ? hooks.server_now_ms() : 0;
    NewOutboxOp op;
    op.id = attach_id;
    op.idempotency_key = attach_id;
    op.op_type = "attach_customer";
    op.payload = json::serialize(payload);
    op.event_at = base::format_rfc3339(base::from_unix_millis(server_now), base::Offset::Utc,
                                       base::Fraction::Auto);
    op.user_id = stamp.user_id;
    op.clock_offset_ms = stamp.clock_offset_ms;
    op.entity_type = "order_customer";
    op.entity_id = order_key;
    op.depends_on_seq = depends_on;

    {
        auto l = hooks.store.lock();
        auto &db = l.db();
        try {
            l.cached("BEGIN").exec();
            auto &drop = l.cached("DELETE FROM outbox WHERE id=?1 AND status='acked'");
            drop.bind(1, attach_id);
            drop.exec();
            const std::optional<int64_t> inflight = store_outbox_in_flight_seq(l, attach_id);
            if (!inflight) {
                if (auto queued = store_outbox_enqueue(l, op); !queued) {
                    store_rollback(db);
                    return tl::unexpected(queued.error());
                }
                // A pending or dead attach that was already there goes again with the new
                // customer and a clean history.
                auto &requeue
                    = l.cached("UPDATE outbox SET payload=?2, event_at=?3, depends_on_seq=?4, "
                               "status='pending',\n"
                               "                                attempts=0, next_attempt_at=0, "
                               "last_error=NULL\n"
                               "                          WHERE id=?1 AND status IN "
                               "('pending','dead')");
                requeue.bind(1, attach_id);
                requeue.bind(2, op.payload);
                requeue.bind(3, op.event_at);
                if (depends_on)
                    requeue.bind(4, *depends_on);
                requeue.exec();
            } else {
                // The first attach is on its way: a second one follows it.
                auto uuid = base::Uuid::new_v4();
                if (!uuid)
                    throw std::runtime_error("uuid: " + uuid.error().message());
                NewOutboxOp second = op;
                second.id = attach_id + ":" + uuid->hyphenated();
                second.idempotency_key = second.id;
                second.depends_on_seq = std::max(depends_on.value_or(*inflight), *inflight);
                if (auto queued = store_outbox_enqueue(l, second); !queued) {
                    store_rollback(db);
                    return tl::unexpected(queued.error());
                }
            }
            json::object mark;
            mark["customer_id"] = customer_id;
            Store::kv_upsert(l, "order_customer:" + order_key, json::serialize(mark), op.event_at);
            l.cached("COMMIT").exec();
        } catch (const std::exception &e) {
            store_rollback(db);
            return tl::unexpected(core_error_from_db(e));
        }
    }
    if (hooks.spawn_drain)
        hooks.spawn_drain();
    auto live = store_outbox_seq_of(hooks.store, attach_id);
    if (!live)
        return tl::unexpected(live.error());
    return live->has_value();
}

} // namespace velto::core
