/*
 * Reads an organisation's ingredients and ingredient categories from the service, each through a
 * provider keyed by organisation id. Both loaders register their read under a path from the
 * helpers here, and ingredientsStale returns those same two paths. That shared spelling is what
 * ties a write to the reads it must refresh.
 */
#include "state/catalog/ingredients.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::state {

QString ingredientCatalogPath(const QString &orgId)
{
    return QStringLiteral("/inventory/orgs/") + orgId + QStringLiteral("/catalog");
}

QString ingredientCategoriesPath(const QString &orgId)
{
    return QStringLiteral("/inventory/orgs/") + orgId + QStringLiteral("/categories");
}

StalePaths ingredientsStale(const QString &orgId)
{
    // A new ingredient read must add its path here, or writes would leave it showing old data.
    return {ingredientCatalogPath(orgId), ingredientCategoriesPath(orgId)};
}

namespace {

QCoro::Task<QList<api::OrgIngredient>> loadIngredientCatalog(platform::Ref ref, QString orgId)
{
    // Registers the path before the request is made; the request itself takes only the
    // organisation id.
    const auto api = serviceRead(ref, ingredientCatalogPath(orgId));
    return api->inventory().listCatalog(orgId);
}

QCoro::Task<QList<api::IngredientCategory>> loadIngredientCategories(platform::Ref ref,
                                                                     QString orgId)
{
    const auto api = serviceRead(ref, ingredientCategoriesPath(orgId));
    return api->inventory().listIngredientCategories(orgId);
}

} // namespace

const CatalogQuery<api::OrgIngredient> inventoryCatalogProvider{
    "inventoryCatalogProvider", loadIngredientCatalog, platform::kAutoDispose};
const CatalogQuery<api::IngredientCategory> ingredientCategoriesProvider{
    "ingredientCategoriesProvider", loadIngredientCategories, platform::kAutoDispose};

} // namespace velto::state
