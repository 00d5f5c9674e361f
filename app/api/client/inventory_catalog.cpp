/*
 * Ties the catalogue, category and settings structs to their snake_case JSON keys, one table per
 * struct. Requests and answers have separate tables even where the keys overlap, so a new property
 * must be added to each struct and table that should carry it. The differences are deliberate
 * parts of the format: is_active can be sent only on an item update, and a category's slug only on
 * creation. The explicitNulls member of the requests has no key in these tables.
 */
#include "api/client/inventory_catalog.h"

namespace velto::api {

// Each member of the struct is paired with its key by hand. A member added to the header but not
// here has no key, and a mistyped key string still compiles, since only the member pointer is
// checked. The category and supplier names appear in this table but not in the create and update
// tables, which take only the ids: names are read, ids are written.
VELTO_API_FIELDS(OrgIngredient, field<&M::categoryId>("category_id"),
                 field<&M::categoryName>("category_name"), field<&M::categorySlug>("category_slug"),
                 field<&M::costPerUnit>("cost_per_unit"), field<&M::createdAt>("created_at"),
                 field<&M::densityGPerMl>("density_g_per_ml"),
                 field<&M::description>("description"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::packSize>("pack_size"),
                 field<&M::packUnit>("pack_unit"), field<&M::supplierId>("supplier_id"),
                 field<&M::supplierName>("supplier_name"), field<&M::unit>("unit"),
                 field<&M::updatedAt>("updated_at"), field<&M::yieldPct>("yield_pct"))

VELTO_API_FIELDS(CreateCatalogItemRequest, field<&M::categoryId>("category_id"),
                 field<&M::costPerUnit>("cost_per_unit"),
                 field<&M::densityGPerMl>("density_g_per_ml"),
                 field<&M::description>("description"), field<&M::name>("name"),
                 field<&M::packSize>("pack_size"), field<&M::packUnit>("pack_unit"),
                 field<&M::supplierId>("supplier_id"), field<&M::unit>("unit"),
                 field<&M::yieldPct>("yield_pct"))

VELTO_API_FIELDS(UpdateCatalogItemRequest, field<&M::categoryId>("category_id"),
                 field<&M::costPerUnit>("cost_per_unit"),
                 field<&M::densityGPerMl>("density_g_per_ml"),
                 field<&M::description>("description"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::packSize>("pack_size"),
                 field<&M::packUnit>("pack_unit"), field<&M::supplierId>("supplier_id"),
                 field<&M::unit>("unit"), field<&M::yieldPct>("yield_pct"))

VELTO_API_FIELDS(IngredientCategory, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::ingredientCount>("ingredient_count"),
                 field<&M::isPackaging>("is_packaging"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::slug>("slug"),
                 field<&M::sortOrder>("sort_order"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(CreateIngredientCategoryRequest, field<&M::isPackaging>("is_packaging"),
                 field<&M::name>("name"), field<&M::slug>("slug"),
                 field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(UpdateIngredientCategoryRequest, field<&M::isPackaging>("is_packaging"),
                 field<&M::name>("name"), field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(OrgInventorySettings,
                 field<&M::stocktakeVarianceThresholdPct>("stocktake_variance_threshold_pct"))

VELTO_API_FIELDS(UpdateInventorySettingsRequest,
                 field<&M::stocktakeVarianceThresholdPct>("stocktake_variance_threshold_pct"))

} // namespace velto::api
