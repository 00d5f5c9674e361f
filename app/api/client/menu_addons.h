// Add-on items and the add-on catalogue page.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// One ingredient row of an add-on. Only orgIngredientId, categoryId and categorySlug can be
// absent, so test them before use; name and unit are plain strings.
struct AddonItemIngredient
{
    std::optional<QString> categoryId;
    std::optional<QString> categorySlug;
    QString ingredientName;
    QString ingredientUnit;
    std::optional<QString> orgIngredientId;
    double quantityUsed = 0;
    VELTO_API_MODEL(AddonItemIngredient)
};

struct AddonItem
{
    QString addonType;
    ApiDateTime createdAt;
    Piastres defaultPrice;
    QString id;
    // An absent list and an empty list are different values here, so check for presence before
    // iterating.
    std::optional<QList<AddonItemIngredient>> ingredients;
    bool isActive = false;
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    std::optional<JsonObject> pricing;
    std::optional<QString> primaryIngredientId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(AddonItem)
};

// An empty reply leaves data empty; read the counts from total and totalPages, not from
// data.size(), which covers one page.
struct PaginatedAddonItems
{
    QList<AddonItem> data;
    qint64 page = 0;
    qint64 perPage = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    VELTO_API_MODEL(PaginatedAddonItems)
};

} // namespace velto::api
