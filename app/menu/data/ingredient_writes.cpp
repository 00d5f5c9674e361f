/*
 * Builds the form for a new catalogue ingredient and sends its body as the create request. The
 * cost is parsed twice by the same reader: once to refuse bad text under the field, and once to
 * write the number into the body. The two must agree on the grammar, or text accepted by the check
 * could be written as null.
 */
#include "menu/data/ingredient_writes.h"

#include "menu/data/menu_queries.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

namespace velto::menu {

std::optional<api::IngredientCategory>
defaultIngredientCategory(const QList<api::IngredientCategory> &categories)
{
    // The slug wins wherever it stands: dairy, general gives general, while dairy, meat gives
    // dairy. The empty test has to come before first(), which must not be called on an empty list.
    for (const api::IngredientCategory &category : categories) {
        if (category.slug == QStringLiteral("general"))
            return category;
    }
    if (categories.isEmpty())
        return std::nullopt;
    return categories.first();
}

state::FormSpec newIngredientForm(std::vector<state::FieldOption> units)
{
    state::FormSpec spec;
    spec.fields = {
        // On the form host a blank name is refused under its field at Save, not a greyed Save.
        state::textField(newIngredientKeys::name, QStringLiteral("inventory.catalog.name"))
            .required()
            .focusedFirst(),
        state::providerSelectField(newIngredientKeys::category,
                                   QStringLiteral("inventory.catalog.category"))
            .wireName(QStringLiteral("category_id"))
            .emptyAs(state::EmptyAs::Null),
        state::selectField(newIngredientKeys::unit, QStringLiteral("inventory.catalog.unit"),
                           std::move(units))
            .startingAt(QStringLiteral("g")),
        // By the fine-cost grammar, to hundredths of a piastre as every ingredient cost is, not
        // whole piastres; a text that does not read is refused under the field, not sent as null.
        state::numberField(newIngredientKeys::cost, QStringLiteral("inventory.catalog.costPerUnit"))
            .wireName(QStringLiteral("cost_per_unit"))
            .emptyAs(state::EmptyAs::Null)
            .placeholderAsIs(state::kMissingText)
            .readsAs(state::NumberKind::FineCost, state::NumberRules{})
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                const state::TypedValue<double> cost = state::readFineCost(value.toString());
                // A blank cost is allowed and becomes null in the body; other text has to parse.
                if (cost.ok() || cost.blank())
                    return std::nullopt;
                // Too large a cost has its own message; the other refusals take the shared
                // fine-cost key.
                if (cost.refusal == state::NumberRefusal::TooLarge)
                    return QStringLiteral("menu.costTooLarge");
                return QString::fromLatin1(
                    state::numberRefusalKey(state::NumberKind::FineCost, cost.refusal));
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // Written by hand so that the body holds a JSON number and not the typed text. The
                // key is always set: a cost without a value is an explicit null.
                const state::TypedValue<double> cost = state::readFineCost(value.toString());
                if (cost.value)
                    body["cost_per_unit"] = *cost.value;
                else
                    body["cost_per_unit"] = nullptr;
            }),
    };
    // These are the form's own keys, so the category is named "category" here although it is sent
    // as "category_id".
    spec.sideBySide = {{{QStringLiteral("category"), QStringLiteral("unit")}, 300}};
    return spec;
}

QCoro::Task<api::OrgIngredient> createIngredient(std::shared_ptr<api::DashboardApi> api,
                                                 QString orgId, boost::json::object body)
{
    // The client is held by value as a shared pointer, so it stays alive while the create is
    // awaited.
    co_return co_await api->inventory().createCatalogItem(
        state::requestOf<api::CreateCatalogItemRequest>(body), orgId);
}

} // namespace velto::menu
