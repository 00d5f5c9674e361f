/*
 * Sends the one write of the orders area and tells the live queries about it only after the
 * request has come back.
 */
#include "orders/data/orders_writes.h"

#include "orders/data/orders_queries.h"

#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/stale_paths.h"

namespace velto::orders {

// The container is held by reference across the await, so it must outlive the task.
QCoro::Task<> voidOrder(platform::ProviderContainer &container, QString orderId,
                        QString idempotencyKey, api::VoidOrderRequest request)
{
    const state::StaleMarker marked(container, stale::orderVoided(orderId));
    const auto api
        = state::apiWithIdempotencyKey(container.read(state::transportProvider), idempotencyKey);
    (void)co_await api->orders().voidOrder(orderId, request);
    // Not reached when the await throws, so a failed void announces nothing here.
    marked();
}

} // namespace velto::orders
