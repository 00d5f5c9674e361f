// The ingredient catalogue, ingredient categories and inventory settings. Quantities count in the
// ingredient's own unit; costs per unit are piastres that may carry fractions.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// An ingredient as answered. The category fields are plain strings while the supplier fields are
// optional, so code must cope with an ingredient that has no supplier.
struct OrgIngredient
{
    QString categoryId;
    QString categoryName;
    QString categorySlug;
    // Empty means no cost is given, which is not the same as a cost of 0.
    std::optional<double> costPerUnit;
    ApiDateTime createdAt;
    // Grams per millilitre, which links weight and volume: at 0.5, 200 ml weigh 100 g. Without it
    // there is no such link.
    std::optional<double> densityGPerMl;
    std::optional<QString> description;
    QString id;
    bool isActive = false;
    QString name;
    QString orgId;
    std::optional<double> packSize;
    std::optional<QString> packUnit;
    std::optional<QString> supplierId;
    std::optional<QString> supplierName;
    QString unit;
    ApiDateTime updatedAt;
    std::optional<double> yieldPct;
    VELTO_API_MODEL(OrgIngredient)
};

// Only name and unit are plain members; the rest may be left empty, including the category that
// the answer then holds as a plain string.
struct CreateCatalogItemRequest
{
    std::optional<QString> categoryId;
    std::optional<double> costPerUnit;
    std::optional<double> densityGPerMl;
    std::optional<QString> description;
    QString name;
    std::optional<double> packSize;
    std::optional<QString> packUnit;
    std::optional<QString> supplierId;
    QString unit;
    std::optional<double> yieldPct;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateCatalogItemRequest)
};

// A partial change: all values are optional, so an isActive holding false differs from an empty
// one.
struct UpdateCatalogItemRequest
{
    std::optional<QString> categoryId;
    std::optional<double> costPerUnit;
    std::optional<double> densityGPerMl;
    std::optional<QString> description;
    std::optional<bool> isActive;
    std::optional<QString> name;
    std::optional<double> packSize;
    std::optional<QString> packUnit;
    std::optional<QString> supplierId;
    std::optional<QString> unit;
    std::optional<double> yieldPct;
    // An empty optional alone cannot say whether a key is left out or sent as null, so this
    // travels beside the optionals.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateCatalogItemRequest)
};

struct IngredientCategory
{
    ApiDateTime createdAt;
    QString id;
    qint64 ingredientCount = 0;
    bool isPackaging = false;
    QString name;
    QString orgId;
    QString slug;
    qint64 sortOrder = 0;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(IngredientCategory)
};

struct CreateIngredientCategoryRequest
{
    std::optional<bool> isPackaging;
    QString name;
    std::optional<QString> slug;
    std::optional<qint64> sortOrder;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateIngredientCategoryRequest)
};

// Has no slug, so a category's slug cannot be changed through this request.
struct UpdateIngredientCategoryRequest
{
    std::optional<bool> isPackaging;
    std::optional<QString> name;
    std::optional<qint64> sortOrder;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateIngredientCategoryRequest)
};

struct OrgInventorySettings
{
    double stocktakeVarianceThresholdPct = 0;
    VELTO_API_MODEL(OrgInventorySettings)
};

// The threshold has no unset state: a default-built request carries 0, not "unchanged", so fill it
// before sending.
struct UpdateInventorySettingsRequest
{
    double stocktakeVarianceThresholdPct = 0;
    VELTO_API_MODEL(UpdateInventorySettingsRequest)
};

} // namespace velto::api
