/*
 * Turns each menu operation, from items, sizes and recipes to combos and deals, into one typed
 * request to the service. Each method names its operation, adds path segments, a query or a JSON
 * body as needed, and returns the task that call gives back, decoded as the type in the angle
 * brackets. The arguments of call are positional: operation, path segments, query, body, so an
 * empty pair of braces holds the place of a part that is not used. The methods keep no state
 * between calls and check no input themselves. A caller that changes something refreshes its own
 * copy from the answer or by another read.
 */
#include "api/client/menu.h"

namespace velto::api {

QCoro::Task<QList<MenuItem>> MenuApi::listMenuItems(QString orgId) const
{
    // The organisation goes in the query, not the path, so the path list stays empty. The answer
    // is a plain list with no paging, unlike listMenuCatalog.
    return call<QList<MenuItem>>(operation("list_menu_items"), {}, Query().add("org_id", orgId));
}

// perPage comes second and page last, and both are qint64, so a page number given in second place
// still compiles: listMenuCatalog(org, 2) style arguments ask for two items a page, not for page
// 2.
QCoro::Task<PaginatedMenuItems> MenuApi::listMenuCatalog(QString orgId, qint64 perPage,
                                                         std::optional<QString> categoryId,
                                                         std::optional<QString> search,
                                                         std::optional<bool> hasRecipe,
                                                         std::optional<qint64> page) const
{
    // Values are matched to the service by key, so the order of the add calls need not follow the
    // parameters. A new filter needs its own key here.
    return call<PaginatedMenuItems>(operation("list_menu_catalog"), {},
                                    Query()
                                        .add("org_id", orgId)
                                        .add("category_id", categoryId)
                                        .add("search", search)
                                        .add("page", page)
                                        .add("per_page", perPage)
                                        .add("has_recipe", hasRecipe));
}

QCoro::Task<MenuItemFull> MenuApi::getMenuItem(QString id) const
{
    // pathSegment prepares the id for use inside the path. Ids in this class go through it rather
    // than being joined into the operation by hand.
    return call<MenuItemFull>(operation("get_menu_item"), {pathSegment(id)});
}

QCoro::Task<MenuItemFull> MenuApi::createMenuItem(CreateMenuItemRequest request) const
{
    // The two empty braces stand for the path segments and the query. Without them the body would
    // land in the wrong argument.
    return call<MenuItemFull>(operation("create_menu_item"), {}, {}, jsonBody(request));
}

// Answers with a MenuItem, while getMenuItem and createMenuItem give a MenuItemFull. A caller that
// shows the full item has to read it again after an update.
QCoro::Task<MenuItem> MenuApi::updateMenuItem(UpdateMenuItemRequest request, QString id) const
{
    return call<MenuItem>(operation("update_menu_item"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteMenuItem(QString id) const
{
    // With void there is no value to decode, so the caller drops the item from its own lists once
    // the task completes.
    return call<void>(operation("delete_menu_item"), {pathSegment(id)});
}

QCoro::Task<StudioAggregate> MenuApi::getStudio(QString id) const
{
    return call<StudioAggregate>(operation("get_studio"), {pathSegment(id)});
}

// Sends the source item's id and no body, so nothing about the copy can be chosen in this call.
// The answer has the same type as getStudio's, so it can be shown without another read.
QCoro::Task<StudioAggregate> MenuApi::duplicateItem(QString id) const
{
    return call<StudioAggregate>(operation("duplicate_item"), {pathSegment(id)});
}

QCoro::Task<PreviewResponse> MenuApi::previewMenuItem(PreviewRequest request, QString id) const
{
    return call<PreviewResponse>(operation("preview_menu_item"), {pathSegment(id)}, {},
                                 jsonBody(request));
}

// The answer is a whole StudioAggregate, as from getStudio, so a caller can replace its copy
// instead of merging the sizes into it.
QCoro::Task<StudioAggregate> MenuApi::putSizes(PutSizesRequest request, QString id) const
{
    return call<StudioAggregate>(operation("put_sizes"), {pathSegment(id)}, {}, jsonBody(request));
}

// Unlike putSizes and putModifierGroups, this answers with the options alone. A caller holding a
// StudioAggregate must merge them in or call getStudio again.
QCoro::Task<QList<ItemOptionOut>> MenuApi::putItemOptions(PutItemOptionsRequest request,
                                                          QString id) const
{
    return call<QList<ItemOptionOut>>(operation("put_item_options"), {pathSegment(id)}, {},
                                      jsonBody(request));
}

QCoro::Task<StudioAggregate> MenuApi::putModifierGroups(PutModifierGroupsRequest request,
                                                        QString id) const
{
    return call<StudioAggregate>(operation("put_modifier_groups"), {pathSegment(id)}, {},
                                 jsonBody(request));
}

// Takes a body but gives no value back, so a caller that wants the stored state has to read the
// item again.
QCoro::Task<void> MenuApi::putMeal(MealLinkWrite request, QString id) const
{
    return call<void>(operation("put_meal"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<RecipeLinkInfo> MenuApi::getRecipeLink(QString id) const
{
    return call<RecipeLinkInfo>(operation("get_recipe_link"), {pathSegment(id)});
}

// The one delete in this class that decodes an answer. It has the same type as getRecipeLink's, so
// the link's state after removal is known without a second call.
QCoro::Task<RecipeLinkInfo> MenuApi::deleteRecipeLink(QString id) const
{
    return call<RecipeLinkInfo>(operation("delete_recipe_link"), {pathSegment(id)});
}

// The path takes the size's id, not the menu item's. Both are QString, so the compiler does not
// catch a mix-up.
QCoro::Task<SizeBaseResult> MenuApi::putSizeBase(PutSizeBaseRequest request, QString sizeId) const
{
    return call<SizeBaseResult>(operation("put_size_base"), {pathSegment(sizeId)}, {},
                                jsonBody(request));
}

// Keyed by size like putSizeBase, so an item with three sizes takes three calls to set every
// recipe. Each answer is a RecipeCostResult for that call, not the studio.
QCoro::Task<RecipeCostResult> MenuApi::putSizeRecipe(PutRecipeRequest request, QString sizeId) const
{
    return call<RecipeCostResult>(operation("put_size_recipe"), {pathSegment(sizeId)}, {},
                                  jsonBody(request));
}

QCoro::Task<QList<Category>> MenuApi::listCategories(QString orgId) const
{
    return call<QList<Category>>(operation("list_categories"), {}, Query().add("org_id", orgId));
}

QCoro::Task<Category> MenuApi::createCategory(CreateCategoryRequest request) const
{
    return call<Category>(operation("create_category"), {}, {}, jsonBody(request));
}

QCoro::Task<Category> MenuApi::updateCategory(UpdateCategoryRequest request, QString id) const
{
    return call<Category>(operation("update_category"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteCategory(QString id) const
{
    return call<void>(operation("delete_category"), {pathSegment(id)});
}

// No organisation id is added here as listCategories does, so whatever the service needs to know
// must be in the request. The answer is a list of categories to replace the caller's own with.
QCoro::Task<QList<Category>> MenuApi::reorderCategories(ReorderCategoriesRequest request) const
{
    return call<QList<Category>>(operation("reorder_categories"), {}, {}, jsonBody(request));
}

// includeInactive has three states: none, false and true. The optional is handed to the query as
// it is, so none is not turned into false here.
QCoro::Task<QList<GroupOut>> MenuApi::listGroups(QString orgId,
                                                 std::optional<bool> includeInactive) const
{
    return call<QList<GroupOut>>(
        operation("list_groups"), {},
        Query().add("org_id", orgId).add("include_inactive", includeInactive));
}

QCoro::Task<GroupOut> MenuApi::createGroup(CreateGroupRequest request) const
{
    return call<GroupOut>(operation("create_group"), {}, {}, jsonBody(request));
}

QCoro::Task<GroupOut> MenuApi::patchGroup(PatchGroupRequest request, QString gid) const
{
    return call<GroupOut>(operation("patch_group"), {pathSegment(gid)}, {}, jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteGroup(QString gid) const
{
    return call<void>(operation("delete_group"), {pathSegment(gid)});
}

QCoro::Task<QList<GroupUsageItem>> MenuApi::getGroupUsage(QString gid) const
{
    return call<QList<GroupUsageItem>>(operation("get_group_usage"), {pathSegment(gid)});
}

// The path takes the id of the group that receives the option. Afterwards patchOption and
// deleteOption address the option by its own id, without the group.
QCoro::Task<GroupOptionOut> MenuApi::createOption(CreateOptionRequest request, QString gid) const
{
    return call<GroupOptionOut>(operation("create_option"), {pathSegment(gid)}, {},
                                jsonBody(request));
}

QCoro::Task<GroupOptionOut> MenuApi::patchOption(PatchOptionRequest request, QString oid) const
{
    return call<GroupOptionOut>(operation("patch_option"), {pathSegment(oid)}, {},
                                jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteOption(QString oid) const
{
    return call<void>(operation("delete_option"), {pathSegment(oid)});
}

// The body is the list itself, with no request struct around it, and the answer uses the same line
// type. An empty list is sent as given, with no check here.
QCoro::Task<QList<OptionRecipeLineInput>>
MenuApi::putOptionRecipe(QList<OptionRecipeLineInput> request, QString oid) const
{
    return call<QList<OptionRecipeLineInput>>(operation("put_option_recipe"), {pathSegment(oid)},
                                              {}, jsonBody(request));
}

QCoro::Task<QList<AddonItem>> MenuApi::listAddonItems(QString orgId) const
{
    return call<QList<AddonItem>>(operation("list_addon_items"), {}, Query().add("org_id", orgId));
}

// The page is required here, while listMenuCatalog and listCombos let it be none.
QCoro::Task<PaginatedAddonItems> MenuApi::listAddonCatalog(QString orgId, qint64 page,
                                                           std::optional<QString> search) const
{
    // The page size is fixed at 24 and callers cannot change it. Page counts worked out elsewhere
    // must use the same number: 50 addons take three pages, of 24, 24 and 2.
    return call<PaginatedAddonItems>(operation("list_addon_catalog"), {},
                                     Query()
                                         .add("org_id", orgId)
                                         .add("search", search)
                                         .add("page", page)
                                         .add("per_page", QStringLiteral("24")));
}

QCoro::Task<QList<BranchMenuOverride>> MenuApi::listBranchMenuOverrides(QString branchId) const
{
    return call<QList<BranchMenuOverride>>(operation("list_branch_menu_overrides"), {},
                                           Query().add("branch_id", branchId));
}

QCoro::Task<QList<BranchAddonOverride>> MenuApi::listBranchAddonOverrides(QString branchId) const
{
    return call<QList<BranchAddonOverride>>(operation("list_branch_addon_overrides"), {},
                                            Query().add("branch_id", branchId));
}

QCoro::Task<PriceOverrideOut> MenuApi::putPriceOverride(PriceOverrideRequest request) const
{
    return call<PriceOverrideOut>(operation("put_price_override"), {}, {}, jsonBody(request));
}

// Takes the same request type as putPriceOverride and sends it as the body. There is no id in the
// path, so the body alone tells the service which override is meant.
QCoro::Task<void> MenuApi::deletePriceOverride(PriceOverrideRequest request) const
{
    return call<void>(operation("delete_price_override"), {}, {}, jsonBody(request));
}

// Takes no organisation or branch, unlike listCategories and listGroups, so a caller cannot narrow
// the list through this method.
QCoro::Task<QList<RecipeBaseOut>> MenuApi::listBases() const
{
    return call<QList<RecipeBaseOut>>(operation("list_bases"));
}

QCoro::Task<RecipeBaseOut> MenuApi::createBase(CreateRecipeBaseRequest request) const
{
    return call<RecipeBaseOut>(operation("create_base"), {}, {}, jsonBody(request));
}

// patchBase and putBaseLines both answer with a RecipeBaseSaveResult, whereas createBase gives the
// plain RecipeBaseOut, so code handling a save cannot treat the three alike.
QCoro::Task<RecipeBaseSaveResult> MenuApi::patchBase(PatchRecipeBaseRequest request,
                                                     QString id) const
{
    return call<RecipeBaseSaveResult>(operation("patch_base"), {pathSegment(id)}, {},
                                      jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteBase(QString id) const
{
    return call<void>(operation("delete_base"), {pathSegment(id)});
}

QCoro::Task<RecipeBaseSaveResult> MenuApi::putBaseLines(PutRecipeBaseLinesRequest request,
                                                        QString id) const
{
    return call<RecipeBaseSaveResult>(operation("put_base_lines"), {pathSegment(id)}, {},
                                      jsonBody(request));
}

QCoro::Task<RecipeBaseUsage> MenuApi::getBaseUsage(QString id) const
{
    return call<RecipeBaseUsage>(operation("get_base_usage"), {pathSegment(id)});
}

QCoro::Task<QList<PackagingRuleOut>> MenuApi::listRules() const
{
    return call<QList<PackagingRuleOut>>(operation("list_rules"));
}

QCoro::Task<PackagingRuleOut> MenuApi::createRule(CreatePackagingRuleRequest request) const
{
    return call<PackagingRuleOut>(operation("create_rule"), {}, {}, jsonBody(request));
}

QCoro::Task<PackagingRuleOut> MenuApi::patchRule(PatchPackagingRuleRequest request,
                                                 QString id) const
{
    return call<PackagingRuleOut>(operation("patch_rule"), {pathSegment(id)}, {},
                                  jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteRule(QString id) const
{
    return call<void>(operation("delete_rule"), {pathSegment(id)});
}

// Sends neither a body nor an id, so the caller cannot pick single rules or items to apply.
QCoro::Task<ApplyPackagingRulesResult> MenuApi::applyRules() const
{
    return call<ApplyPackagingRulesResult>(operation("apply_rules"));
}

// perPage leads because it is the one required value. As in listMenuCatalog, a page number put
// there still compiles but sets the page size.
QCoro::Task<PaginatedCombos> MenuApi::listCombos(qint64 perPage, std::optional<QString> q,
                                                 std::optional<QString> categoryId,
                                                 std::optional<bool> isActive,
                                                 std::optional<qint64> page) const
{
    return call<PaginatedCombos>(operation("list_combos"), {},
                                 Query()
                                     .add("q", q)
                                     .add("category_id", categoryId)
                                     .add("is_active", isActive)
                                     .add("page", page)
                                     .add("per_page", perPage));
}

QCoro::Task<Combo> MenuApi::getCombo(QString id) const
{
    return call<Combo>(operation("get_combo"), {pathSegment(id)});
}

QCoro::Task<Combo> MenuApi::createCombo(ComboWrite request) const
{
    return call<Combo>(operation("create_combo"), {}, {}, jsonBody(request));
}

// Uses the same ComboWrite as createCombo rather than a patch type, so one form can fill both. The
// id goes in the path from its own argument.
QCoro::Task<Combo> MenuApi::updateCombo(ComboWrite request, QString id) const
{
    return call<Combo>(operation("update_combo"), {pathSegment(id)}, {}, jsonBody(request));
}

// No combo id goes in the path, so the figures are asked for from the request alone.
QCoro::Task<ComboEconomics> MenuApi::comboEconomics(ComboEconomicsRequest request) const
{
    return call<ComboEconomics>(operation("combo_economics"), {}, {}, jsonBody(request));
}

QCoro::Task<ComboSettings> MenuApi::getSettings() const
{
    return call<ComboSettings>(operation("get_settings"));
}

QCoro::Task<ComboSettings> MenuApi::putSettings(ComboSettingsWrite request) const
{
    return call<ComboSettings>(operation("put_settings"), {}, {}, jsonBody(request));
}

QCoro::Task<void> MenuApi::putBranchChannels(ChannelOverride request, QString branchId) const
{
    return call<void>(operation("put_branch_channels"), {pathSegment(branchId)}, {},
                      jsonBody(request));
}

// Needs just the branch id, the same key that putBranchChannels uses, and gives no value back.
// getSettings is the call that reads ComboSettings again.
QCoro::Task<void> MenuApi::deleteBranchChannels(QString branchId) const
{
    return call<void>(operation("delete_branch_channels"), {pathSegment(branchId)});
}

QCoro::Task<QList<DealRule>> MenuApi::listDeals() const
{
    return call<QList<DealRule>>(operation("list_deals"));
}

QCoro::Task<DealRule> MenuApi::createDeal(DealWrite request) const
{
    return call<DealRule>(operation("create_deal"), {}, {}, jsonBody(request));
}

QCoro::Task<DealRule> MenuApi::updateDeal(DealWrite request, QString id) const
{
    return call<DealRule>(operation("update_deal"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteDeal(QString id) const
{
    return call<void>(operation("delete_deal"), {pathSegment(id)});
}

QCoro::Task<void> MenuApi::putDealBranch(DealBranchWrite request, QString branchId,
                                         QString id) const
{
    // The path wants the deal first and the branch second, the reverse of the parameters. With
    // branchId "b1" and id "d7" the segments are "d7", then "b1". Both are QString, so swapping
    // them would compile and address the wrong pair.
    return call<void>(operation("put_deal_branch"), {pathSegment(id), pathSegment(branchId)}, {},
                      jsonBody(request));
}

QCoro::Task<void> MenuApi::deleteDealBranch(QString branchId, QString id) const
{
    // Keeps the same segment order as putDealBranch, deal before branch, so both calls address the
    // same pair. deleteDeal differs in taking the deal's id alone.
    return call<void>(operation("delete_deal_branch"), {pathSegment(id), pathSegment(branchId)});
}

} // namespace velto::api
