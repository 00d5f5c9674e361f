/*
 * Gives the add-on ingredients, step presets and step inputs their JSON keys and carries out the
 * three recipe requests. Two of them read lists, and the third sends a list of steps and reads the
 * resulting one back. The field list for RecipeStepInput leaves out explicitNulls, so that member
 * has no key of its own in the body.
 */
#include "api/client/recipes.h"

namespace velto::api {

VELTO_API_FIELDS(AddonIngredient, field<&M::addonItemId>("addon_item_id"), field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::quantityUsed>("quantity_used"), field<&M::unit>("unit"),
                 field<&M::usableQuantity>("usable_quantity"))

VELTO_API_FIELDS(RecipeStepPreset, field<&M::animationHash>("animation_hash"),
                 field<&M::animationSha256>("animation_sha256"),
                 field<&M::animationUrl>("animation_url"), field<&M::bytes>("bytes"),
                 field<&M::name>("name"), field<&M::nameAr>("name_ar"), field<&M::note>("note"),
                 field<&M::noteAr>("note_ar"), field<&M::slug>("slug"),
                 field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(RecipeStepInput, field<&M::kind>("kind"), field<&M::note>("note"),
                 field<&M::noteAr>("note_ar"), field<&M::presetSlug>("preset_slug"),
                 field<&M::title>("title"), field<&M::titleAr>("title_ar"))

VELTO_API_FIELDS(PutRecipeStepsRequest, field<&M::steps>("steps"))

QCoro::Task<QList<AddonIngredient>> RecipesApi::listAddonIngredients(QString addonItemId) const
{
    return call<QList<AddonIngredient>>(operation("list_addon_ingredients"),
                                        {pathSegment(addonItemId)});
}

// Takes no id, so the presets are not tied to a menu item and one fetched list can serve the
// editing of several.
QCoro::Task<QList<RecipeStepPreset>> RecipesApi::listStepPresets() const
{
    return call<QList<RecipeStepPreset>>(operation("list_step_presets"));
}

// The item is named only by the path. The reply uses RecipeStep, not the RecipeStepInput that was
// sent, so an editor should reload its rows from it.
QCoro::Task<QList<RecipeStep>> RecipesApi::putRecipeSteps(PutRecipeStepsRequest request,
                                                          QString menuItemId) const
{
    return call<QList<RecipeStep>>(operation("put_recipe_steps"), {pathSegment(menuItemId)}, {},
                                   jsonBody(request));
}

} // namespace velto::api
