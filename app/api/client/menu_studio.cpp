/*
 * Ties the studio's records to their JSON keys, one table per record. Reading goes from the outer
 * tables to the inner ones: StudioAggregate leads to sizes, options and modifier groups, and
 * through these to the recipe lines. Two entries, `recipe` of ItemOptionInput and `base_id` of
 * PutSizeBaseRequest, carry kNullWritten, so writeFields in model.cpp writes null for them when
 * they have no value. Other members without a value are left out of a request, unless its
 * `explicitNulls` lists their key.
 */
#include "api/client/menu_studio.h"

namespace velto::api {

// The member can be renamed freely, but the key is the agreement with the service: after a change
// on one side alone, the answer's entry is passed over as unknown and the member is treated as
// absent. The order of a table matters too. It sets the order in which keys are written, the first
// guess at the order in which they arrive, and which failure is reported when several fields of a
// parsed object are bad. Failures name the record and the key, as in "SizeOverrideOut.price".
VELTO_API_FIELDS(SizeOverrideOut, field<&M::isAvailable>("is_available"), field<&M::price>("price"),
                 field<&M::sizeId>("size_id"))

VELTO_API_FIELDS(ChannelOverrideOut, field<&M::channel>("channel"), field<&M::sizes>("sizes"))

VELTO_API_FIELDS(BranchAvailabilityOut, field<&M::branchId>("branch_id"),
                 field<&M::channels>("channels"), field<&M::sizes>("sizes"))

VELTO_API_FIELDS(AvailabilityOut, field<&M::branches>("branches"),
                 field<&M::orgActive>("org_active"))

VELTO_API_FIELDS(RecipeLineOut, field<&M::id>("id"), field<&M::ingredientId>("ingredient_id"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::lineCostPiastres>("line_cost_piastres"), field<&M::quantity>("quantity"),
                 field<&M::sizeLabel>("size_label"), field<&M::source>("source"),
                 field<&M::unit>("unit"), field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(ItemOptionOut, field<&M::costIncomplete>("cost_incomplete"),
                 field<&M::costPiastres>("cost_piastres"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::price>("price"), field<&M::recipe>("recipe"))

VELTO_API_FIELDS(ModifierOptionOut, field<&M::costIncomplete>("cost_incomplete"),
                 field<&M::costPiastres>("cost_piastres"), field<&M::id>("id"),
                 field<&M::included>("included"), field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::price>("price"), field<&M::recipe>("recipe"),
                 field<&M::replacesIngredientId>("replaces_ingredient_id"))

VELTO_API_FIELDS(ModifierGroupOut, field<&M::attachmentId>("attachment_id"),
                 field<&M::groupId>("group_id"), field<&M::isRequired>("is_required"),
                 field<&M::legacyAddonType>("legacy_addon_type"), field<&M::max>("max"),
                 field<&M::min>("min"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::options>("options"),
                 field<&M::selectionType>("selection_type"), field<&M::sort>("sort"))

VELTO_API_FIELDS(SizeOut, field<&M::baseId>("base_id"),
                 field<&M::costIncomplete>("cost_incomplete"),
                 field<&M::costPiastres>("cost_piastres"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::label>("label"),
                 field<&M::price>("price"), field<&M::recipe>("recipe"), field<&M::sort>("sort"))

VELTO_API_FIELDS(StudioAggregate, field<&M::availability>("availability"),
                 field<&M::catalogRevision>("catalog_revision"),
                 field<&M::categoryId>("category_id"), field<&M::description>("description"),
                 field<&M::id>("id"), field<&M::image>("image"), field<&M::imageUrl>("image_url"),
                 field<&M::isActive>("is_active"), field<&M::linkedCopyIds>("linked_copy_ids"),
                 field<&M::modifierGroups>("modifier_groups"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::options>("options"),
                 field<&M::orgId>("org_id"), field<&M::recipeSourceItemId>("recipe_source_item_id"),
                 field<&M::recipeSteps>("recipe_steps"), field<&M::sizes>("sizes"))

VELTO_API_FIELDS(SizeInput, field<&M::isActive>("is_active"), field<&M::label>("label"),
                 field<&M::price>("price"), field<&M::sort>("sort"))

VELTO_API_FIELDS(PutSizesRequest, field<&M::sizes>("sizes"))

VELTO_API_FIELDS(ItemOptionInput, field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::price>("price"),
                 field<&M::recipe>("recipe", kNullWritten))

VELTO_API_FIELDS(PutItemOptionsRequest, field<&M::options>("options"))

VELTO_API_FIELDS(GroupAttachInput, field<&M::groupId>("group_id"),
                 field<&M::includedOptionIds>("included_option_ids"),
                 field<&M::isRequiredOverride>("is_required_override"),
                 field<&M::maxOverride>("max_override"), field<&M::minOverride>("min_override"),
                 field<&M::sort>("sort"))

VELTO_API_FIELDS(PutModifierGroupsRequest, field<&M::groups>("groups"))

VELTO_API_FIELDS(MealLinkWrite, field<&M::comboId>("combo_id"), field<&M::slotId>("slot_id"))

VELTO_API_FIELDS(RecipeLinkInfo, field<&M::inSync>("in_sync"),
                 field<&M::linkedCopyIds>("linked_copy_ids"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::recipeSourceItemId>("recipe_source_item_id"),
                 field<&M::recipeSourceItemName>("recipe_source_item_name"))

VELTO_API_FIELDS(PutSizeBaseRequest, field<&M::baseId>("base_id", kNullWritten))

VELTO_API_FIELDS(SizeBaseResult, field<&M::baseId>("base_id"),
                 field<&M::catalogRevision>("catalog_revision"), field<&M::sizeId>("size_id"),
                 field<&M::sizesChanged>("sizes_changed"))

VELTO_API_FIELDS(PutRecipeRequest, field<&M::lines>("lines"))

VELTO_API_FIELDS(RecipeCostResult, field<&M::catalogRevision>("catalog_revision"),
                 field<&M::costIncomplete>("cost_incomplete"),
                 field<&M::costPiastres>("cost_piastres"), field<&M::recipe>("recipe"),
                 field<&M::sizeId>("size_id"))

VELTO_API_FIELDS(PreviewRequest, field<&M::branchId>("branch_id"),
                 field<&M::optionIds>("option_ids"), field<&M::quantity>("quantity"),
                 field<&M::serviceMode>("service_mode"), field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(PreviewCost, field<&M::costMissing>("cost_missing"),
                 field<&M::marginPct>("margin_pct"), field<&M::total>("total"))

VELTO_API_FIELDS(PreviewDeduction, field<&M::categorySlug>("category_slug"),
                 field<&M::ingredientId>("ingredient_id"), field<&M::name>("name"),
                 field<&M::note>("note"), field<&M::quantity>("quantity"),
                 field<&M::skipped>("skipped"), field<&M::source>("source"),
                 field<&M::unit>("unit"))

VELTO_API_FIELDS(PreviewOptionPrice, field<&M::name>("name"), field<&M::optionId>("option_id"),
                 field<&M::priceDelta>("price_delta"), field<&M::reason>("reason"))

VELTO_API_FIELDS(PreviewPrice, field<&M::base>("base"), field<&M::options>("options"),
                 field<&M::total>("total"))

VELTO_API_FIELDS(ResolveWarning, field<&M::message>("message"), field<&M::rule>("rule"))

VELTO_API_FIELDS(PreviewResponse, field<&M::cost>("cost"), field<&M::deductions>("deductions"),
                 field<&M::defaults>("defaults"), field<&M::price>("price"),
                 field<&M::quantity>("quantity"), field<&M::sizeLabel>("size_label"),
                 field<&M::warnings>("warnings"))

} // namespace velto::api
