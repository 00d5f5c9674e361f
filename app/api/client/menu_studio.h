// The item studio: an item as one aggregate with sizes, options and attached groups, their writes
// and the sale preview.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "api/client/model.h"

namespace velto::api {

// Price and availability deviate separately: either may be given while the other has no value, and
// a missing `isAvailable` must not be taken for false.
struct SizeOverrideOut
{
    std::optional<bool> isAvailable;
    std::optional<Piastres> price;
    QString sizeId;
    VELTO_API_MODEL(SizeOverrideOut)
};

struct ChannelOverrideOut
{
    QString channel;
    QList<SizeOverrideOut> sizes;
    VELTO_API_MODEL(ChannelOverrideOut)
};

struct BranchAvailabilityOut
{
    QString branchId;
    QList<ChannelOverrideOut> channels;
    // These carry no channel, while the sizes inside `channels` belong to the channel they are
    // listed under. A lookup that reads one list alone misses the other.
    QList<SizeOverrideOut> sizes;
    VELTO_API_MODEL(BranchAvailabilityOut)
};

struct AvailabilityOut
{
    QList<BranchAvailabilityOut> branches;
    bool orgActive = false;
    VELTO_API_MODEL(AvailabilityOut)
};

struct RecipeLineOut
{
    QString id;
    QString ingredientId;
    QString ingredientName;
    // No value means that no cost was given for the line; adding it up as zero would hide that.
    std::optional<Piastres> lineCostPiastres;
    // Quantities of a recipe line come as text and need converting before any arithmetic, whereas
    // PreviewDeduction holds its quantity as a double.
    QString quantity;
    std::optional<QString> sizeLabel;
    std::optional<QString> source;
    QString unit;
    QString usableQuantity;
    VELTO_API_MODEL(RecipeLineOut)
};

struct ItemOptionOut
{
    // Read together with `costPiastres`: the flag is separate from the amount, so an amount can be
    // present and still be incomplete.
    bool costIncomplete = false;
    std::optional<Piastres> costPiastres;
    QString id;
    bool isActive = false;
    QString name;
    Piastres price;
    QList<RecipeLineOut> recipe;
    VELTO_API_MODEL(ItemOptionOut)
};

struct ModifierOptionOut
{
    bool costIncomplete = false;
    std::optional<Piastres> costPiastres;
    QString id;
    bool included = false;
    bool isActive = false;
    bool isDefault = false;
    QString name;
    Piastres price;
    QList<RecipeLineOut> recipe;
    // Holds an ingredient's id, to be matched with `ingredientId` of a recipe line and not with a
    // line's own `id`.
    std::optional<QString> replacesIngredientId;
    VELTO_API_MODEL(ModifierOptionOut)
};

struct ModifierGroupOut
{
    QString attachmentId;
    QString groupId;
    bool isRequired = false;
    std::optional<QString> legacyAddonType;
    // No value is not a limit of zero: check it before comparing, while `min` can be compared
    // directly since it starts at 0.
    std::optional<qint64> max;
    qint64 min = 0;
    QString name;
    // Kept as raw JSON, so its shape is not checked when the group is read; whoever uses it has to
    // test the kind first.
    JsonValue nameTranslations;
    QList<ModifierOptionOut> options;
    QString selectionType;
    qint64 sort = 0;
    VELTO_API_MODEL(ModifierGroupOut)
};

struct SizeOut
{
    // Without a value the size names no base. PutSizeBaseRequest writes this link and
    // SizeBaseResult reports it back.
    std::optional<QString> baseId;
    bool costIncomplete = false;
    std::optional<Piastres> costPiastres;
    QString id;
    bool isActive = false;
    QString label;
    Piastres price;
    QList<RecipeLineOut> recipe;
    qint64 sort = 0;
    VELTO_API_MODEL(SizeOut)
};

struct StudioAggregate
{
    AvailabilityOut availability;
    // SizeBaseResult and RecipeCostResult carry a revision as well, so after such a write the
    // number held here may be behind the one in the result.
    qint64 catalogRevision = 0;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    QString id;
    std::optional<AssetGroupRef> image;
    std::optional<QString> imageUrl;
    bool isActive = false;
    // Optional here but a plain list in RecipeLinkInfo: no value says nothing about copies, an
    // empty list says there are none.
    std::optional<QList<QString>> linkedCopyIds;
    QList<ModifierGroupOut> modifierGroups;
    QString name;
    JsonValue nameTranslations;
    QList<ItemOptionOut> options;
    QString orgId;
    std::optional<QString> recipeSourceItemId;
    QList<RecipeStep> recipeSteps;
    QList<SizeOut> sizes;
    VELTO_API_MODEL(StudioAggregate)
};

// Has no id, unlike SizeOut: the label is the one text in it that can tell which size is meant, so
// a changed label cannot be recognised from this record as the same size.
struct SizeInput
{
    // Starts as false, so a size built without setting it is sent as inactive.
    bool isActive = false;
    QString label;
    Piastres price;
    std::optional<qint64> sort;
    // Keys listed here are written as null only while their member has no value. With `sort` = 3
    // and "sort" listed, 3 is still written; with no value, null is.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SizeInput)
};

struct PutSizesRequest
{
    QList<SizeInput> sizes;
    VELTO_API_MODEL(PutSizesRequest)
};

struct ItemOptionInput
{
    // An option read from the aggregate has an id to pass on here; without a value the key is left
    // out unless `explicitNulls` lists it.
    std::optional<QString> id;
    bool isActive = false;
    QString name;
    Piastres price;
    // Goes out as null when it has no value, without being listed in `explicitNulls`, so this key
    // cannot be left out of the request.
    std::optional<QList<OptionRecipeLineInput>> recipe;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ItemOptionInput)
};

struct PutItemOptionsRequest
{
    QList<ItemOptionInput> options;
    VELTO_API_MODEL(PutItemOptionsRequest)
};

// The three overrides and the included options each know three states in the request: a value, a
// null when the key is listed, and no key at all. To send null for the upper limit, leave
// `maxOverride` empty and list "max_override".
struct GroupAttachInput
{
    QString groupId;
    std::optional<QList<QString>> includedOptionIds;
    std::optional<bool> isRequiredOverride;
    std::optional<qint64> maxOverride;
    std::optional<qint64> minOverride;
    std::optional<qint64> sort;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(GroupAttachInput)
};

struct PutModifierGroupsRequest
{
    QList<GroupAttachInput> groups;
    VELTO_API_MODEL(PutModifierGroupsRequest)
};

// Left as constructed it writes an empty object. Sending nulls for both ids takes both keys,
// "combo_id" and "slot_id", in `explicitNulls`.
struct MealLinkWrite
{
    std::optional<QString> comboId;
    std::optional<QString> slotId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(MealLinkWrite)
};

struct RecipeLinkInfo
{
    // Three states: in sync, out of sync and not stated. Testing the optional itself answers only
    // whether it was stated.
    std::optional<bool> inSync;
    QList<QString> linkedCopyIds;
    QString menuItemId;
    std::optional<QString> recipeSourceItemId;
    std::optional<QString> recipeSourceItemName;
    VELTO_API_MODEL(RecipeLinkInfo)
};

struct PutSizeBaseRequest
{
    // An empty value is written as null, so the request always says something about the base;
    // listing "base_id" in `explicitNulls` changes nothing.
    std::optional<QString> baseId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutSizeBaseRequest)
};

struct SizeBaseResult
{
    std::optional<QString> baseId;
    qint64 catalogRevision = 0;
    QString sizeId;
    // A count, not a flag: a change of one size's base may be reported as touching several.
    qint64 sizesChanged = 0;
    VELTO_API_MODEL(SizeBaseResult)
};

struct PutRecipeRequest
{
    QList<RecipeLineInput> lines;
    VELTO_API_MODEL(PutRecipeRequest)
};

// Brings back the recipe lines along with the cost, so the lines of the size can be replaced from
// the answer.
struct RecipeCostResult
{
    qint64 catalogRevision = 0;
    bool costIncomplete = false;
    std::optional<Piastres> costPiastres;
    QList<RecipeLineOut> recipe;
    QString sizeId;
    VELTO_API_MODEL(RecipeCostResult)
};

// Every input is optional, so a request left as constructed writes an empty object and leaves each
// choice to the service.
struct PreviewRequest
{
    std::optional<QString> branchId;
    std::optional<QList<QString>> optionIds;
    std::optional<qint64> quantity;
    std::optional<QString> serviceMode;
    std::optional<QString> sizeLabel;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PreviewRequest)
};

struct PreviewCost
{
    bool costMissing = false;
    // No value means that no margin was given, which a shown 0 would misstate; `costMissing`
    // belongs next to `total` for the same reason.
    std::optional<double> marginPct;
    Piastres total;
    VELTO_API_MODEL(PreviewCost)
};

struct PreviewDeduction
{
    QString categorySlug;
    // A deduction may come without an ingredient id, so it cannot serve as a key for the list;
    // `name` is there in either case.
    std::optional<QString> ingredientId;
    QString name;
    std::optional<QString> note;
    double quantity = 0;
    bool skipped = false;
    QString source;
    QString unit;
    VELTO_API_MODEL(PreviewDeduction)
};

struct PreviewOptionPrice
{
    QString name;
    QString optionId;
    Piastres priceDelta;
    QString reason;
    VELTO_API_MODEL(PreviewOptionPrice)
};

struct PreviewPrice
{
    Piastres base;
    QList<PreviewOptionPrice> options;
    Piastres total;
    VELTO_API_MODEL(PreviewPrice)
};

struct ResolveWarning
{
    QString message;
    QString rule;
    VELTO_API_MODEL(ResolveWarning)
};

struct PreviewResponse
{
    PreviewCost cost;
    QList<PreviewDeduction> deductions;
    ApiMap<QString> defaults;
    PreviewPrice price;
    // Plain here although optional in PreviewRequest: the answer states the quantity even when the
    // request did not.
    qint64 quantity = 0;
    std::optional<QString> sizeLabel;
    QList<ResolveWarning> warnings;
    VELTO_API_MODEL(PreviewResponse)
};

} // namespace velto::api
