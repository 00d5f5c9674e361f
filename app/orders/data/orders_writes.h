// The orders area's writes: each sends its request and, once the service has taken it,
// announces the paths it made out of date so the live queries reading them reload.
#pragma once

#include "api/client/orders.h"

#include "platform/provider_container.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace velto::orders {

// The key makes a retried void one void.
[[nodiscard]] QCoro::Task<> voidOrder(platform::ProviderContainer &container, QString orderId,
                                      QString idempotencyKey, api::VoidOrderRequest request);

} // namespace velto::orders
