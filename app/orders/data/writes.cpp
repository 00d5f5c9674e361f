/*
 * Voids an order on the server under the caller's idempotency key, then tells the realtime bus
 * about it.
 */
#include "orders/data/writes.h"

#include "orders/data/providers.h"

#include "state/data/core_providers.h"
#include "state/data/header_transport.h"

namespace velto::orders {

QCoro::Task<> voidOrder(platform::ProviderContainer &container, QString orderId,
                        QString idempotencyKey, api::VoidOrderRequest request)
{
    const auto bus = container.read(state::realtimeBusProvider);
    const auto api
        = state::apiWithIdempotencyKey(container.read(state::transportProvider), idempotencyKey);
    (void)co_await api->orders().voidOrder(orderId, request);
    // Reached only when the request succeeded; an exception from the await skips it and goes to
    // the caller.
    bus->invalidate(SellInvalidate::orderVoided(orderId));
}

} // namespace velto::orders
