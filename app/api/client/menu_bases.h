// Recipe bases and packaging rules.
#pragma once

#include "api/client/model.h"

namespace velto::api {

struct RecipeBaseLineOut
{
    QString id;
    QString ingredientId;
    QString ingredientName;
    QString quantity;
    std::optional<QString> sizeLabel;
    qint64 sort = 0;
    QString unit;
    QString usableQuantity;
    VELTO_API_MODEL(RecipeBaseLineOut)
};

struct RecipeBaseOut
{
    ApiDateTime createdAt;
    QString id;
    bool isActive = false;
    qint64 itemCount = 0;
    QList<RecipeBaseLineOut> lines;
    QString name;
    std::optional<QString> nameAr;
    QString orgId;
    qint64 sizeCount = 0;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(RecipeBaseOut)
};

// Carries the whole base after a save, so the caller can replace its copy without calling
// listBases again.
struct RecipeBaseSaveResult
{
    RecipeBaseOut base;
    qint64 catalogRevision = 0;
    qint64 sizesChanged = 0;
    VELTO_API_MODEL(RecipeBaseSaveResult)
};

struct RecipeBaseUsageSize
{
    QString menuItemId;
    QString menuItemName;
    QString sizeId;
    QString sizeLabel;
    VELTO_API_MODEL(RecipeBaseUsageSize)
};

// The list holds one entry per size, not per item. An item that uses the base in three sizes takes
// three entries with the same menuItemId, which would give itemCount 1 and sizeCount 3.
struct RecipeBaseUsage
{
    QString baseId;
    qint64 itemCount = 0;
    qint64 sizeCount = 0;
    QList<RecipeBaseUsageSize> sizes;
    VELTO_API_MODEL(RecipeBaseUsage)
};

struct RecipeBaseLineInput
{
    QString ingredientId;
    double quantity = 0;
    std::optional<QString> sizeLabel;
    std::optional<qint64> sort;
    QString unit;
    // std::nullopt has a single meaning and can't separate a key left out from a key sent as null.
    // This member sits beside the optionals for that distinction; requests without optionals don't
    // have it.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RecipeBaseLineInput)
};

struct CreateRecipeBaseRequest
{
    bool isActive = false;
    QList<RecipeBaseLineInput> lines;
    QString name;
    std::optional<QString> nameAr;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateRecipeBaseRequest)
};

// No member is optional, so the type can't mark one as unchanged. Set all three from the current
// base before altering one. nameAr may be absent in RecipeBaseOut and needs a fallback when
// copied.
struct PatchRecipeBaseRequest
{
    bool isActive = false;
    QString name;
    QString nameAr;
    VELTO_API_MODEL(PatchRecipeBaseRequest)
};

struct PutRecipeBaseLinesRequest
{
    QList<RecipeBaseLineInput> lines;
    VELTO_API_MODEL(PutRecipeBaseLinesRequest)
};

struct PackagingRuleLineOut
{
    QString ingredientId;
    QString ingredientName;
    QString quantity;
    qint64 sort = 0;
    QString unit;
    QString usableQuantity;
    VELTO_API_MODEL(PackagingRuleLineOut)
};

struct PackagingRuleOut
{
    ApiDateTime createdAt;
    QString id;
    bool isActive = false;
    QList<PackagingRuleLineOut> lines;
    // The three match members are independent optionals; the type allows several to be set, or
    // none.
    std::optional<QString> matchCategoryId;
    std::optional<QString> matchItemId;
    std::optional<QString> matchSizeLabel;
    QString name;
    QString orgId;
    qint64 sort = 0;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(PackagingRuleOut)
};

// Has no sort member, unlike the line that is read back, so list position is the only order a
// caller can express.
struct PackagingRuleLineInput
{
    QString ingredientId;
    double quantity = 0;
    QString unit;
    VELTO_API_MODEL(PackagingRuleLineInput)
};

struct CreatePackagingRuleRequest
{
    bool isActive = false;
    QList<PackagingRuleLineInput> lines;
    std::optional<QString> matchCategoryId;
    std::optional<QString> matchItemId;
    std::optional<QString> matchSizeLabel;
    QString name;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreatePackagingRuleRequest)
};

struct PatchPackagingRuleRequest
{
    bool isActive = false;
    // A plain list, so an empty one can't be told apart from "not edited". Copy the existing lines
    // when changing only the name.
    QList<PackagingRuleLineInput> lines;
    std::optional<QString> matchCategoryId;
    std::optional<QString> matchItemId;
    std::optional<QString> matchSizeLabel;
    QString name;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PatchPackagingRuleRequest)
};

struct ApplyPackagingRulesResult
{
    qint64 catalogRevision = 0;
    qint64 sizesChanged = 0;
    qint64 sizesSeen = 0;
    qint64 sizesWithManualPackaging = 0;
    qint64 sizesWithRule = 0;
    VELTO_API_MODEL(ApplyPackagingRulesResult)
};

} // namespace velto::api
