/*
 * Maps the structs for recipe bases and packaging rules to their payload keys. Each struct has one
 * list that pairs a member with a snake_case name, and nested structs rely on their own lists: a
 * save result holds a base, which holds lines. Read types and write types are listed separately
 * because they differ in members and in value types. A member added to the header needs an entry
 * here to get a key, and one removed there stops this code from compiling.
 */
#include "api/client/menu_bases.h"

namespace velto::api {

// The output lists carry keys that the input lists lack, such as ingredient_name and
// usable_quantity, so a line that was read can't be sent back unchanged. explicitNulls is in none
// of the lists because it is bookkeeping on the request and not a payload key. The two packaging
// rule requests name sort through nullOnlyField: their structs have no sort member, so a caller
// can't supply a number there, although PackagingRuleOut does report one. When adding a real sort
// value, add the member and replace that entry with an ordinary field in both requests.
VELTO_API_FIELDS(RecipeBaseLineOut, field<&M::id>("id"), field<&M::ingredientId>("ingredient_id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::quantity>("quantity"),
                 field<&M::sizeLabel>("size_label"), field<&M::sort>("sort"),
                 field<&M::unit>("unit"), field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(RecipeBaseOut, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::itemCount>("item_count"),
                 field<&M::lines>("lines"), field<&M::name>("name"), field<&M::nameAr>("name_ar"),
                 field<&M::orgId>("org_id"), field<&M::sizeCount>("size_count"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(RecipeBaseSaveResult, field<&M::base>("base"),
                 field<&M::catalogRevision>("catalog_revision"),
                 field<&M::sizesChanged>("sizes_changed"))

VELTO_API_FIELDS(RecipeBaseUsageSize, field<&M::menuItemId>("menu_item_id"),
                 field<&M::menuItemName>("menu_item_name"), field<&M::sizeId>("size_id"),
                 field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(RecipeBaseUsage, field<&M::baseId>("base_id"), field<&M::itemCount>("item_count"),
                 field<&M::sizeCount>("size_count"), field<&M::sizes>("sizes"))

VELTO_API_FIELDS(RecipeBaseLineInput, field<&M::ingredientId>("ingredient_id"),
                 field<&M::quantity>("quantity"), field<&M::sizeLabel>("size_label"),
                 field<&M::sort>("sort"), field<&M::unit>("unit"))

VELTO_API_FIELDS(CreateRecipeBaseRequest, field<&M::isActive>("is_active"),
                 field<&M::lines>("lines"), field<&M::name>("name"), field<&M::nameAr>("name_ar"))

VELTO_API_FIELDS(PatchRecipeBaseRequest, field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameAr>("name_ar"))

VELTO_API_FIELDS(PutRecipeBaseLinesRequest, field<&M::lines>("lines"))

VELTO_API_FIELDS(PackagingRuleLineOut, field<&M::ingredientId>("ingredient_id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::quantity>("quantity"),
                 field<&M::sort>("sort"), field<&M::unit>("unit"),
                 field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(PackagingRuleOut, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::lines>("lines"),
                 field<&M::matchCategoryId>("match_category_id"),
                 field<&M::matchItemId>("match_item_id"),
                 field<&M::matchSizeLabel>("match_size_label"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::sort>("sort"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PackagingRuleLineInput, field<&M::ingredientId>("ingredient_id"),
                 field<&M::quantity>("quantity"), field<&M::unit>("unit"))

VELTO_API_FIELDS(CreatePackagingRuleRequest, field<&M::isActive>("is_active"),
                 field<&M::lines>("lines"), field<&M::matchCategoryId>("match_category_id"),
                 field<&M::matchItemId>("match_item_id"),
                 field<&M::matchSizeLabel>("match_size_label"), field<&M::name>("name"),
                 nullOnlyField<M>("sort"))

VELTO_API_FIELDS(PatchPackagingRuleRequest, field<&M::isActive>("is_active"),
                 field<&M::lines>("lines"), field<&M::matchCategoryId>("match_category_id"),
                 field<&M::matchItemId>("match_item_id"),
                 field<&M::matchSizeLabel>("match_size_label"), field<&M::name>("name"),
                 nullOnlyField<M>("sort"))

VELTO_API_FIELDS(ApplyPackagingRulesResult, field<&M::catalogRevision>("catalog_revision"),
                 field<&M::sizesChanged>("sizes_changed"), field<&M::sizesSeen>("sizes_seen"),
                 field<&M::sizesWithManualPackaging>("sizes_with_manual_packaging"),
                 field<&M::sizesWithRule>("sizes_with_rule"))

} // namespace velto::api
