// The discounts of an organisation as the discounts page and dialog read them, and the writes
// that change them; every write announces "/discounts" so the list reads again.
#pragma once

#include "api/client/discounts.h"

#include "platform/provider_async.h"

#include "state/data/stale_paths.h"

#include <QCoroTask>

#include <QList>
#include <QString>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::offers {

// The organisation's discounts in the service's order; reloads when "/discounts" is announced.
extern const platform::Family<platform::FutureProvider<QList<api::Discount>>, QString>
    discountsProvider;

// What a discount's write makes stale: the discounts list.
[[nodiscard]] state::StalePaths discountWrites();
[[nodiscard]] QCoro::Task<api::Discount> createDiscount(platform::ProviderContainer &container,
                                                        api::CreateDiscountRequest request);
[[nodiscard]] QCoro::Task<api::Discount> updateDiscount(platform::ProviderContainer &container,
                                                        QString id,
                                                        api::UpdateDiscountRequest request);
// Only the active flag changes.
[[nodiscard]] QCoro::Task<> setDiscountActive(platform::ProviderContainer &container, QString id,
                                              bool active);
[[nodiscard]] QCoro::Task<> deleteDiscount(platform::ProviderContainer &container, QString id);

} // namespace velto::offers
