// Suppliers, purchase orders, deliveries and reorder suggestions. Costs are whole piastres except
// the keys ending in _exact.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct Supplier
{
    // Absent and empty are separate states for the three contact fields, so test the optional
    // before showing one.
    std::optional<QString> contactName;
    ApiDateTime createdAt;
    std::optional<QString> email;
    QString id;
    bool isActive = false;
    QString name;
    QString orgId;
    std::optional<QString> phone;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(Supplier)
};

struct CreateSupplierRequest
{
    std::optional<QString> contactName;
    std::optional<QString> email;
    QString name;
    std::optional<QString> phone;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateSupplierRequest)
};

// Not a partial update throughout: name and isActive are plain members. To change just the phone,
// copy both from the current Supplier first, or the request holds an empty name and isActive
// false.
struct UpdateSupplierRequest
{
    std::optional<QString> contactName;
    std::optional<QString> email;
    bool isActive = false;
    QString name;
    std::optional<QString> phone;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateSupplierRequest)
};

// The head of an order, without lines. The optional members can be absent on a valid order, for
// example receivedAt and receivedBy before anything is received, so check them before use.
struct PurchaseOrder
{
    QString branchId;
    std::optional<QString> branchName;
    ApiDateTime createdAt;
    QString createdBy;
    std::optional<ApiDateTime> expectedAt;
    QString id;
    std::optional<QString> note;
    QString orgId;
    std::optional<ApiDateTime> receivedAt;
    std::optional<QString> receivedBy;
    std::optional<QString> reference;
    // Kept as plain text, so a status this client does not know still fits; code that branches on
    // it needs a fallback case.
    QString status;
    std::optional<QString> supplierId;
    std::optional<QString> supplierName;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(PurchaseOrder)
};

struct PurchaseOrderLine
{
    QString id;
    QString ingredientName;
    Piastres lineCost;
    QString orgIngredientId;
    QString purchaseOrderId;
    QString purchaseUnit;
    // Quantities are doubles, so a sum built up in steps may miss the ordered figure: 0.1 + 0.2
    // gives 0.30000000000000004, not 0.3. Compare with a tolerance rather than with ==.
    double quantityOrdered = 0;
    double quantityReceived = 0;
    QString unit;
    Piastres unitCost;
    // Holds the fractions that unitCost cannot: a cost of 12.5 piastres a unit fits here but not
    // in whole piastres.
    double unitCostExact = 0;
    double unitsPerPurchaseUnit = 0;
    VELTO_API_MODEL(PurchaseOrderLine)
};

// Assigning one of these to a PurchaseOrder slices off the lines. Its field list names the
// inherited members again, so a field added to PurchaseOrder has to be entered in both lists.
struct PurchaseOrderFull : PurchaseOrder
{
    QList<PurchaseOrderLine> lines;
    VELTO_API_MODEL(PurchaseOrderFull)
};

// lineCost is required while unitCost may stay empty, so the line's total is the figure a caller
// must always have.
struct POLineInput
{
    Piastres lineCost;
    QString orgIngredientId;
    QString purchaseUnit;
    double quantityOrdered = 0;
    std::optional<Piastres> unitCost;
    std::optional<double> unitsPerPurchaseUnit;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(POLineInput)
};

struct CreatePurchaseOrderRequest
{
    std::optional<ApiDateTime> expectedAt;
    QList<POLineInput> lines;
    std::optional<QString> note;
    std::optional<QString> reference;
    std::optional<QString> supplierId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreatePurchaseOrderRequest)
};

// Both costs are optional here, unlike in POLineInput, so a delivery can be recorded with
// quantities alone. An empty cost is not the same as a cost of zero.
struct ReceiveLineInput
{
    std::optional<Piastres> lineCost;
    QString lineId;
    double quantityReceived = 0;
    std::optional<Piastres> unitCost;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReceiveLineInput)
};

struct GoodsReceiptLine
{
    QString id;
    QString ingredientName;
    std::optional<Piastres> lineCost;
    QString orgIngredientId;
    // Empty when the receipt line matches no order line, so it cannot serve as a key; id can.
    std::optional<QString> purchaseOrderLineId;
    double quantity = 0;
    std::optional<Piastres> unitCost;
    std::optional<double> unitCostExact;
    VELTO_API_MODEL(GoodsReceiptLine)
};

struct GoodsReceipt
{
    QString branchId;
    QString id;
    // One type serves deliveries and returns, so check this flag before counting a receipt's lines
    // as incoming stock.
    bool isReturn = false;
    QList<GoodsReceiptLine> lines;
    std::optional<QString> note;
    std::optional<QString> purchaseOrderId;
    ApiDateTime receivedAt;
    QString receivedBy;
    std::optional<QString> receivedByName;
    std::optional<QString> reference;
    std::optional<QString> supplierId;
    std::optional<QString> supplierName;
    VELTO_API_MODEL(GoodsReceipt)
};

struct ReorderLine
{
    QString ingredientName;
    double onHand = 0;
    QString orgIngredientId;
    double suggestedQty = 0;
    QString unit;
    VELTO_API_MODEL(ReorderLine)
};

struct ReorderSuggestion
{
    QList<ReorderLine> lines;
    // May be empty, leaving a group of lines with no supplier. Code that keys groups by supplier
    // needs a place for that one.
    std::optional<QString> supplierId;
    std::optional<QString> supplierName;
    VELTO_API_MODEL(ReorderSuggestion)
};

// Has no explicitNulls of its own because its one field is not optional; each line carries its own
// instead.
struct ReceivePurchaseOrderRequest
{
    QList<ReceiveLineInput> lines;
    VELTO_API_MODEL(ReceivePurchaseOrderRequest)
};

class PurchasingApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<Supplier>> listSuppliers(QString orgId) const;
    [[nodiscard]] QCoro::Task<Supplier> createSupplier(CreateSupplierRequest request,
                                                       QString orgId) const;
    [[nodiscard]] QCoro::Task<Supplier> updateSupplier(UpdateSupplierRequest request,
                                                       QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteSupplier(QString id) const;
    [[nodiscard]] QCoro::Task<QList<PurchaseOrder>>
    listPurchaseOrders(QString branchId, std::optional<QString> status = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<PurchaseOrder>>
    listOrgPurchaseOrders(ApiDateTime expectedBefore, QString orgId) const;
    [[nodiscard]] QCoro::Task<PurchaseOrderFull>
    createPurchaseOrder(CreatePurchaseOrderRequest request, QString branchId) const;
    [[nodiscard]] QCoro::Task<PurchaseOrderFull> getPurchaseOrder(QString id) const;
    [[nodiscard]] QCoro::Task<PurchaseOrder> submitPurchaseOrder(QString id) const;
    [[nodiscard]] QCoro::Task<PurchaseOrder> cancelPurchaseOrder(QString id) const;
    [[nodiscard]] QCoro::Task<PurchaseOrderFull>
    receivePurchaseOrder(ReceivePurchaseOrderRequest request, QString id) const;
    [[nodiscard]] QCoro::Task<QList<GoodsReceipt>> listPoReceipts(QString id) const;
    [[nodiscard]] QCoro::Task<QList<ReorderSuggestion>> reorderSuggestions(QString branchId) const;
};

} // namespace velto::api
