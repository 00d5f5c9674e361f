/*
 * Turns queued outbox rows into events for the other devices of the branch. For each op id it
 * finds the queued row, maps the op type to an event type, builds the replay item, logs the event
 * under a key drawn from that item, and gossips it when there is a mesh. The store lock covers
 * only the version lookup and the log insert, so it is released before the gossip is awaited. The
 * overload that takes the core fills a publisher from it and awaits the other one.
 */
#include "core/mesh/lan_ops.h"

#include "core/ledger/rows.h"
#include "core/mesh/lan.h"
#include "core/mesh/peer_rows.h"
#include "core/outbox/core.h"
#include "core/outbox/replay_policy.h"
#include "core/session/core.h"
#include "core/store/outbox_queue.h"
#include "core/store/store.h"

#include "base/uuid.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace velto::core {

namespace {

struct LanOpEvent
{
    const char *op_type;
    const char *event_type;
};

// An op type absent from this table announces nothing. The event type also decides the topic:
// those that start with "ticket." go to "tickets", the rest, "till.cash_movement" included, to
// "orders".
constexpr LanOpEvent kLanOpEvents[] = {
    {"create_order", "order.created"},        {"void_order", "order.voided"},
    {"refund_order", "order.refunded"},       {"cash_movement", "till.cash_movement"},
    {"void_ticket", "ticket.voided"},         {"void_ticket_line", "ticket.line_voided"},
    {"settle_open_ticket", "ticket.settled"},
};

} // namespace

std::optional<std::string> lan_op_event_type(std::string_view op_type)
{
    for (const auto &event : kLanOpEvents)
        if (op_type == event.op_type)
            return std::string(event.event_type);
    return std::nullopt;
}

base::Task<void> lan_publish_op_events(LanOpPublisher publisher, std::vector<std::string> op_ids)
{
    try {
        // One read serves the whole loop, so an op queued after it is not found here.
        auto rows = store_outbox_pending(publisher.executor.store);
        if (!rows)
            co_return;
        for (const auto &op_id : op_ids) {
            const auto row = std::find_if(rows->begin(), rows->end(),
                                          [&](const OutboxRow &r) { return r.id == op_id; });
            if (row == rows->end())
                continue;
            const auto event_type = lan_op_event_type(row->op_type);
            if (!event_type)
                continue;
            const auto item = outbox_execute_op(publisher.executor, *row);
            if (!item)
                continue;
            const auto msg_id = base::Uuid::new_v4();
            if (!msg_id)
                continue;
            LanEvent event;
            event.replay_op = boost::json::serialize(item->body);
            // The key comes from the replay item, so an op published twice under two message ids
            // meets its own earlier log row. An order with idempotency key k1 is keyed
            // "create_order:k1"; the message id is the key only when the item yields none.
            event.key = lan_op_key_or(msg_id->hyphenated(), event.replay_op);
            event.branch_id = publisher.branch_id;
            event.topic = event_type->starts_with("ticket.") ? "tickets" : "orders";
            event.event_type = *event_type;
            event.data = "{}";
            event.origin = publisher.origin;
            {
                // Lookup and insert share one lock, so no other holder of it can log a toggle of
                // the same key between them.
                auto lock = publisher.executor.store.lock();
                LedgerDb db(lock);
                event.sent_at_ms = lan_log_version(db, event.key, publisher.server_now());
                // The insert's result is not looked at: gossip goes ahead whether the row was new
                // or already logged.
                if (!publisher.branch_id.empty())
                    (void)lan_log_insert(lock.db(), publisher.branch_id, event,
                                         publisher.device_now());
            }
            if (!publisher.mesh)
                continue;
            LanGossipMessage message{msg_id->hyphenated(), event.topic,      event.event_type,
                                     event.data,           event.sent_at_ms, event.replay_op};
            auto publishing = publisher.mesh->gossip(std::move(message));
            co_await std::move(publishing);
        }
    } catch (const std::exception &) {
        // Peers learn of the op from the service's feed instead.
    }
}

base::Task<void> lan_publish_op_events(std::shared_ptr<Core> core, std::vector<std::string> op_ids)
{
    // The lambdas that need the core hold it by shared pointer, so it lives as long as they do.
    // Branch and mesh are read once, so a mesh set later does not reach this publisher.
    LanOpPublisher publisher{ExecutorContext{core->store(),
                                             core->net().clock().skew_seconds(),
                                             [core] { return core->lan_device_id(); },
                                             {},
                                             core->session_branch_id()},
                             core->session_branch_id(),
                             core->lan_device_id(),
                             [core] { return core_server_now_ms(*core); },
                             [] { return now_ms(); },
                             core->lan_mesh()};
    auto publishing = lan_publish_op_events(std::move(publisher), std::move(op_ids));
    co_await std::move(publishing);
}

} // namespace velto::core
