/*
 * Carries out the ingredient writes as ordered coroutine steps: a new category, then the item,
 * then the pars of each branch. The order is fixed by the ids, as the category's goes into the
 * item's body and the item's into the par requests. saveSteps records what it made in the shared
 * IngredientSaveMemory as soon as each answer arrives, so a later attempt with the same memory
 * continues from there. saveIngredient wraps these steps and reads that memory after a failure to
 * decide whether the stock reads are stale.
 */
#include "inventory/data/ingredient_writes.h"

#include "inventory/data/inventory_queries.h"

#include "state/data/core_providers.h"
#include "state/forms/form_body.h"

#include "api/client/facade.h"

#include <boost/json/value.hpp>

#include <exception>

namespace velto::inventory {

namespace json = boost::json;

namespace {

// Both keys are present, an unset bound as null: a minimum of 5 alone gives "par_min" 5 and
// "par_max" null. The test is on the optional, so a bound of 0 goes as a number.
json::object parBody(const BranchPars &pars)
{
    json::object body;
    body["par_max"] = pars.max ? json::value(*pars.max) : json::value(nullptr);
    body["par_min"] = pars.min ? json::value(*pars.min) : json::value(nullptr);
    return body;
}

QCoro::Task<api::OrgIngredient> updateItem(std::shared_ptr<const api::DashboardApi> api,
                                           QString orgId, api::OrgIngredient target,
                                           json::object body)
{
    const json::value *unit = body.if_contains("unit");
    // A body without a unit, or with the stored one, counts as unchanged, and everything then goes
    // in one request.
    const bool unitChanged
        = unit && unit->is_string()
          && QString::fromUtf8(unit->get_string().data(), qsizetype(unit->get_string().size()))
                 != target.unit;
    // The outer optional tells a cost missing from the body from one that is there as null, which
    // means clearing it.
    std::optional<json::value> cost;
    if (unitChanged) {
        if (const json::value *typed = body.if_contains("cost_per_unit")) {
            cost = *typed;
            body.erase("cost_per_unit");
        }
    }
    auto first = state::requestOf<api::UpdateCatalogItemRequest>(body);
    api::OrgIngredient saved
        = co_await api->inventory().updateCatalogItem(std::move(first), target.id, orgId);
    // A null cost becomes nullopt, so it compares equal to an item without a cost and no second
    // request goes. If the item had 2.5, the two differ and the null is sent. The comparison uses
    // the target as passed in, not the first answer.
    const std::optional<double> typed = cost && cost->is_number()
                                            ? std::optional<double>(cost->to_number<double>())
                                            : std::nullopt;
    if (cost && typed != target.costPerUnit) {
        json::object costOnly;
        costOnly["cost_per_unit"] = *cost;
        auto second = state::requestOf<api::UpdateCatalogItemRequest>(costOnly);
        saved = co_await api->inventory().updateCatalogItem(std::move(second), target.id, orgId);
    }
    co_return saved;
}

QCoro::Task<api::OrgIngredient> saveSteps(std::shared_ptr<const api::DashboardApi> api,
                                          IngredientSave save,
                                          std::shared_ptr<IngredientSaveMemory> memory)
{
    if (save.newCategoryName) {
        const QString name = save.newCategoryName->trimmed();
        // The name is compared after trimming. A retry with " Dairy " reuses the category made as
        // "Dairy", while one with "Cheese" makes another and replaces the remembered one.
        if (!memory->createdCategory || memory->createdCategory->second != name) {
            api::CreateIngredientCategoryRequest request;
            request.name = name;
            const api::IngredientCategory made = co_await api->inventory().createIngredientCategory(
                std::move(request), save.orgId);
            memory->createdCategory = std::make_pair(made.id, name);
        }
        // Set on a retry too, because the form's writer leaves the member out when a new category
        // is chosen.
        save.body["category_id"] = json::string(memory->createdCategory->first.toStdString());
    }
    // Editing ends here, so pars given with an existing item are not sent.
    if (save.item)
        co_return co_await updateItem(api, save.orgId, *save.item, save.body);
    // The item exists from an earlier attempt, so the current body is applied as an update and
    // changes typed since then still reach it. The answer replaces the remembered item, which a
    // further attempt compares its unit with.
    if (memory->created) {
        memory->created = co_await updateItem(api, save.orgId, *memory->created, save.body);
    } else {
        auto request = state::requestOf<api::CreateCatalogItemRequest>(save.body);
        memory->created
            = co_await api->inventory().createCatalogItem(std::move(request), save.orgId);
    }
    // Finished branches are not remembered, so a retry sends the pars again from the first branch.
    for (const BranchPars &pars : save.pars) {
        if (!pars.min && !pars.max)
            continue;
        auto request = state::requestOf<api::SetParRequest>(parBody(pars));
        (void)co_await api->inventory().setParLevels(std::move(request), pars.branchId,
                                                     memory->created->id);
    }
    co_return *memory->created;
}

} // namespace

QCoro::Task<api::OrgIngredient> saveIngredient(platform::ProviderContainer *container,
                                               std::shared_ptr<api::DashboardApi> api,
                                               IngredientSave save,
                                               std::shared_ptr<IngredientSaveMemory> memory)
{
    const state::StaleMarker marks(*container, stale::ingredient());
    std::exception_ptr failure;
    std::optional<api::OrgIngredient> saved;
    try {
        auto steps = saveSteps(api, std::move(save), memory);
        saved = co_await steps;
    } catch (...) {
        // The failure is kept and rethrown below, so the caller still gets the original exception
        // after the marking.
        failure = std::current_exception();
    }
    if (failure) {
        // The memory may also hold what an earlier attempt made, so a retry that fails at its
        // first step can mark as well.
        if (memory->createdCategory || memory->created)
            marks();
        std::rethrow_exception(failure);
    }
    marks();
    co_return *saved;
}

QCoro::Task<api::BranchStockRow> putParLevels(std::shared_ptr<api::DashboardApi> api,
                                              QString branchId, QString ingredientId,
                                              json::object body)
{
    auto request = state::requestOf<api::SetParRequest>(body);
    co_return co_await api->inventory().setParLevels(std::move(request), branchId, ingredientId);
}

QCoro::Task<bool> startItemCount(platform::ProviderContainer *container, QString branchId,
                                 QString ingredientId, bool openCount)
{
    // Leaves before the marker and the API are touched, so nothing is sent and nothing marked.
    if (openCount)
        co_return false;
    const state::StaleMarker marks(*container, stale::stock());
    const auto api = container->read(state::apiProvider);
    json::object body;
    body["category_id"] = nullptr;
    body["note"] = nullptr;
    body["org_ingredient_ids"] = json::array{json::string(ingredientId.toStdString())};
    auto request = state::requestOf<api::CreateStocktakeRequest>(body);
    (void)co_await api->stocktakes().createStocktake(std::move(request), branchId);
    marks();
    co_return true;
}

} // namespace velto::inventory
