// The menu catalogue client: items, studio, categories, groups, add-ons, overrides, bases, rules,
// combos and deals.
#pragma once

#include "api/client/call.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_bases.h"
#include "api/client/menu_combos.h"
#include "api/client/menu_deals.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "api/client/menu_overrides.h"
#include "api/client/menu_studio.h"

namespace velto::api {

// Declares the typed calls for the menu catalogue as members that return QCoro tasks, using
// request and reply structs from the included headers. It adds no data of its own and inherits the
// constructors of ClientApi, so any state the calls share sits in that base. Arguments go by value
// because a coroutine can resume after the caller's temporaries are gone, when a reference would
// dangle. Results are nodiscard because dropping a task loses its value and any exception it
// carries. Identifiers are plain QString, so two swapped ids still compile.
class MenuApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<MenuItem>> listMenuItems(QString orgId) const;
    // The page comes last, behind the filters, so reaching page 2 unfiltered means
    // listMenuCatalog(org, 50, std::nullopt, std::nullopt, std::nullopt, 2). hasRecipe has three
    // states: std::nullopt is a different argument from false.
    [[nodiscard]] QCoro::Task<PaginatedMenuItems>
    listMenuCatalog(QString orgId, qint64 perPage, std::optional<QString> categoryId = std::nullopt,
                    std::optional<QString> search = std::nullopt,
                    std::optional<bool> hasRecipe = std::nullopt,
                    std::optional<qint64> page = std::nullopt) const;
    [[nodiscard]] QCoro::Task<MenuItemFull> getMenuItem(QString id) const;
    [[nodiscard]] QCoro::Task<MenuItemFull> createMenuItem(CreateMenuItemRequest request) const;
    // Gives back the plain MenuItem, while getMenuItem and createMenuItem give MenuItemFull. A
    // caller that shows the full form needs another getMenuItem after an update.
    [[nodiscard]] QCoro::Task<MenuItem> updateMenuItem(UpdateMenuItemRequest request,
                                                       QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteMenuItem(QString id) const;
    [[nodiscard]] QCoro::Task<StudioAggregate> getStudio(QString id) const;
    [[nodiscard]] QCoro::Task<StudioAggregate> duplicateItem(QString id) const;
    [[nodiscard]] QCoro::Task<PreviewResponse> previewMenuItem(PreviewRequest request,
                                                               QString id) const;
    [[nodiscard]] QCoro::Task<StudioAggregate> putSizes(PutSizesRequest request, QString id) const;
    // Returns just the option rows, unlike putSizes and putModifierGroups, which return a whole
    // StudioAggregate. A screen built on the aggregate has to merge these rows or call getStudio
    // again.
    [[nodiscard]] QCoro::Task<QList<ItemOptionOut>> putItemOptions(PutItemOptionsRequest request,
                                                                   QString id) const;
    [[nodiscard]] QCoro::Task<StudioAggregate> putModifierGroups(PutModifierGroupsRequest request,
                                                                 QString id) const;
    [[nodiscard]] QCoro::Task<void> putMeal(MealLinkWrite request, QString id) const;
    [[nodiscard]] QCoro::Task<RecipeLinkInfo> getRecipeLink(QString id) const;
    // Yields a RecipeLinkInfo where the other delete calls here yield nothing, so the caller gets
    // link information without a second getRecipeLink.
    [[nodiscard]] QCoro::Task<RecipeLinkInfo> deleteRecipeLink(QString id) const;
    // Keyed by a size id, as is putSizeRecipe; the put calls above take the item's id. Both are
    // QString, so passing the wrong one compiles.
    [[nodiscard]] QCoro::Task<SizeBaseResult> putSizeBase(PutSizeBaseRequest request,
                                                          QString sizeId) const;
    [[nodiscard]] QCoro::Task<RecipeCostResult> putSizeRecipe(PutRecipeRequest request,
                                                              QString sizeId) const;
    [[nodiscard]] QCoro::Task<QList<Category>> listCategories(QString orgId) const;
    [[nodiscard]] QCoro::Task<Category> createCategory(CreateCategoryRequest request) const;
    [[nodiscard]] QCoro::Task<Category> updateCategory(UpdateCategoryRequest request,
                                                       QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteCategory(QString id) const;
    [[nodiscard]] QCoro::Task<QList<Category>>
    reorderCategories(ReorderCategoriesRequest request) const;
    [[nodiscard]] QCoro::Task<QList<GroupOut>>
    listGroups(QString orgId, std::optional<bool> includeInactive = std::nullopt) const;
    [[nodiscard]] QCoro::Task<GroupOut> createGroup(CreateGroupRequest request) const;
    [[nodiscard]] QCoro::Task<GroupOut> patchGroup(PatchGroupRequest request, QString gid) const;
    [[nodiscard]] QCoro::Task<void> deleteGroup(QString gid) const;
    [[nodiscard]] QCoro::Task<QList<GroupUsageItem>> getGroupUsage(QString gid) const;
    [[nodiscard]] QCoro::Task<GroupOptionOut> createOption(CreateOptionRequest request,
                                                           QString gid) const;
    [[nodiscard]] QCoro::Task<GroupOptionOut> patchOption(PatchOptionRequest request,
                                                          QString oid) const;
    [[nodiscard]] QCoro::Task<void> deleteOption(QString oid) const;
    // Sends and receives a bare list of the same line type, with no wrapping request struct, so
    // the reply can directly replace the list the caller was editing.
    [[nodiscard]] QCoro::Task<QList<OptionRecipeLineInput>>
    putOptionRecipe(QList<OptionRecipeLineInput> request, QString oid) const;
    [[nodiscard]] QCoro::Task<QList<AddonItem>> listAddonItems(QString orgId) const;
    // The second argument is the page, whereas in listMenuCatalog it is the page size. Both are
    // qint64, so a call copied from one to the other compiles: a 50 meant as page size would ask
    // for page 50.
    [[nodiscard]] QCoro::Task<PaginatedAddonItems> listAddonCatalog(QString orgId, qint64 page,
                                                                    std::optional<QString> search
                                                                    = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<BranchMenuOverride>>
    listBranchMenuOverrides(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<BranchAddonOverride>>
    listBranchAddonOverrides(QString branchId) const;
    [[nodiscard]] QCoro::Task<PriceOverrideOut>
    putPriceOverride(PriceOverrideRequest request) const;
    // Takes the same PriceOverrideRequest as putPriceOverride instead of an id, so the caller must
    // build a request to name the override being removed.
    [[nodiscard]] QCoro::Task<void> deletePriceOverride(PriceOverrideRequest request) const;
    [[nodiscard]] QCoro::Task<QList<RecipeBaseOut>> listBases() const;
    [[nodiscard]] QCoro::Task<RecipeBaseOut> createBase(CreateRecipeBaseRequest request) const;
    // Changes the base's own fields; its lines go through putBaseLines. Both return
    // RecipeBaseSaveResult, so either reply can refresh the caller's copy in the same way.
    [[nodiscard]] QCoro::Task<RecipeBaseSaveResult> patchBase(PatchRecipeBaseRequest request,
                                                              QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteBase(QString id) const;
    [[nodiscard]] QCoro::Task<RecipeBaseSaveResult> putBaseLines(PutRecipeBaseLinesRequest request,
                                                                 QString id) const;
    [[nodiscard]] QCoro::Task<RecipeBaseUsage> getBaseUsage(QString id) const;
    [[nodiscard]] QCoro::Task<QList<PackagingRuleOut>> listRules() const;
    [[nodiscard]] QCoro::Task<PackagingRuleOut>
    createRule(CreatePackagingRuleRequest request) const;
    [[nodiscard]] QCoro::Task<PackagingRuleOut> patchRule(PatchPackagingRuleRequest request,
                                                          QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteRule(QString id) const;
    [[nodiscard]] QCoro::Task<ApplyPackagingRulesResult> applyRules() const;
    // The text filter q precedes categoryId here, but in listMenuCatalog the category precedes the
    // search text. Both are optional strings, so a swapped pair compiles.
    [[nodiscard]] QCoro::Task<PaginatedCombos>
    listCombos(qint64 perPage, std::optional<QString> q = std::nullopt,
               std::optional<QString> categoryId = std::nullopt,
               std::optional<bool> isActive = std::nullopt,
               std::optional<qint64> page = std::nullopt) const;
    [[nodiscard]] QCoro::Task<Combo> getCombo(QString id) const;
    [[nodiscard]] QCoro::Task<Combo> createCombo(ComboWrite request) const;
    // Shares ComboWrite with createCombo; there is no patch type. Fill the request from the
    // current combo first, since members left at their defaults, such as isActive = false, look
    // just like deliberate values.
    [[nodiscard]] QCoro::Task<Combo> updateCombo(ComboWrite request, QString id) const;
    // Needs no combo id, so a draft that has never been saved can be costed while it is being
    // edited.
    [[nodiscard]] QCoro::Task<ComboEconomics> comboEconomics(ComboEconomicsRequest request) const;
    [[nodiscard]] QCoro::Task<ComboSettings> getSettings() const;
    [[nodiscard]] QCoro::Task<ComboSettings> putSettings(ComboSettingsWrite request) const;
    // Handles one branch's channel overrides apart from putSettings, whose request has no place
    // for them.
    [[nodiscard]] QCoro::Task<void> putBranchChannels(ChannelOverride request,
                                                      QString branchId) const;
    [[nodiscard]] QCoro::Task<void> deleteBranchChannels(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<DealRule>> listDeals() const;
    [[nodiscard]] QCoro::Task<DealRule> createDeal(DealWrite request) const;
    [[nodiscard]] QCoro::Task<DealRule> updateDeal(DealWrite request, QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteDeal(QString id) const;
    [[nodiscard]] QCoro::Task<void> putDealBranch(DealBranchWrite request, QString branchId,
                                                  QString id) const;
    // The branch id comes before the deal id, the same order as in putDealBranch. Reversing them
    // is not a compile error.
    [[nodiscard]] QCoro::Task<void> deleteDealBranch(QString branchId, QString id) const;
};

} // namespace velto::api
