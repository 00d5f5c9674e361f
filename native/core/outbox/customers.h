// The customer chosen for an open ticket or a bill while offline, kept in step with the queued
// commands as their acknowledgements come back: the ticket's mark follows the ticket to its
// server id, records which replay delivered the customer, and a settled bill whose answer lacks
// the customer gets an attach command queued. Runs on the drain's task.
#pragma once

#include "core/error.h"
#include "core/outbox/core.h"
#include "core/store/store.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velto::core {

// What the customer bookkeeping needs of the core.
struct CustomerHooks
{
    Store &store;
    std::function<OutboxStamp()> stamp;
    std::function<int64_t()> server_now_ms;
    // Another drain pass after the running one.
    std::function<void()> spawn_drain;
    // A warning for the diagnostic log: the event name and the error's display text.
    std::function<void(const std::string &event, const std::string &detail)> record_event;
};

// The customer of the mark under `key`: none when there is no readable mark; an empty optional
// inside when the mark names no customer.
[[nodiscard]] std::optional<std::optional<std::string>>
customer_mark_customer_id(Store &store, const std::string &key);

// After an "open_ticket" acknowledgement: the ticket's mark moves from its client id to the
// server id, with the answer's sync sequence (0 when none).
void customers_rekey_ticket_customer(const CustomerHooks &hooks, const std::string &client_id,
                                     const std::string &server_id, std::optional<int64_t> sync_seq);
// After a "set_ticket_customer" acknowledgement: the mark records the sync sequence when it
// still names the customer the acknowledged command carried.
void customers_mark_ticket_customer_sent(const CustomerHooks &hooks, const std::string &payload,
                                         std::optional<int64_t> sync_seq);
// After a "settle_open_ticket" acknowledgement: queues an attach of the bill's customer when the
// answer does not carry one and no attach is live.
void customers_reconcile_settle(const CustomerHooks &hooks, const std::string &order_key,
                                const boost::json::value &answer);
// Queues (or re-queues) the attach of the customer to the order, after the order's own rows
// and the customer's creation; a second, dependent row when the first is in flight. True when
// an attach row for the order is live afterwards.
[[nodiscard]] CoreResult<bool> store_rekey_customer_ops(const CustomerHooks &hooks,
                                                        const std::string &order_key,
                                                        const std::string &customer_id);

} // namespace velto::core
