/*
 * Ties the category, modifier group, option and recipe structs to their JSON form by pairing each
 * listed member with its wire key, for example displayOrder with "display_order". The tables nest
 * as the structs do: a GroupOut row for options leads to GroupOptionOut, whose recipe row leads to
 * GroupOptionRecipeLine, and GroupUsageItem reaches LintIssue through warnings. Members are named
 * by pointer, so renaming one without changing its row fails to compile, but a misspelled key
 * string is still valid C++ and shows up only in the data.
 */
#include "api/client/menu_groups.h"

namespace velto::api {

// Inside a table M stands for the struct named first, so rows can be copied between tables without
// editing the type. A new wire member needs a row here as well as its declaration. The
// explicitNulls members of the request structs have no row, because they are not keys of the JSON
// object themselves. The create and patch tables are close but not equal: the group patch adds
// is_active and the option patch adds sort, so a key added to one of a pair has to be considered
// for the other.
VELTO_API_FIELDS(Category, field<&M::createdAt>("created_at"), field<&M::deletedAt>("deleted_at"),
                 field<&M::displayOrder>("display_order"), field<&M::id>("id"),
                 field<&M::image>("image"), field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(CreateCategoryRequest, field<&M::imageUrl>("image_url"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"))

VELTO_API_FIELDS(UpdateCategoryRequest, field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"))

VELTO_API_FIELDS(ReorderCategoriesRequest, field<&M::orderedIds>("ordered_ids"),
                 field<&M::orgId>("org_id"))

VELTO_API_FIELDS(GroupOptionRecipeLine, field<&M::ingredientId>("ingredient_id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::quantity>("quantity"),
                 field<&M::sizeLabel>("size_label"), field<&M::unit>("unit"),
                 field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(GroupOptionOut, field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::recipe>("recipe"),
                 field<&M::replacesIngredientId>("replaces_ingredient_id"), field<&M::sort>("sort"))

VELTO_API_FIELDS(GroupOut, field<&M::effect>("effect"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::isItemOptions>("is_item_options"),
                 field<&M::isRequired>("is_required"),
                 field<&M::legacyAddonType>("legacy_addon_type"),
                 field<&M::maxSelections>("max_selections"),
                 field<&M::minSelections>("min_selections"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::options>("options"),
                 field<&M::orgId>("org_id"), field<&M::selectionType>("selection_type"),
                 field<&M::sort>("sort"), field<&M::swapCategoryId>("swap_category_id"),
                 field<&M::swapCategorySlug>("swap_category_slug"))

VELTO_API_FIELDS(LintIssue, field<&M::entityId>("entity_id"), field<&M::entityName>("entity_name"),
                 field<&M::entityType>("entity_type"), field<&M::groupId>("group_id"),
                 field<&M::itemId>("item_id"), field<&M::message>("message"),
                 field<&M::rule>("rule"), field<&M::severity>("severity"),
                 field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(GroupUsageItem, field<&M::categoryId>("category_id"),
                 field<&M::categoryName>("category_name"),
                 field<&M::defaultOptionId>("default_option_id"),
                 field<&M::includedOptionCount>("included_option_count"),
                 field<&M::includedOptionIds>("included_option_ids"),
                 field<&M::isRequired>("is_required"), field<&M::itemId>("item_id"),
                 field<&M::itemIsActive>("item_is_active"), field<&M::itemName>("item_name"),
                 field<&M::legacyOrigin>("legacy_origin"),
                 field<&M::maxSelections>("max_selections"),
                 field<&M::minSelections>("min_selections"), field<&M::warnings>("warnings"))

VELTO_API_FIELDS(CreateGroupRequest, field<&M::effect>("effect"),
                 field<&M::isRequired>("is_required"),
                 field<&M::legacyAddonType>("legacy_addon_type"),
                 field<&M::maxSelections>("max_selections"),
                 field<&M::minSelections>("min_selections"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::selectionType>("selection_type"), field<&M::sort>("sort"),
                 field<&M::swapCategoryId>("swap_category_id"))

VELTO_API_FIELDS(PatchGroupRequest, field<&M::effect>("effect"), field<&M::isActive>("is_active"),
                 field<&M::isRequired>("is_required"),
                 field<&M::legacyAddonType>("legacy_addon_type"),
                 field<&M::maxSelections>("max_selections"),
                 field<&M::minSelections>("min_selections"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::selectionType>("selection_type"), field<&M::sort>("sort"),
                 field<&M::swapCategoryId>("swap_category_id"))

VELTO_API_FIELDS(CreateOptionRequest, field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::replacesIngredientId>("replaces_ingredient_id"))

VELTO_API_FIELDS(PatchOptionRequest, field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::replacesIngredientId>("replaces_ingredient_id"), field<&M::sort>("sort"))

VELTO_API_FIELDS(OptionRecipeLineInput, field<&M::ingredientId>("ingredient_id"),
                 field<&M::quantity>("quantity"), field<&M::sizeLabel>("size_label"),
                 field<&M::unit>("unit"))

} // namespace velto::api
