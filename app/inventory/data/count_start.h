// Starting a count: the start dialog's form (what the count covers: every ingredient, one
// category or chosen ingredients), the request it makes and its write.
#pragma once

#include <memory>

#include "api/client/stocktakes.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "platform/provider_container.h"

#include <QCoroTask>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::inventory {

namespace countKeys {
inline constexpr state::FormKey<QString> scope{"scope"};
inline constexpr state::FormKey<QString> category_id{"category_id"};
// The chosen ingredients, one line each.
inline constexpr state::FormKey<QVariantList> items{"items"};
} // namespace countKeys

namespace countItemKeys {
inline constexpr state::FormKey<QString> ingredient{"org_ingredient_id"};
} // namespace countItemKeys

[[nodiscard]] const state::FormSpec &countStartForm();
// The choice of the scope in force only; the three members always go, null when not chosen.
[[nodiscard]] api::CreateStocktakeRequest countStartRequest(const state::FormDraft &draft);
// Starts the count at the branch through `api` (the form host's, whose writes carry their keys);
// every stock read refetches once the service took it.
[[nodiscard]] QCoro::Task<api::StocktakeFull> startCount(platform::ProviderContainer &container,
                                                         std::shared_ptr<api::DashboardApi> api,
                                                         QString branchId,
                                                         api::CreateStocktakeRequest request);

} // namespace velto::inventory
