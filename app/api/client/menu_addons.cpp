/*
 * Ties the members of the add-on structs to their snake_case payload keys, nested rows first, then
 * the item, then the page that holds items.
 */
#include "api/client/menu_addons.h"

namespace velto::api {

// The member side is a pointer checked by the compiler, so renaming a member in the header breaks
// the build here. The key is only a string, so a misspelling goes unnoticed until data is
// exchanged. Change the two sides together.
VELTO_API_FIELDS(AddonItemIngredient, field<&M::categoryId>("category_id"),
                 field<&M::categorySlug>("category_slug"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::ingredientUnit>("ingredient_unit"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::quantityUsed>("quantity_used"))

VELTO_API_FIELDS(AddonItem, field<&M::addonType>("addon_type"), field<&M::createdAt>("created_at"),
                 field<&M::defaultPrice>("default_price"), field<&M::id>("id"),
                 field<&M::ingredients>("ingredients"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"), field<&M::pricing>("pricing"),
                 field<&M::primaryIngredientId>("primary_ingredient_id"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PaginatedAddonItems, field<&M::data>("data"), field<&M::page>("page"),
                 field<&M::perPage>("per_page"), field<&M::total>("total"),
                 field<&M::totalPages>("total_pages"))

} // namespace velto::api
