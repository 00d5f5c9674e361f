/*
 * Carries a waste entry from the dialog to the service. The form spec defines the fields,
 * wasteQuantity judges the typed amount against the chosen ingredient's stock, wasteRequest turns
 * an acceptable draft into a body, and recordWaste sends it and then marks the stock reads stale.
 * The form and the request share the keys in wasteKeys and the default reason "expired".
 */
#include "inventory/data/waste_record.h"

#include "inventory/data/inventory_queries.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/format/number_kinds.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"

namespace velto::inventory {

QStringList wasteReasons()
{
    return {QStringLiteral("expired"),        QStringLiteral("spoiled"), QStringLiteral("damaged"),
            QStringLiteral("overproduction"), QStringLiteral("theft"),   QStringLiteral("other")};
}

// Built once, on the first call, and shared from then on, so the returned reference stays valid.
// It holds translation keys rather than translated words.
const state::FormSpec &wasteForm()
{
    static const state::FormSpec spec = [] {
        std::vector<state::FieldOption> reasons;
        for (const QString &reason : wasteReasons())
            reasons.push_back({reason, QStringLiteral("inventory.waste.reasons.") + reason, {}});
        state::FormSpec out;
        out.fields = {
            state::providerSelectField(wasteKeys::ingredient,
                                       QStringLiteral("inventory.waste.ingredient"))
                .required()
                .placeholder(QStringLiteral("inventory.stock.pickIngredient"))
                .wireName(QStringLiteral("org_ingredient_id")),
            state::textField(wasteKeys::quantity, QStringLiteral("inventory.waste.quantity"))
                .maxLength(32)
                .readsAs(state::NumberKind::Quantity, state::quantityRules())
                .leftToRight(),
            state::selectField(wasteKeys::reason, QStringLiteral("inventory.waste.reason"),
                               std::move(reasons))
                .startingAt(QStringLiteral("expired")),
            state::textField(wasteKeys::note, QStringLiteral("inventory.waste.note"))
                .optional()
                .emptyAs(state::EmptyAs::Null)
                .maxLength(500)
                .markedOptional()
                .lines(2, 4),
        };
        return out;
    }();
    return spec;
}

// With 5 on hand, a typed 5 is recordable, while 5.5 keeps its quantity but sets exceeds. Zero, a
// negative or unreadable text leaves the quantity none and exceeds false, so the two refusals can
// be told apart.
WasteQuantity wasteQuantity(const QString &typed, const api::BranchStockRow *chosen)
{
    WasteQuantity out;
    const state::TypedValue<double> read = state::readQuantity(typed);
    if (!read.ok() || !read.value || *read.value <= 0)
        return out;
    out.quantity = read.value;
    out.exceeds = chosen && *read.value > chosen->onHand;
    return out;
}

std::optional<api::CreateWasteRequest> wasteRequest(const state::FormDraft &draft,
                                                    const api::BranchStockRow *chosen)
{
    const QString ingredient = draft.value(wasteKeys::ingredient);
    const WasteQuantity quantity = wasteQuantity(draft.value(wasteKeys::quantity), chosen);
    if (ingredient.isEmpty() || !quantity.recordable())
        return std::nullopt;
    api::CreateWasteRequest request;
    request.explicitNulls = {QStringLiteral("note")};
    const QString note = draft.value(wasteKeys::note).trimmed();
    // A note of spaces alone trims to nothing and stays unset.
    if (!note.isEmpty())
        request.note = note;
    request.orgIngredientId = ingredient;
    request.quantity = *quantity.quantity;
    request.reason = draft.value(wasteKeys::reason);
    // Falls back to the reason the form starts at, so the request does not leave with an empty
    // one.
    if (request.reason.isEmpty())
        request.reason = QStringLiteral("expired");
    return request;
}

// A single row with activity is enough to answer false.
bool wasteNeedsFirstCount(const QList<api::BranchStockRow> &rows)
{
    for (const api::BranchStockRow &row : rows) {
        if (row.hasActivity)
            return false;
    }
    return true;
}

QCoro::Task<api::StockMovement> recordWaste(platform::ProviderContainer &container,
                                            std::shared_ptr<api::DashboardApi> api,
                                            QString branchId, api::CreateWasteRequest request)
{
    const state::StaleMarker marks(container, stale::stock());
    api::StockMovement recorded
        = co_await api->inventory().createWaste(std::move(request), branchId);
    // Reached only when the write has returned: a failure thrown from the await above skips it,
    // and no read is marked stale for a waste that was not confirmed.
    marks();
    co_return recorded;
}

} // namespace velto::inventory
