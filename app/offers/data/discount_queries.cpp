/*
 * Loads an organisation's discounts and sends the create, update and delete requests. Reads and
 * writes meet at one path: the load makes its service read under it, and a write that succeeded
 * marks it stale so the list is fetched again. The writes use the container after their await, so
 * it has to outlive the task.
 */
#include "offers/data/discount_queries.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::offers {

namespace {

// Shared by the read and the announcement; with two different paths a write would not reload the
// list.
const QString kDiscountsPath = QStringLiteral("/discounts");

QCoro::Task<QList<api::Discount>> loadDiscounts(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, kDiscountsPath);
    co_return co_await api->discounts().listDiscounts(orgId);
}

void announceDiscounts(platform::ProviderContainer &container)
{
    state::markStale(container, discountWrites());
}

} // namespace

state::StalePaths discountWrites()
{
    return {kDiscountsPath};
}

const platform::Family<platform::FutureProvider<QList<api::Discount>>, QString> discountsProvider{
    "discountsProvider", loadDiscounts, platform::kAutoDispose};

QCoro::Task<api::Discount> createDiscount(platform::ProviderContainer &container,
                                          api::CreateDiscountRequest request)
{
    const auto api = container.read(state::apiProvider);
    api::Discount made = co_await api->discounts().createDiscount(std::move(request));
    // Placed after the await: if the request throws, nothing is marked stale.
    announceDiscounts(container);
    co_return made;
}

QCoro::Task<api::Discount> updateDiscount(platform::ProviderContainer &container, QString id,
                                          api::UpdateDiscountRequest request)
{
    const auto api = container.read(state::apiProvider);
    api::Discount saved = co_await api->discounts().updateDiscount(std::move(request), id);
    announceDiscounts(container);
    co_return saved;
}

QCoro::Task<> setDiscountActive(platform::ProviderContainer &container, QString id, bool active)
{
    // The other fields of the request are left unset. Going through updateDiscount also brings the
    // stale mark, so none is made here.
    api::UpdateDiscountRequest request;
    request.isActive = active;
    (void)co_await updateDiscount(container, std::move(id), std::move(request));
}

QCoro::Task<> deleteDiscount(platform::ProviderContainer &container, QString id)
{
    const auto api = container.read(state::apiProvider);
    co_await api->discounts().deleteDiscount(std::move(id));
    announceDiscounts(container);
}

} // namespace velto::offers
