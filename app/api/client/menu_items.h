// Menu items, the costed catalogue page, image references and the records that catalogue models
// nest (combo parts, sale windows, channel switches, recipe steps and lines).
#pragma once

#include "api/client/model.h"
#include "api/client/union.h"

namespace velto::api {

// An image whose work is not finished. groupId is optional here but plain in ReadyGroupRef, so
// code that handles both forms cannot assume an id.
struct ProcessingGroupRef
{
    std::optional<QString> groupId;
    QString jobId;
    QString status;
    VELTO_API_MODEL(ProcessingGroupRef)
};

// Height and width may be unset even when url and bytes are filled, so layout code needs a
// fallback for the size.
struct VariantRef
{
    qint64 bytes = 0;
    QString contentHash;
    std::optional<qint64> height;
    QString url;
    std::optional<qint64> width;
    VELTO_API_MODEL(VariantRef)
};

// Each rendition is optional on its own. Code that wants one, say thumb, must test it and choose
// another or none, since no member is guaranteed.
struct VariantSet
{
    std::optional<VariantRef> animation;
    std::optional<VariantRef> full;
    std::optional<VariantRef> original;
    std::optional<VariantRef> thumb;
    std::optional<VariantRef> tile;
    VELTO_API_MODEL(VariantSet)
};

struct ReadyGroupRef
{
    QString groupId;
    bool hasAlpha = false;
    std::optional<qint64> height;
    std::optional<QString> label;
    VariantSet variants;
    std::optional<qint64> width;
    VELTO_API_MODEL(ReadyGroupRef)
};

struct AssetGroupRefProcessingGroupRef : UnionWrapper<ProcessingGroupRef>
{
    static constexpr std::string_view kName = "AssetGroupRefProcessingGroupRef";
    // Both strings are keys of ProcessingGroupRef and neither is a key of ReadyGroupRef, so they
    // set this form apart.
    static constexpr std::string_view kMarkers[] = {"status", "job_id"};
};

struct AssetGroupRefReadyGroupRef : UnionWrapper<ReadyGroupRef>
{
    static constexpr std::string_view kName = "AssetGroupRefReadyGroupRef";
    // Of these three, has_alpha and variants belong to the ready form alone; group_id may also
    // occur in the processing form.
    static constexpr std::string_view kMarkers[] = {"group_id", "has_alpha", "variants"};
};

// Either form of an image reference, built from the two wrappers above. Each wrapper brings its
// own name and marker keys, so a further form needs a wrapper of its own and a place in this base
// list.
struct AssetGroupRef
    : KeyedUnion<AssetGroupRef, AssetGroupRefProcessingGroupRef, AssetGroupRefReadyGroupRef>
{
    using KeyedUnion::KeyedUnion;
    static constexpr std::string_view kName = "AssetGroupRef";
};

// Also the base of MenuItemFull and MenuItemWithCosts. Copying one of those into a MenuItem by
// value slices off the added members, so a QList<MenuItem> cannot carry sizes or costs.
struct MenuItem
{
    Piastres basePrice;
    std::optional<QString> categoryId;
    ApiDateTime createdAt;
    std::optional<QString> defaultMilkAddonId;
    std::optional<ApiDateTime> deletedAt;
    std::optional<QString> description;
    JsonObject descriptionTranslations;
    QString id;
    std::optional<AssetGroupRef> image;
    std::optional<QString> imageUrl;
    bool isActive = false;
    // Optional, so code that branches on the kind of item needs a path for the unset case as well
    // as for unfamiliar text.
    std::optional<QString> kind;
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(MenuItem)
};

struct AddonSlot
{
    QString addonType;
    ApiDateTime createdAt;
    QString id;
    bool isRequired = false;
    std::optional<QString> label;
    JsonObject labelTranslations;
    std::optional<qint64> maxSelections;
    QString menuItemId;
    qint64 minSelections = 0;
    VELTO_API_MODEL(AddonSlot)
};

// Each switch has three states: unset, false and true. Writing if (toggles.pos) tests only whether
// a value is there and succeeds for a stored false, so compare the contained value.
struct ChannelToggles
{
    std::optional<bool> delivery;
    std::optional<bool> online;
    std::optional<bool> pos;
    std::optional<bool> qr;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ChannelToggles)
};

struct SizeSurcharge
{
    QString sizeLabel;
    Piastres surcharge;
    VELTO_API_MODEL(SizeSurcharge)
};

// categoryId and menuItemId are both optional, and nothing in the struct ties one to the other.
// Readers have to test which is present.
struct ComboChoice
{
    std::optional<QString> categoryId;
    QString id;
    std::optional<QString> includedSizeLabel;
    std::optional<QString> menuItemId;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    // A list, not a map: finding the surcharge for a size means a search by label, and the type
    // does not rule out a repeated label.
    QList<SizeSurcharge> sizeSurcharges;
    qint64 sort = 0;
    Piastres surcharge;
    VELTO_API_MODEL(ComboChoice)
};

// A default-built slot has min and max both 0, so code that builds one must set the range itself.
// Nothing here checks that min is not above max.
struct ComboSlot
{
    QList<ComboChoice> choices;
    std::optional<QString> defaultItemId;
    std::optional<QString> defaultSizeLabel;
    QString id;
    qint64 max = 0;
    qint64 min = 0;
    QString name;
    JsonObject nameTranslations;
    qint64 sort = 0;
    VELTO_API_MODEL(ComboSlot)
};

// Every bound is optional, and the times and dates are plain text rather than ApiDateTime. Their
// format is not checked by this struct, so parsing and its failures are left to the reader.
struct SaleWindow
{
    std::optional<QString> branchId;
    std::optional<QString> endsAt;
    std::optional<QString> id;
    std::optional<QString> startsAt;
    std::optional<QString> validFrom;
    std::optional<QString> validTo;
    std::optional<qint64> weekdays;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SaleWindow)
};

struct ComboFeed
{
    bool isFixed = false;
    ChannelToggles sell;
    // The trailing underscore avoids Qt's slots macro; its wire key has no underscore.
    QList<ComboSlot> slots_;
    QList<SaleWindow> windows;
    VELTO_API_MODEL(ComboFeed)
};

struct ItemSize
{
    QString id;
    bool isActive = false;
    QString label;
    QString menuItemId;
    Piastres priceOverride;
    VELTO_API_MODEL(ItemSize)
};

struct MealLink
{
    QString comboId;
    QString slotId;
    VELTO_API_MODEL(MealLink)
};

struct MenuItemRecipe
{
    QString category;
    QString ingredientName;
    QString ingredientUnit;
    std::optional<QString> orgIngredientId;
    double quantityUsed = 0;
    QString sizeLabel;
    double usableQuantity = 0;
    VELTO_API_MODEL(MenuItemRecipe)
};

// quantityUsed is optional here but plain in MenuItemRecipe. Unset must not be treated as a
// quantity of 0.
struct OptionalField
{
    ApiDateTime createdAt;
    QString id;
    std::optional<QString> ingredientName;
    std::optional<QString> ingredientUnit;
    bool isActive = false;
    QString menuItemId;
    QString name;
    JsonObject nameTranslations;
    std::optional<QString> orgIngredientId;
    Piastres price;
    std::optional<double> quantityUsed;
    std::optional<QString> sizeLabel;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(OptionalField)
};

struct RecipeStep
{
    std::optional<QString> animationHash;
    bool animationIsGlobal = false;
    std::optional<QString> animationSha256;
    std::optional<QString> animationUrl;
    QString kind;
    QString name;
    QString nameAr;
    std::optional<QString> note;
    std::optional<QString> noteAr;
    qint64 position = 0;
    std::optional<QString> presetSlug;
    VELTO_API_MODEL(RecipeStep)
};

struct MenuItemFull : MenuItem
{
    QList<AddonSlot> addonSlots;
    // Optional, unlike sizes below. Unset means the list did not come with the item, which differs
    // from an item with an empty list.
    std::optional<QList<ItemSize>> allSizes;
    QList<QString> allowedAddonIds;
    // Unset for an item that carries no combo data, so test it before reaching for slots or
    // windows. meal is a separate optional and may be set without it.
    std::optional<ComboFeed> combo;
    std::optional<MealLink> meal;
    QList<OptionalField> optionalFields;
    std::optional<JsonObject> pricing;
    std::optional<QList<RecipeStep>> recipeSteps;
    QList<MenuItemRecipe> recipes;
    QList<ItemSize> sizes;
    VELTO_API_MODEL(MenuItemFull)
};

// cost, foodCostPct and marginPct are each optional while price is plain. Test each before
// calculating or formatting, because an unset cost is not a cost of 0.
struct SkuCost
{
    std::optional<QString> categoryId;
    std::optional<Piastres> cost;
    bool costMissing = false;
    std::optional<double> foodCostPct;
    QString itemName;
    std::optional<double> marginPct;
    QString menuItemId;
    Piastres price;
    QString sizeLabel;
    VELTO_API_MODEL(SkuCost)
};

struct MenuItemWithCosts : MenuItem
{
    QList<SkuCost> skuCosts;
    VELTO_API_MODEL(MenuItemWithCosts)
};

// The counters are stored as received and are not computed from data. A default-built page has
// perPage 0, so code that divides by it must guard against that.
struct PaginatedMenuItems
{
    QList<MenuItemWithCosts> data;
    qint64 page = 0;
    qint64 perPage = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    VELTO_API_MODEL(PaginatedMenuItems)
};

// Price, category, name and organisation are plain members and are always held, if only as
// defaults; the optional ones can be left unset.
struct CreateMenuItemRequest
{
    Piastres basePrice;
    QString categoryId;
    std::optional<QString> description;
    std::optional<JsonObject> descriptionTranslations;
    std::optional<QString> imageUrl;
    QString name;
    std::optional<JsonObject> nameTranslations;
    QString orgId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateMenuItemRequest)
};

// The partial counterpart of the create request. It has no orgId and no item id, and it adds
// isActive, where a contained false asks for a change and an unset optional does not.
struct UpdateMenuItemRequest
{
    std::optional<Piastres> basePrice;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<JsonObject> descriptionTranslations;
    std::optional<QString> imageUrl;
    std::optional<bool> isActive;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateMenuItemRequest)
};

// Has no sizeLabel, unlike OptionRecipeLineInput, so a size cannot be expressed in the line
// itself.
struct RecipeLineInput
{
    QString ingredientId;
    double quantity = 0;
    QString unit;
    VELTO_API_MODEL(RecipeLineInput)
};

} // namespace velto::api
