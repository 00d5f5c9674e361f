// Recording waste: the record dialog's form (ingredient, quantity, reason, note), what the typed
// quantity allows against the branch's stock, the request it makes and its write.
#pragma once

#include <memory>

#include "api/client/inventory_stock.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "platform/provider_container.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::inventory {

namespace wasteKeys {
inline constexpr state::FormKey<QString> ingredient{"ingredient"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
inline constexpr state::FormKey<QString> reason{"reason"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace wasteKeys

// The reasons a user may give, in the order offered.
[[nodiscard]] QStringList wasteReasons();
[[nodiscard]] const state::FormSpec &wasteForm();

// What the typed quantity allows: none when it does not read or is not above zero; exceeds when
// the chosen ingredient's stock row holds less (no row: nothing to compare with).
struct WasteQuantity
{
    std::optional<double> quantity;
    bool exceeds = false;
    [[nodiscard]] bool recordable() const { return quantity && !exceeds; }
};
[[nodiscard]] WasteQuantity wasteQuantity(const QString &typed, const api::BranchStockRow *chosen);
// None while no ingredient is chosen or the quantity may not be recorded.
[[nodiscard]] std::optional<api::CreateWasteRequest>
wasteRequest(const state::FormDraft &draft, const api::BranchStockRow *chosen);
// No stock row of the branch has ever moved (an empty list included): a count comes first.
[[nodiscard]] bool wasteNeedsFirstCount(const QList<api::BranchStockRow> &rows);

// Writes the waste through `api` (the form host's, whose writes carry their keys); every stock
// read refetches once the service took it.
[[nodiscard]] QCoro::Task<api::StockMovement> recordWaste(platform::ProviderContainer &container,
                                                          std::shared_ptr<api::DashboardApi> api,
                                                          QString branchId,
                                                          api::CreateWasteRequest request);

} // namespace velto::inventory
