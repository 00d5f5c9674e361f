/*
 * Ties the purchasing models to their snake_case JSON keys and turns each PurchasingApi method
 * into one API request. The field lists pair struct members with keys, so a member added to a
 * model needs an entry in its list too. A method hands call an operation name, its id as a path
 * segment and, where needed, a query or a JSON body; the type given to call<T> is what the reply
 * is read into. No method keeps state or starts another, so the sequence of creating, submitting
 * and receiving an order is left to the caller.
 */
#include "api/client/purchasing.h"

namespace velto::api {

// A supplier is written whole: a contact it lacks goes as null, never left out.
VELTO_API_FIELDS(Supplier, field<&M::contactName>("contact_name", kNullWritten),
                 field<&M::createdAt>("created_at"), field<&M::email>("email", kNullWritten),
                 field<&M::id>("id"), field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::phone>("phone", kNullWritten),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(CreateSupplierRequest, field<&M::contactName>("contact_name"),
                 field<&M::email>("email"), field<&M::name>("name"), field<&M::phone>("phone"))

VELTO_API_FIELDS(UpdateSupplierRequest, field<&M::contactName>("contact_name"),
                 field<&M::email>("email"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::phone>("phone"))

VELTO_API_FIELDS(PurchaseOrder, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::createdAt>("created_at"),
                 field<&M::createdBy>("created_by"), field<&M::expectedAt>("expected_at"),
                 field<&M::id>("id"), field<&M::note>("note"), field<&M::orgId>("org_id"),
                 field<&M::receivedAt>("received_at"), field<&M::receivedBy>("received_by"),
                 field<&M::reference>("reference"), field<&M::status>("status"),
                 field<&M::supplierId>("supplier_id"), field<&M::supplierName>("supplier_name"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PurchaseOrderLine, field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::lineCost>("line_cost"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::purchaseOrderId>("purchase_order_id"),
                 field<&M::purchaseUnit>("purchase_unit"),
                 field<&M::quantityOrdered>("quantity_ordered"),
                 field<&M::quantityReceived>("quantity_received"), field<&M::unit>("unit"),
                 field<&M::unitCost>("unit_cost"), field<&M::unitCostExact>("unit_cost_exact"),
                 field<&M::unitsPerPurchaseUnit>("units_per_purchase_unit"))

VELTO_API_FIELDS(PurchaseOrderFull, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::createdAt>("created_at"),
                 field<&M::createdBy>("created_by"), field<&M::expectedAt>("expected_at"),
                 field<&M::id>("id"), field<&M::note>("note"), field<&M::orgId>("org_id"),
                 field<&M::receivedAt>("received_at"), field<&M::receivedBy>("received_by"),
                 field<&M::reference>("reference"), field<&M::status>("status"),
                 field<&M::supplierId>("supplier_id"), field<&M::supplierName>("supplier_name"),
                 field<&M::updatedAt>("updated_at"), field<&M::lines>("lines"))

VELTO_API_FIELDS(POLineInput, field<&M::lineCost>("line_cost"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::purchaseUnit>("purchase_unit"),
                 field<&M::quantityOrdered>("quantity_ordered"), field<&M::unitCost>("unit_cost"),
                 field<&M::unitsPerPurchaseUnit>("units_per_purchase_unit"))

VELTO_API_FIELDS(CreatePurchaseOrderRequest, field<&M::expectedAt>("expected_at"),
                 field<&M::lines>("lines"), field<&M::note>("note"),
                 field<&M::reference>("reference"), field<&M::supplierId>("supplier_id"))

VELTO_API_FIELDS(ReceiveLineInput, field<&M::lineCost>("line_cost"), field<&M::lineId>("line_id"),
                 field<&M::quantityReceived>("quantity_received"), field<&M::unitCost>("unit_cost"))

VELTO_API_FIELDS(GoodsReceiptLine, field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::lineCost>("line_cost"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::purchaseOrderLineId>("purchase_order_line_id"),
                 field<&M::quantity>("quantity"), field<&M::unitCost>("unit_cost"),
                 field<&M::unitCostExact>("unit_cost_exact"))

VELTO_API_FIELDS(GoodsReceipt, field<&M::branchId>("branch_id"), field<&M::id>("id"),
                 field<&M::isReturn>("is_return"), field<&M::lines>("lines"),
                 field<&M::note>("note"), field<&M::purchaseOrderId>("purchase_order_id"),
                 field<&M::receivedAt>("received_at"), field<&M::receivedBy>("received_by"),
                 field<&M::receivedByName>("received_by_name"), field<&M::reference>("reference"),
                 field<&M::supplierId>("supplier_id"), field<&M::supplierName>("supplier_name"))

VELTO_API_FIELDS(ReorderLine, field<&M::ingredientName>("ingredient_name"),
                 field<&M::onHand>("on_hand"), field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::suggestedQty>("suggested_qty"), field<&M::unit>("unit"))

VELTO_API_FIELDS(ReorderSuggestion, field<&M::lines>("lines"), field<&M::supplierId>("supplier_id"),
                 field<&M::supplierName>("supplier_name"))

VELTO_API_FIELDS(ReceivePurchaseOrderRequest, field<&M::lines>("lines"))

QCoro::Task<QList<Supplier>> PurchasingApi::listSuppliers(QString orgId) const
{
    // There is no co_await here: the path is built before the method returns, and the caller gets
    // the task from call itself. The other methods work the same way.
    return call<QList<Supplier>>(operation("list_suppliers"), {pathSegment(orgId)});
}

// The body comes first and the organisation id second, although the id is what ends up in the
// path.
QCoro::Task<Supplier> PurchasingApi::createSupplier(CreateSupplierRequest request,
                                                    QString orgId) const
{
    // The bare {} stands for an empty query. It has to stay, because the body is the fourth
    // argument and would otherwise land in the query's place.
    return call<Supplier>(operation("create_supplier"), {pathSegment(orgId)}, {},
                          jsonBody(request));
}

// Only the supplier's own id goes into the path; no organisation id is passed. The reply is the
// full Supplier, so the caller can swap it for the one it holds without listing again.
QCoro::Task<Supplier> PurchasingApi::updateSupplier(UpdateSupplierRequest request, QString id) const
{
    return call<Supplier>(operation("update_supplier"), {pathSegment(id)}, {}, jsonBody(request));
}

// With call<void> no model comes back, so finishing the task is the only result. A caller showing
// a list has to drop the entry itself or call listSuppliers again.
QCoro::Task<void> PurchasingApi::deleteSupplier(QString id) const
{
    return call<void>(operation("delete_supplier"), {pathSegment(id)});
}

// The orders come without their lines, since PurchaseOrder has none; getPurchaseOrder is the way
// to fetch the lines of one of them.
QCoro::Task<QList<PurchaseOrder>>
PurchasingApi::listPurchaseOrders(QString branchId, std::optional<QString> status) const
{
    // An empty status leaves the key out of the query, so the list is not narrowed by status. A
    // given text is passed on as it stands.
    return call<QList<PurchaseOrder>>(operation("list_purchase_orders"), {pathSegment(branchId)},
                                      Query().add("status", status));
}

// Covers the whole organisation rather than one branch, and its date limit is required, unlike the
// optional status of listPurchaseOrders. The date comes before the id in the parameter list.
QCoro::Task<QList<PurchaseOrder>> PurchasingApi::listOrgPurchaseOrders(ApiDateTime expectedBefore,
                                                                       QString orgId) const
{
    return call<QList<PurchaseOrder>>(operation("list_org_purchase_orders"), {pathSegment(orgId)},
                                      Query().add("expected_before", expectedBefore));
}

// The branch is named by the path alone, as CreatePurchaseOrderRequest has no branch field. The
// reply carries the lines with their ids, which receivePurchaseOrder later needs for each
// ReceiveLineInput.
QCoro::Task<PurchaseOrderFull>
PurchasingApi::createPurchaseOrder(CreatePurchaseOrderRequest request, QString branchId) const
{
    return call<PurchaseOrderFull>(operation("create_purchase_order"), {pathSegment(branchId)}, {},
                                   jsonBody(request));
}

// Gives the same type as creating and receiving an order, so one view can be filled from any of
// the three.
QCoro::Task<PurchaseOrderFull> PurchasingApi::getPurchaseOrder(QString id) const
{
    return call<PurchaseOrderFull>(operation("get_purchase_order"), {pathSegment(id)});
}

// Sends no body, just the order id. The reply has the order's head without lines, so a caller
// holding a PurchaseOrderFull should take over the head fields and keep its own lines, or fetch
// the order again.
QCoro::Task<PurchaseOrder> PurchasingApi::submitPurchaseOrder(QString id) const
{
    return call<PurchaseOrder>(operation("submit_purchase_order"), {pathSegment(id)});
}

// Same shape as submitPurchaseOrder, down to the result type: only the operation name tells the
// two apart, so a mix-up between them would still compile.
QCoro::Task<PurchaseOrder> PurchasingApi::cancelPurchaseOrder(QString id) const
{
    return call<PurchaseOrder>(operation("cancel_purchase_order"), {pathSegment(id)});
}

// The path names the order and the body names its lines by lineId, so the ids have to come from
// that same order. Unlike submitting and cancelling, this replies with the lines, and the received
// quantities can be read from the reply at once.
QCoro::Task<PurchaseOrderFull>
PurchasingApi::receivePurchaseOrder(ReceivePurchaseOrderRequest request, QString id) const
{
    return call<PurchaseOrderFull>(operation("receive_purchase_order"), {pathSegment(id)}, {},
                                   jsonBody(request));
}

// The id is that of the purchase order, not of a receipt. The result is a list because one order
// can have several receipts.
QCoro::Task<QList<GoodsReceipt>> PurchasingApi::listPoReceipts(QString id) const
{
    return call<QList<GoodsReceipt>>(operation("list_po_receipts"), {pathSegment(id)});
}

// The suggestions arrive already grouped, one entry per ReorderSuggestion with its own lines;
// nothing is sorted, merged or calculated on this side.
QCoro::Task<QList<ReorderSuggestion>> PurchasingApi::reorderSuggestions(QString branchId) const
{
    return call<QList<ReorderSuggestion>>(operation("reorder_suggestions"),
                                          {pathSegment(branchId)});
}

} // namespace velto::api
