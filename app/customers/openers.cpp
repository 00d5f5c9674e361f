/*
 * Opens or warms a customer's sheet on behalf of a widget, taking the provider container from that
 * widget, so a null context makes either call do nothing.
 */
#include "customers/openers.h"

#include "customers/sheet.h"

#include "kit/overlays.h"
#include "state/data/query_cache.h"

#include "platform/widgets/providers.h"

namespace velto::customers {

void openCustomer(QWidget *context, const QString &customerId, bool readOnly,
                  std::optional<QString> branchId, std::function<void()> closed)
{
    if (!context)
        return;
    CustomerSheetOptions options;
    options.openOrder = selling::singleOrderSheet(context);
    options.readOnly = readOnly;
    options.branchId = std::move(branchId);
    auto *route = showCustomerSheet(context, platform::widgets::containerOf(context), customerId,
                                    std::move(options));
    // An empty closed is skipped, since calling an empty std::function throws; the result the
    // route ends with is dropped.
    if (route && closed)
        route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
}

void warmCustomer(QWidget *context, const QString &customerId, std::optional<QString> branchId)
{
    if (!context)
        return;
    auto &container = platform::widgets::containerOf(context);
    const PeopleAccess access = container.read(peopleAccessProvider);
    state::DashPrefetcher prefetcher(container);
    // The branch counts only in the member lookup, and a user with neither right warms nothing.
    if (access.canView)
        prefetcher.warm(customerDetailProvider(customerId));
    else if (access.canSeeMembers)
        prefetcher.warm(loyaltyMemberProvider(LoyaltyMemberKey{std::move(branchId), customerId}));
}

} // namespace velto::customers
