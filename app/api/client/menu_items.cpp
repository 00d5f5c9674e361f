/*
 * Holds the member-to-key tables for menu items and the records nested in them, which other models
 * such as deals reuse for sale windows and channel switches. MenuItemFull and MenuItemWithCosts
 * derive from MenuItem in C++, yet their tables list its sixteen rows again before their own. A
 * member added to MenuItem therefore needs a row in all three tables. Keys are the member names in
 * snake case, with one exception: slots_ maps to "slots", because Qt defines slots as a macro and
 * a member with that bare name would vanish in preprocessing.
 */
#include "api/client/menu_items.h"

namespace velto::api {

// The key strings of this table and of ReadyGroupRef are tied to the kMarkers lists in
// menu_items.h, which repeat them as text. If "status" or "job_id" changed here alone, the markers
// of AssetGroupRef would name keys that this form no longer has, and the compiler would not
// notice. The key group_id occurs in both tables, so its presence alone does not tell a processing
// image from a ready one.
VELTO_API_FIELDS(ProcessingGroupRef, field<&M::groupId>("group_id"), field<&M::jobId>("job_id"),
                 field<&M::status>("status"))

VELTO_API_FIELDS(VariantRef, field<&M::bytes>("bytes"), field<&M::contentHash>("content_hash"),
                 field<&M::height>("height"), field<&M::url>("url"), field<&M::width>("width"))

VELTO_API_FIELDS(VariantSet, field<&M::animation>("animation"), field<&M::full>("full"),
                 field<&M::original>("original"), field<&M::thumb>("thumb"),
                 field<&M::tile>("tile"))

VELTO_API_FIELDS(ReadyGroupRef, field<&M::groupId>("group_id"), field<&M::hasAlpha>("has_alpha"),
                 field<&M::height>("height"), field<&M::label>("label"),
                 field<&M::variants>("variants"), field<&M::width>("width"))

VELTO_API_FIELDS(MenuItem, field<&M::basePrice>("base_price"), field<&M::categoryId>("category_id"),
                 field<&M::createdAt>("created_at"),
                 field<&M::defaultMilkAddonId>("default_milk_addon_id"),
                 field<&M::deletedAt>("deleted_at"), field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::id>("id"), field<&M::image>("image"), field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(AddonSlot, field<&M::addonType>("addon_type"), field<&M::createdAt>("created_at"),
                 field<&M::id>("id"), field<&M::isRequired>("is_required"),
                 field<&M::label>("label"), field<&M::labelTranslations>("label_translations"),
                 field<&M::maxSelections>("max_selections"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::minSelections>("min_selections"))

VELTO_API_FIELDS(ChannelToggles, field<&M::delivery>("delivery"), field<&M::online>("online"),
                 field<&M::pos>("pos"), field<&M::qr>("qr"))

VELTO_API_FIELDS(SizeSurcharge, field<&M::sizeLabel>("size_label"),
                 field<&M::surcharge>("surcharge"))

VELTO_API_FIELDS(ComboChoice, field<&M::categoryId>("category_id"), field<&M::id>("id"),
                 field<&M::includedSizeLabel>("included_size_label"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::sizeSurcharges>("size_surcharges"), field<&M::sort>("sort"),
                 field<&M::surcharge>("surcharge"))

VELTO_API_FIELDS(ComboSlot, field<&M::choices>("choices"),
                 field<&M::defaultItemId>("default_item_id"),
                 field<&M::defaultSizeLabel>("default_size_label"), field<&M::id>("id"),
                 field<&M::max>("max"), field<&M::min>("min"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::sort>("sort"))

VELTO_API_FIELDS(SaleWindow, field<&M::branchId>("branch_id"), field<&M::endsAt>("ends_at"),
                 field<&M::id>("id"), field<&M::startsAt>("starts_at"),
                 field<&M::validFrom>("valid_from"), field<&M::validTo>("valid_to"),
                 field<&M::weekdays>("weekdays"))

VELTO_API_FIELDS(ComboFeed, field<&M::isFixed>("is_fixed"), field<&M::sell>("sell"),
                 field<&M::slots_>("slots"), field<&M::windows>("windows"))

VELTO_API_FIELDS(ItemSize, field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::label>("label"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::priceOverride>("price_override"))

VELTO_API_FIELDS(MealLink, field<&M::comboId>("combo_id"), field<&M::slotId>("slot_id"))

VELTO_API_FIELDS(MenuItemRecipe, field<&M::category>("category"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::ingredientUnit>("ingredient_unit"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::quantityUsed>("quantity_used"), field<&M::sizeLabel>("size_label"),
                 field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(OptionalField, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::ingredientUnit>("ingredient_unit"), field<&M::isActive>("is_active"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::price>("price"),
                 field<&M::quantityUsed>("quantity_used"), field<&M::sizeLabel>("size_label"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(RecipeStep, field<&M::animationHash>("animation_hash"),
                 field<&M::animationIsGlobal>("animation_is_global"),
                 field<&M::animationSha256>("animation_sha256"),
                 field<&M::animationUrl>("animation_url"), field<&M::kind>("kind"),
                 field<&M::name>("name"), field<&M::nameAr>("name_ar"), field<&M::note>("note"),
                 field<&M::noteAr>("note_ar"), field<&M::position>("position"),
                 field<&M::presetSlug>("preset_slug"))

VELTO_API_FIELDS(MenuItemFull, field<&M::basePrice>("base_price"),
                 field<&M::categoryId>("category_id"), field<&M::createdAt>("created_at"),
                 field<&M::defaultMilkAddonId>("default_milk_addon_id"),
                 field<&M::deletedAt>("deleted_at"), field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::id>("id"), field<&M::image>("image"), field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"), field<&M::addonSlots>("addon_slots"),
                 field<&M::allSizes>("all_sizes"), field<&M::allowedAddonIds>("allowed_addon_ids"),
                 field<&M::combo>("combo"), field<&M::meal>("meal"),
                 field<&M::optionalFields>("optional_fields"), field<&M::pricing>("pricing"),
                 field<&M::recipeSteps>("recipe_steps"), field<&M::recipes>("recipes"),
                 field<&M::sizes>("sizes"))

VELTO_API_FIELDS(SkuCost, field<&M::categoryId>("category_id"), field<&M::cost>("cost"),
                 field<&M::costMissing>("cost_missing"), field<&M::foodCostPct>("food_cost_pct"),
                 field<&M::itemName>("item_name"), field<&M::marginPct>("margin_pct"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::price>("price"),
                 field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(MenuItemWithCosts, field<&M::basePrice>("base_price"),
                 field<&M::categoryId>("category_id"), field<&M::createdAt>("created_at"),
                 field<&M::defaultMilkAddonId>("default_milk_addon_id"),
                 field<&M::deletedAt>("deleted_at"), field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::id>("id"), field<&M::image>("image"), field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"), field<&M::skuCosts>("sku_costs"))

VELTO_API_FIELDS(PaginatedMenuItems, field<&M::data>("data"), field<&M::page>("page"),
                 field<&M::perPage>("per_page"), field<&M::total>("total"),
                 field<&M::totalPages>("total_pages"))

VELTO_API_FIELDS(CreateMenuItemRequest, field<&M::basePrice>("base_price"),
                 field<&M::categoryId>("category_id"), field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::imageUrl>("image_url"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orgId>("org_id"))

VELTO_API_FIELDS(UpdateMenuItemRequest, field<&M::basePrice>("base_price"),
                 field<&M::categoryId>("category_id"), field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::imageUrl>("image_url"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"))

VELTO_API_FIELDS(RecipeLineInput, field<&M::ingredientId>("ingredient_id"),
                 field<&M::quantity>("quantity"), field<&M::unit>("unit"))

} // namespace velto::api
