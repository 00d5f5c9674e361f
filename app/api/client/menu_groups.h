// Menu categories, modifier groups, their options and option recipes.
#pragma once

#include "api/client/enum.h"
#include "api/client/menu_items.h"
#include "api/client/model.h"

namespace velto::api {

// A category as read back. An unset deletedAt is the only sign in this struct that no deletion
// time came with it; isActive is a separate flag, and neither is derived from the other.
struct Category
{
    ApiDateTime createdAt;
    std::optional<ApiDateTime> deletedAt;
    qint64 displayOrder = 0;
    QString id;
    // Independent of imageUrl: either, both or neither may be set, and the reference itself may be
    // in its processing or its ready form.
    std::optional<AssetGroupRef> image;
    std::optional<QString> imageUrl;
    bool isActive = false;
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(Category)
};

// Has no isActive or displayOrder, so neither can be chosen through this body.
struct CreateCategoryRequest
{
    std::optional<QString> imageUrl;
    QString name;
    std::optional<JsonObject> nameTranslations;
    QString orgId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateCategoryRequest)
};

// Every wire member is optional, so a change can carry just the touched ones. The category's own
// id is not among them and has to travel outside the body.
struct UpdateCategoryRequest
{
    std::optional<QString> imageUrl;
    std::optional<bool> isActive;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    // An empty std::optional has one state only and cannot tell "key left out" from "key sent as
    // null". This member sits beside the optionals for that second case.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateCategoryRequest)
};

// The order of orderedIds is the whole message: there are no position numbers, so sorting or
// deduplicating the list through a set would destroy it.
struct ReorderCategoriesRequest
{
    QList<QString> orderedIds;
    QString orgId;
    VELTO_API_MODEL(ReorderCategoriesRequest)
};

struct GroupOptionRecipeLine
{
    QString ingredientId;
    QString ingredientName;
    double quantity = 0;
    // Optional here, while MenuItemRecipe has a plain sizeLabel, so the two kinds of recipe line
    // cannot be compared without handling the unset case.
    std::optional<QString> sizeLabel;
    QString unit;
    double usableQuantity = 0;
    VELTO_API_MODEL(GroupOptionRecipeLine)
};

struct GroupOptionOut
{
    QString id;
    bool isActive = false;
    bool isDefault = false;
    QString name;
    // A JsonValue, not the JsonObject that the request structs use, so it can hold something other
    // than an object. Check its kind before looking up a language.
    JsonValue nameTranslations;
    Piastres price;
    // Unset and an empty list are different states: the first says no recipe came with the option,
    // the second that one came with no lines.
    std::optional<QList<GroupOptionRecipeLine>> recipe;
    std::optional<QString> replacesIngredientId;
    qint64 sort = 0;
    VELTO_API_MODEL(GroupOptionOut)
};

struct GroupOut
{
    QString effect;
    QString id;
    bool isActive = false;
    std::optional<bool> isItemOptions;
    bool isRequired = false;
    std::optional<QString> legacyAddonType;
    // Unset is not 0. Test for a value before comparing a selection count with it; minSelections
    // is plain and can be compared directly.
    std::optional<qint64> maxSelections;
    qint64 minSelections = 0;
    QString name;
    JsonValue nameTranslations;
    QList<GroupOptionOut> options;
    QString orgId;
    QString selectionType;
    qint64 sort = 0;
    std::optional<QString> swapCategoryId;
    std::optional<QString> swapCategorySlug;
    VELTO_API_MODEL(GroupOut)
};

// Passes itself to OpenEnum as the template argument, which is how the base can reach kValues at
// compile time.
struct LintSeverity : OpenEnum<LintSeverity>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"error", "warn"};
};

// The entity members are plain, while groupId, itemId and sizeLabel are optional, so a display of
// the issue can rely on the entity but must test the others.
struct LintIssue
{
    QString entityId;
    QString entityName;
    QString entityType;
    std::optional<QString> groupId;
    std::optional<QString> itemId;
    QString message;
    QString rule;
    LintSeverity severity;
    std::optional<QString> sizeLabel;
    VELTO_API_MODEL(LintIssue)
};

struct GroupUsageItem
{
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> defaultOptionId;
    // Stands apart from includedOptionIds, which may be unset. Take the number from here, not from
    // the length of that list.
    qint64 includedOptionCount = 0;
    std::optional<QList<QString>> includedOptionIds;
    bool isRequired = false;
    QString itemId;
    bool itemIsActive = false;
    QString itemName;
    std::optional<QString> legacyOrigin;
    std::optional<qint64> maxSelections;
    qint64 minSelections = 0;
    QList<LintIssue> warnings;
    VELTO_API_MODEL(GroupUsageItem)
};

// Has neither isActive nor an organisation id, unlike GroupOut. The plain members start as false,
// 0 or empty, so an untouched minSelections is a real 0 and not an absent value.
struct CreateGroupRequest
{
    QString effect;
    bool isRequired = false;
    std::optional<QString> legacyAddonType;
    std::optional<qint64> maxSelections;
    qint64 minSelections = 0;
    QString name;
    JsonObject nameTranslations;
    QString selectionType;
    qint64 sort = 0;
    std::optional<QString> swapCategoryId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateGroupRequest)
};

// The optionals separate "do not touch" from a real value: isRequired holding false asks for a
// change to false, while an unset isRequired asks for nothing. A plain if on such a member tests
// presence, not the flag.
struct PatchGroupRequest
{
    std::optional<QString> effect;
    std::optional<bool> isActive;
    std::optional<bool> isRequired;
    std::optional<QString> legacyAddonType;
    std::optional<qint64> maxSelections;
    std::optional<qint64> minSelections;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    std::optional<QString> selectionType;
    std::optional<qint64> sort;
    std::optional<QString> swapCategoryId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PatchGroupRequest)
};

struct CreateOptionRequest
{
    // Plain and false by default, so an option built without setting it goes out as inactive.
    // isDefault beside it is optional and can be left unset.
    bool isActive = false;
    std::optional<bool> isDefault;
    QString name;
    std::optional<JsonObject> nameTranslations;
    Piastres price;
    std::optional<QString> replacesIngredientId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateOptionRequest)
};

// Differs from CreateOptionRequest in having sort and in making isActive, name and price optional,
// so a single price change need not repeat the name.
struct PatchOptionRequest
{
    std::optional<bool> isActive;
    std::optional<bool> isDefault;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    std::optional<Piastres> price;
    std::optional<QString> replacesIngredientId;
    std::optional<qint64> sort;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PatchOptionRequest)
};

// The input side of GroupOptionRecipeLine: ingredientName and usableQuantity exist only in the
// line that is read back, so they are lost when a line is turned into input.
struct OptionRecipeLineInput
{
    QString ingredientId;
    double quantity = 0;
    std::optional<QString> sizeLabel;
    QString unit;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OptionRecipeLineInput)
};

} // namespace velto::api
