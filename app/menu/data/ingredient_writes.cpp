#include "menu/data/ingredient_writes.h"

#include "menu/data/menu_queries.h"

#include "api/client/inventory.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"

#include <stdexcept>

namespace velto::menu {

std::optional<api::IngredientCategory>
defaultIngredientCategory(const QList<api::IngredientCategory> &categories)
{
    for (const api::IngredientCategory &category : categories) {
        if (category.slug == QStringLiteral("general"))
            return category;
    }
    if (categories.isEmpty())
        return std::nullopt;
    return categories.first();
}

QCoro::Task<api::OrgIngredient> createIngredient(platform::ProviderContainer &container,
                                                 NewIngredient ingredient)
{
    api::CreateCatalogItemRequest request;
    request.name = ingredient.name.trimmed();
    request.unit = ingredient.unit;
    request.categoryId = ingredient.categoryId;
    const state::TypedValue<double> cost = state::readFineCost(ingredient.costText);
    if (cost.refusal == state::NumberRefusal::TooLarge)
        throw std::range_error("Cannot create the ingredient: its cost is too large");
    // Never a guessed cost: a text that does not read sends nothing.
    if (!cost.ok() && !cost.blank())
        throw std::invalid_argument("Cannot create the ingredient: its cost does not read");
    if (cost.value)
        request.costPerUnit = *cost.value;
    request.explicitNulls = {QStringLiteral("category_id"), QStringLiteral("cost_per_unit")};
    const api::OrgIngredient created = co_await container.read(state::apiProvider)
                                           ->inventory()
                                           .createCatalogItem(std::move(request), ingredient.orgId);
    state::markStale(container, stale::recipes());
    co_return created;
}

} // namespace velto::menu
