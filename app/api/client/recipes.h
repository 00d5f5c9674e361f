// Add-on ingredients, preparation-step presets and an item's preparation steps.
#pragma once

#include "api/client/call.h"
#include "api/client/menu_items.h"

namespace velto::api {

struct AddonIngredient
{
    QString addonItemId;
    QString id;
    QString ingredientName;
    // May be empty although ingredientName is always a plain member, so use id, not this, to tell
    // rows apart.
    std::optional<QString> orgIngredientId;
    double quantityUsed = 0;
    QString unit;
    double usableQuantity = 0;
    VELTO_API_MODEL(AddonIngredient)
};

struct RecipeStepPreset
{
    // Separate from animationSha256, with its own key; of the two, only this one can be absent.
    std::optional<QString> animationHash;
    QString animationSha256;
    QString animationUrl;
    qint64 bytes = 0;
    QString name;
    QString nameAr;
    std::optional<QString> note;
    std::optional<QString> noteAr;
    // The value a step's presetSlug refers to. It is text, so compare it exactly and do not show
    // it in place of name or nameAr.
    QString slug;
    qint64 sortOrder = 0;
    VELTO_API_MODEL(RecipeStepPreset)
};

struct RecipeStepInput
{
    QString kind;
    std::optional<QString> note;
    std::optional<QString> noteAr;
    // Empty for a step that uses no preset. The titles are optional too, so a step may have
    // neither.
    std::optional<QString> presetSlug;
    std::optional<QString> title;
    std::optional<QString> titleAr;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RecipeStepInput)
};

struct PutRecipeStepsRequest
{
    // A step has no position field, so the order of this list is the only thing that tells the
    // order of the steps.
    QList<RecipeStepInput> steps;
    VELTO_API_MODEL(PutRecipeStepsRequest)
};

class RecipesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<AddonIngredient>>
    listAddonIngredients(QString addonItemId) const;
    [[nodiscard]] QCoro::Task<QList<RecipeStepPreset>> listStepPresets() const;
    [[nodiscard]] QCoro::Task<QList<RecipeStep>> putRecipeSteps(PutRecipeStepsRequest request,
                                                                QString menuItemId) const;
};

} // namespace velto::api
