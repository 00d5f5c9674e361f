/*
 * Turns the choices in a start dialog's draft into the request that creates a stocktake, and sends
 * it. The form marks its three fields as not sent, so the request is built by countStartRequest
 * from the draft and not by the form's own writers. The scope decides both which choice is checked
 * and which one reaches the request; both places read it through one helper, so they agree on a
 * draft that holds none. startCount then makes the write and marks the stock reads stale after it.
 */
#include "inventory/data/count_start.h"

#include "inventory/data/inventory_queries.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

#include "api/client/facade.h"

namespace velto::inventory {

namespace {

// An empty scope reads as "full", the value the select starts at, so such a draft needs neither a
// category nor items.
QString scopeOf(const state::FormDraft &draft)
{
    const QString scope = draft.value(countKeys::scope);
    return scope.isEmpty() ? QStringLiteral("full") : scope;
}

// A choice is needed only by the scope it belongs to.
state::FieldCheckFunction neededFor(QString scope, QString messageKey)
{
    // Both strings are captured by value because the check is kept in a static spec and outlives
    // this call.
    return [scope, messageKey](const QVariant &value,
                               const state::FormDraft &draft) -> std::optional<QString> {
        // A list is tested as a list: QVariant turns a QVariantList into an empty string, so the
        // text test alone would refuse every choice of items.
        const bool empty = value.typeId() == QMetaType::QVariantList ? value.toList().isEmpty()
                                                                     : value.toString().isEmpty();
        if (scopeOf(draft) == scope && empty)
            return messageKey;
        return std::nullopt;
    };
}

std::shared_ptr<const state::FormSpec> itemLine()
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {state::providerSelectField(countItemKeys::ingredient, QString())};
    return line;
}

} // namespace

const state::FormSpec &countStartForm()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const state::FormSpec spec = [] {
        state::FormSpec out;
        out.fields = {
            state::selectField(
                countKeys::scope, QStringLiteral("inventory.stocktakes.scopeTitle"),
                {{QStringLiteral("full"), QStringLiteral("inventory.stocktakes.scopeFull"), {}},
                 {QStringLiteral("category"),
                  QStringLiteral("inventory.stocktakes.scopeCategory"),
                  {}},
                 {QStringLiteral("items"), QStringLiteral("inventory.stocktakes.scopeItems"), {}}})
                .startingAt(QStringLiteral("full"))
                .notSent(),
            state::providerSelectField(countKeys::category_id,
                                       QStringLiteral("inventory.catalog.category"))
                .check(neededFor(QStringLiteral("category"),
                                 QStringLiteral("inventory.stocktakes.pickCategory")))
                .notSent(),
            state::subFormsField(countKeys::items, QString(), itemLine())
                .check(neededFor(QStringLiteral("items"),
                                 QStringLiteral("inventory.stocktakes.pickItems")))
                .notSent(),
        };
        return out;
    }();
    return spec;
}

api::CreateStocktakeRequest countStartRequest(const state::FormDraft &draft)
{
    api::CreateStocktakeRequest request;
    request.explicitNulls = {QStringLiteral("category_id"), QStringLiteral("note"),
                             QStringLiteral("org_ingredient_ids")};
    const QString scope = scopeOf(draft);
    const QString category = draft.value(countKeys::category_id);
    QStringList items;
    for (const QVariant &line : draft.value(countKeys::items))
        items << line.toMap().value(countItemKeys::ingredient.name()).toString();
    // The draft can still hold a category picked before the scope was switched, so the scope is
    // tested as well as the value. With scope "items" and both choices filled, only
    // orgIngredientIds is set.
    if (scope == u"category" && !category.isEmpty())
        request.categoryId = category;
    if (scope == u"items" && !items.isEmpty())
        request.orgIngredientIds = QList<QString>(items.begin(), items.end());
    return request;
}

QCoro::Task<api::StocktakeFull> startCount(platform::ProviderContainer &container,
                                           std::shared_ptr<api::DashboardApi> api, QString branchId,
                                           api::CreateStocktakeRequest request)
{
    const state::StaleMarker marks(container, stale::stock());
    api::StocktakeFull started
        = co_await api->stocktakes().createStocktake(std::move(request), branchId);
    // Reached only when the create returned; if it throws, the coroutine ends before this call.
    marks();
    co_return started;
}

} // namespace velto::inventory
