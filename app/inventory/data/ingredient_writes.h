// The ingredient's writes: saving the catalogue item from its form's body (making a new category
// on the way, and for a new item each branch's pars after it exists), a branch's pars, and a count
// of one item. Each but the pars (whose form host marks them) marks every stock read stale once
// the service took it; a save that fails after it made a category or an item marks them stale
// too, so lists show what was made.
#pragma once

#include "api/client/inventory_catalog.h"
#include "api/client/inventory_stock.h"

#include "platform/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::inventory {

// What one dialog's earlier attempts made, so pressing Save again reuses the category (of the
// same name) and updates the item instead of making a second.
struct IngredientSaveMemory
{
    std::optional<std::pair<QString, QString>> createdCategory; // id, trimmed name
    std::optional<api::OrgIngredient> created;
};

struct BranchPars
{
    QString branchId;
    std::optional<double> min;
    std::optional<double> max;
};

struct IngredientSave
{
    QString orgId;
    // The stored item when editing.
    std::optional<api::OrgIngredient> item;
    // The form's body; "category_id" is filled in when a new category is made.
    boost::json::object body;
    // Set when the user chose to make a category of this name.
    std::optional<QString> newCategoryName;
    // A new item's pars, in branch order; a branch with neither bound sends nothing.
    QList<BranchPars> pars;
};

// A unit change goes on its own: the cost then follows in a second request of only the cost, and
// only when it differs from the stored one.
// Sent through `api` (the form host's, whose writes carry their keys).
[[nodiscard]] QCoro::Task<api::OrgIngredient>
saveIngredient(platform::ProviderContainer *container, std::shared_ptr<api::DashboardApi> api,
               IngredientSave save, std::shared_ptr<IngredientSaveMemory> memory);

// The par form's body ("par_min", "par_max", each a number or null), sent through `api` (the
// form host's, which carries its submission's key); the caller marks the stock stale.
[[nodiscard]] QCoro::Task<api::BranchStockRow> putParLevels(std::shared_ptr<api::DashboardApi> api,
                                                            QString branchId, QString ingredientId,
                                                            boost::json::object body);

// A count of this one ingredient, unless the branch already has an open count (`openCount`);
// answers whether one was started.
[[nodiscard]] QCoro::Task<bool> startItemCount(platform::ProviderContainer *container,
                                               QString branchId, QString ingredientId,
                                               bool openCount);

} // namespace velto::inventory
