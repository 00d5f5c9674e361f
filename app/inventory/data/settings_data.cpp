/*
 * Declares the settings forms, orders the categories and carries out the category writes. The
 * writes share one course: build the request, make a StaleMarker over stale::stock(), read the api
 * from the container, await the service, then call the marker. A call that throws skips that last
 * step and passes its exception to whoever awaits the task. The container is taken by reference,
 * so it must outlive the running task, while ids and names are taken by value and live in the
 * coroutine.
 */
#include "inventory/data/settings_data.h"

#include "inventory/data/inventory_queries.h"

#include "state/data/core_providers.h"
#include "state/forms/form_body.h"

#include "api/client/facade.h"

#include <algorithm>
#include <stdexcept>

namespace velto::inventory {

const state::FormSpec &thresholdForm()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program exits.
    static const state::FormSpec spec = [] {
        state::FormSpec out;
        out.fields = {
            state::percentField(stockSettingsKeys::stocktake_variance_threshold_pct,
                                QStringLiteral("inventory.settings.percent"))
                .required()
                // No upper bound here: the service refuses a threshold it finds too high.
                .range(0, std::nullopt),
        };
        return out;
    }();
    return spec;
}

state::FormSpec deleteCategoryForm(bool reassign)
{
    // Built anew on each call because the fields depend on `reassign`; when it is false the form
    // has no fields and so asks nothing.
    state::FormSpec out;
    if (reassign)
        out.fields = {
            state::providerSelectField(stockSettingsKeys::target,
                                       QStringLiteral("inventory.settings.moveTo"))
                .required()
                .placeholder(QStringLiteral("inventory.settings.moveTo")),
        };
    return out;
}

QList<api::IngredientCategory> sortedCategories(QList<api::IngredientCategory> categories)
{
    // Sorts the by-value copy, leaving the caller's list alone. Orders and names 2 "Dairy", 1
    // "tea", 1 "Bread" come out as Bread, tea, Dairy. The sort is stable, so entries equal in both
    // keep their incoming order.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const api::IngredientCategory &a, const api::IngredientCategory &b) {
                         if (a.sortOrder != b.sortOrder)
                             return a.sortOrder < b.sortOrder;
                         return a.name.toLower() < b.name.toLower();
                     });
    return categories;
}

bool isDefaultCategory(const api::IngredientCategory &category)
{
    // Goes by the slug, compared case-sensitively, so the displayed name has no say in it.
    return category.slug == u"general";
}

QCoro::Task<api::IngredientCategory> createCategory(platform::ProviderContainer &container,
                                                    QString orgId, QString name)
{
    api::CreateIngredientCategoryRequest request;
    request.name = name.trimmed();
    // Checked after trimming, so a name of spaces is refused too. The exception is thrown inside
    // the coroutine and reaches the caller when the task is awaited.
    if (request.name.isEmpty())
        throw std::invalid_argument("Cannot add the category: its name is empty");
    const state::StaleMarker marks(container, stale::stock());
    const auto api = container.read(state::apiProvider);
    const api::IngredientCategory created
        = co_await api->inventory().createIngredientCategory(std::move(request), orgId);
    marks();
    co_return created;
}

QCoro::Task<api::IngredientCategory> renameCategory(platform::ProviderContainer &container,
                                                    QString orgId, QString categoryId, QString name)
{
    api::UpdateIngredientCategoryRequest request;
    request.name = name.trimmed();
    // `name` is optional in an update request; it was set just above, so the dereference holds.
    if (request.name->isEmpty())
        throw std::invalid_argument("Cannot rename the category: its name is empty");
    const state::StaleMarker marks(container, stale::stock());
    const auto api = container.read(state::apiProvider);
    const api::IngredientCategory renamed
        = co_await api->inventory().updateIngredientCategory(std::move(request), categoryId, orgId);
    marks();
    co_return renamed;
}

QCoro::Task<api::IngredientCategory> setCategoryPackaging(platform::ProviderContainer &container,
                                                          QString orgId, QString categoryId,
                                                          bool packaging)
{
    api::UpdateIngredientCategoryRequest request;
    // Only the flag is set; the name stays unset in this request, just as a rename leaves the flag
    // unset.
    request.isPackaging = packaging;
    const state::StaleMarker marks(container, stale::stock());
    const auto api = container.read(state::apiProvider);
    const api::IngredientCategory changed
        = co_await api->inventory().updateIngredientCategory(std::move(request), categoryId, orgId);
    marks();
    co_return changed;
}

QCoro::Task<> deleteCategory(platform::ProviderContainer &container, QString orgId,
                             QString categoryId, std::optional<QString> reassignTo)
{
    const state::StaleMarker marks(container, stale::stock());
    const auto api = container.read(state::apiProvider);
    // `reassignTo` goes to the service as given, even when empty; nothing here checks whether the
    // category still files ingredients.
    co_await api->inventory().deleteIngredientCategory(categoryId, orgId, reassignTo);
    marks();
}

} // namespace velto::inventory
