/*
 * Turns each stock method into one request: the operation name picks the endpoint, ids become path
 * segments, filters go into a Query and request structs into a JSON body, passed to call in that
 * order. The template argument of call fixes the type the answer is read as. No body here awaits
 * anything; each returns the task from call directly, so the by-value parameters are gone once the
 * method returns, and nothing passed on may point into them. The methods share no state and check
 * no arguments.
 */
#include "api/client/inventory.h"

namespace velto::api {

QCoro::Task<QList<OrgIngredient>> InventoryApi::listCatalog(QString orgId) const
{
    return call<QList<OrgIngredient>>(operation("list_catalog"), {pathSegment(orgId)});
}

QCoro::Task<OrgIngredient> InventoryApi::createCatalogItem(CreateCatalogItemRequest request,
                                                           QString orgId) const
{
    // The empty braces fill the query place; without them the body would sit where the query
    // belongs.
    return call<OrgIngredient>(operation("create_catalog_item"), {pathSegment(orgId)}, {},
                               jsonBody(request));
}

QCoro::Task<OrgIngredient> InventoryApi::updateCatalogItem(UpdateCatalogItemRequest request,
                                                           QString id, QString orgId) const
{
    // Path order differs from parameter order: the organisation comes first in the path, the item
    // first in the signature. With id i1 and orgId o1 the segments are o1, i1. Both are strings,
    // so the compiler will not notice a swap.
    return call<OrgIngredient>(operation("update_catalog_item"),
                               {pathSegment(orgId), pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<IngredientCategory>> InventoryApi::listIngredientCategories(QString orgId) const
{
    return call<QList<IngredientCategory>>(operation("list_ingredient_categories"),
                                           {pathSegment(orgId)});
}

QCoro::Task<IngredientCategory>
InventoryApi::createIngredientCategory(CreateIngredientCategoryRequest request, QString orgId) const
{
    return call<IngredientCategory>(operation("create_ingredient_category"), {pathSegment(orgId)},
                                    {}, jsonBody(request));
}

QCoro::Task<IngredientCategory>
InventoryApi::updateIngredientCategory(UpdateIngredientCategoryRequest request, QString id,
                                       QString orgId) const
{
    // The same reversal as in updateCatalogItem: organisation, then category.
    return call<IngredientCategory>(operation("update_ingredient_category"),
                                    {pathSegment(orgId), pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> InventoryApi::deleteIngredientCategory(QString id, QString orgId,
                                                         std::optional<QString> reassignTo) const
{
    // The category to move ingredients to travels in the query, not in a body. The optional goes
    // to Query::add as it is, so this method neither demands a target nor picks one.
    return call<void>(operation("delete_ingredient_category"),
                      {pathSegment(orgId), pathSegment(id)},
                      Query().add("reassign_to", reassignTo));
}

QCoro::Task<OrgInventorySettings> InventoryApi::getInventorySettings(QString orgId) const
{
    return call<OrgInventorySettings>(operation("get_inventory_settings"), {pathSegment(orgId)});
}

QCoro::Task<OrgInventorySettings>
InventoryApi::updateInventorySettings(UpdateInventorySettingsRequest request, QString orgId) const
{
    // The answer is the settings type rather than the request type, though both hold the same
    // single threshold.
    return call<OrgInventorySettings>(operation("update_inventory_settings"), {pathSegment(orgId)},
                                      {}, jsonBody(request));
}

QCoro::Task<QList<BranchStockRow>> InventoryApi::listBranchStock(QString branchId) const
{
    return call<QList<BranchStockRow>>(operation("list_branch_stock"), {pathSegment(branchId)});
}

QCoro::Task<BranchStockRow> InventoryApi::setParLevels(SetParRequest request, QString branchId,
                                                       QString orgIngredientId) const
{
    // Here path and signature agree: branch first, then ingredient. The result is the one stock
    // row, so a caller can update that row without reloading the branch.
    return call<BranchStockRow>(operation("set_par_levels"),
                                {pathSegment(branchId), pathSegment(orgIngredientId)}, {},
                                jsonBody(request));
}

QCoro::Task<QList<StockMovement>> InventoryApi::listMovements(QString branchId,
                                                              QString orgIngredientId) const
{
    // The ingredient is a query filter, and only the branch is in the path. The page size is fixed
    // at 50 and no page is passed, so callers cannot ask for later movements through this method;
    // listWaste shows the limit and offset form.
    return call<QList<StockMovement>>(
        operation("list_movements"), {pathSegment(branchId)},
        Query().add("org_ingredient_id", orgIngredientId).add("per_page", QStringLiteral("50")));
}

QCoro::Task<QList<StockMovement>> InventoryApi::listWaste(QString branchId,
                                                          std::optional<qint64> limit,
                                                          std::optional<qint64> offset) const
{
    // Limit and offset are handed on unchanged; no default or upper bound is applied here.
    return call<QList<StockMovement>>(operation("list_waste"), {pathSegment(branchId)},
                                      Query().add("limit", limit).add("offset", offset));
}

QCoro::Task<StockMovement> InventoryApi::createWaste(CreateWasteRequest request,
                                                     QString branchId) const
{
    return call<StockMovement>(operation("create_waste"), {pathSegment(branchId)}, {},
                               jsonBody(request));
}

QCoro::Task<QList<StockTransfer>> InventoryApi::listTransfers(QString branchId,
                                                              std::optional<QString> direction,
                                                              std::optional<QString> status,
                                                              std::optional<qint64> limit,
                                                              std::optional<qint64> offset) const
{
    // The filters are independent optionals. Direction and status are free strings that are not
    // checked before sending, so a misspelt value goes out as written.
    return call<QList<StockTransfer>>(operation("list_transfers"), {pathSegment(branchId)},
                                      Query()
                                          .add("direction", direction)
                                          .add("status", status)
                                          .add("limit", limit)
                                          .add("offset", offset));
}

QCoro::Task<StockTransfer> InventoryApi::createTransfer(CreateTransferRequest request) const
{
    // No id goes into the path, so whatever identifies the two ends of the transfer has to be in
    // the request body.
    return call<StockTransfer>(operation("create_transfer"), {}, {}, jsonBody(request));
}

QCoro::Task<StockTransfer> InventoryApi::updateTransfer(UpdateTransferRequest request,
                                                        QString id) const
{
    return call<StockTransfer>(operation("update_transfer"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<StockTransfer> InventoryApi::acceptTransfer(AcceptTransferRequest request,
                                                        QString id) const
{
    return call<StockTransfer>(operation("accept_transfer"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<StockTransfer> InventoryApi::declineTransfer(CloseTransferRequest request,
                                                         QString id) const
{
    // Shares its request type with cancelStockTransfer. Only the operation name separates
    // declining from cancelling, so take care when copying one to the other.
    return call<StockTransfer>(operation("decline_transfer"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<StockTransfer> InventoryApi::cancelStockTransfer(CloseTransferRequest request,
                                                             QString id) const
{
    return call<StockTransfer>(operation("cancel_stock_transfer"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<StockTransfer> InventoryApi::dispatchTransfer(QString id) const
{
    // The one transfer step that sends no body: the id alone says what to dispatch, and quantities
    // cannot be changed in this call.
    return call<StockTransfer>(operation("dispatch_transfer"), {pathSegment(id)});
}

QCoro::Task<StockTransfer> InventoryApi::receiveTransfer(ReceiveTransferRequest request,
                                                         QString id) const
{
    // Unlike dispatch, receiving carries a body along with the id.
    return call<StockTransfer>(operation("receive_transfer"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<QList<TransferDifferenceRow>>
InventoryApi::transferDifferences(ApiDateTime from, QString orgId, ApiDateTime to) const
{
    // The organisation is the path and the range is the query. The signature puts orgId between
    // the two dates, but from and to are still of one type and can be swapped unnoticed.
    return call<QList<TransferDifferenceRow>>(operation("transfer_differences"),
                                              {pathSegment(orgId)},
                                              Query().add("from", from).add("to", to));
}

QCoro::Task<QList<TransferLocation>> InventoryApi::transferLocations(QString orgId) const
{
    return call<QList<TransferLocation>>(operation("transfer_locations"), {pathSegment(orgId)});
}

QCoro::Task<QList<ReplenishmentRow>> InventoryApi::replenishment(QString branchId,
                                                                 QString warehouseId) const
{
    // The warehouse is the path segment and the branch the filter, the reverse of the parameter
    // order. For branchId b1 and warehouseId w1 the path gets w1 and the query branch_id=b1.
    return call<QList<ReplenishmentRow>>(operation("replenishment"), {pathSegment(warehouseId)},
                                         Query().add("branch_id", branchId));
}

} // namespace velto::api
