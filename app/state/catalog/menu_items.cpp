/*
 * Loads the current organisation's menu items as slim option records, sending the request through
 * the transport and parsing the raw answer itself. It takes no key: the organisation is watched,
 * so choosing another one loads the list again.
 */
#include "state/catalog/menu_items.h"

#include "state/query/service_read.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"

#include <QCoroTask>

#include <chrono>

namespace velto::state {

namespace {

constexpr std::chrono::seconds kMenuItemsStale{300};

QCoro::Task<QList<api::MenuOptionItem>> loadMenuOptionItems(platform::Ref ref)
{
    // Registered before the organisation is checked, so even the empty result without one is tied
    // to this path.
    const auto api = serviceRead(ref, QStringLiteral("/menu-items"), kMenuItemsStale);
    const std::optional<QString> org = ref.watch(orgIdProvider);
    if (!org)
        co_return {};
    const api::ApiResponse response
        = co_await api->transport()->send(api::fullMenuItemsRequest(*org));
    co_return api::menuOptionItemsOfAnswer(response);
}

} // namespace

const platform::FutureProvider<QList<api::MenuOptionItem>> menuOptionItemsProvider{
    "menuOptionItemsProvider", loadMenuOptionItems, platform::kAutoDispose};

} // namespace velto::state
