// The stock client: ingredient catalogue, branch stock, waste and transfers.
#pragma once

#include "api/client/call.h"
#include "api/client/inventory_catalog.h"
#include "api/client/inventory_stock.h"
#include "api/client/inventory_transfers.h"

namespace velto::api {

// Groups the stock requests behind one client and adds no fields, so construction is wholly that
// of ClientApi. Every method is const and returns a task marked nodiscard, because the answer can
// be reached only through that task and the compiler should warn when it is dropped.
class InventoryApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<OrgIngredient>> listCatalog(QString orgId) const;
    [[nodiscard]] QCoro::Task<OrgIngredient> createCatalogItem(CreateCatalogItemRequest request,
                                                               QString orgId) const;
    // The item id comes before the organisation id here and in updateIngredientCategory; both are
    // plain strings, so check the order at each call.
    [[nodiscard]] QCoro::Task<OrgIngredient> updateCatalogItem(UpdateCatalogItemRequest request,
                                                               QString id, QString orgId) const;
    [[nodiscard]] QCoro::Task<QList<IngredientCategory>>
    listIngredientCategories(QString orgId) const;
    [[nodiscard]] QCoro::Task<IngredientCategory>
    createIngredientCategory(CreateIngredientCategoryRequest request, QString orgId) const;
    [[nodiscard]] QCoro::Task<IngredientCategory>
    updateIngredientCategory(UpdateIngredientCategoryRequest request, QString id,
                             QString orgId) const;
    // Leaving out reassignTo names no replacement category. The task carries no value, so reload
    // the categories to see the result.
    [[nodiscard]] QCoro::Task<void> deleteIngredientCategory(QString id, QString orgId,
                                                             std::optional<QString> reassignTo
                                                             = std::nullopt) const;
    [[nodiscard]] QCoro::Task<OrgInventorySettings> getInventorySettings(QString orgId) const;
    [[nodiscard]] QCoro::Task<OrgInventorySettings>
    updateInventorySettings(UpdateInventorySettingsRequest request, QString orgId) const;
    [[nodiscard]] QCoro::Task<QList<BranchStockRow>> listBranchStock(QString branchId) const;
    // The request comes first, then the ids, as in the other methods that send a body.
    [[nodiscard]] QCoro::Task<BranchStockRow> setParLevels(SetParRequest request, QString branchId,
                                                           QString orgIngredientId) const;
    // Takes no paging arguments, unlike listWaste and listTransfers.
    [[nodiscard]] QCoro::Task<QList<StockMovement>> listMovements(QString branchId,
                                                                  QString orgIngredientId) const;
    // To set only an offset, pass std::nullopt for limit; a lone number is taken as the limit.
    // listWaste(b, 20) asks for limit 20 with no offset.
    [[nodiscard]] QCoro::Task<QList<StockMovement>>
    listWaste(QString branchId, std::optional<qint64> limit = std::nullopt,
              std::optional<qint64> offset = std::nullopt) const;
    [[nodiscard]] QCoro::Task<StockMovement> createWaste(CreateWasteRequest request,
                                                         QString branchId) const;
    // Direction and status are adjacent optional strings, so a status given alone needs
    // std::nullopt before it or it is sent as the direction.
    [[nodiscard]] QCoro::Task<QList<StockTransfer>>
    listTransfers(QString branchId, std::optional<QString> direction = std::nullopt,
                  std::optional<QString> status = std::nullopt,
                  std::optional<qint64> limit = std::nullopt,
                  std::optional<qint64> offset = std::nullopt) const;
    [[nodiscard]] QCoro::Task<StockTransfer> createTransfer(CreateTransferRequest request) const;
    [[nodiscard]] QCoro::Task<StockTransfer> updateTransfer(UpdateTransferRequest request,
                                                            QString id) const;
    // Each step from here to receiveTransfer answers with the transfer itself, so use the returned
    // object in place of the older copy.
    [[nodiscard]] QCoro::Task<StockTransfer> acceptTransfer(AcceptTransferRequest request,
                                                            QString id) const;
    [[nodiscard]] QCoro::Task<StockTransfer> declineTransfer(CloseTransferRequest request,
                                                             QString id) const;
    [[nodiscard]] QCoro::Task<StockTransfer> cancelStockTransfer(CloseTransferRequest request,
                                                                 QString id) const;
    [[nodiscard]] QCoro::Task<StockTransfer> dispatchTransfer(QString id) const;
    [[nodiscard]] QCoro::Task<StockTransfer> receiveTransfer(ReceiveTransferRequest request,
                                                             QString id) const;
    // Both dates are required; there is no open-ended range.
    [[nodiscard]] QCoro::Task<QList<TransferDifferenceRow>>
    transferDifferences(ApiDateTime from, QString orgId, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<TransferLocation>> transferLocations(QString orgId) const;
    // Branch first, warehouse second, both strings: a swapped call still compiles and asks about
    // the wrong pair.
    [[nodiscard]] QCoro::Task<QList<ReplenishmentRow>> replenishment(QString branchId,
                                                                     QString warehouseId) const;
};

} // namespace velto::api
