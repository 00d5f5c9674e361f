// Generated fixtures: every model of these domains reads an object holding each of its keys and
// writes it back key for key; every operation sends its method, encoded path, query in order and
// body.
#include "domain_cases.h"

#include "api/client/inventory.h"
#include "api/client/inventory_catalog.h"
#include "api/client/inventory_stock.h"
#include "api/client/inventory_transfers.h"
#include "api/client/purchasing.h"
#include "api/client/stocktakes.h"

namespace velto::api::testing {

// Supplies the fixture tables for the inventory, purchasing and stocktake part of the API client:
// one function returns the models, the other the calls. Both build their vector afresh on each
// call and keep no state, so either can run alone and in any order. A model row pairs a printed
// name with a domainRoundTrip instance for that type and the JSON it is fed. Name and template
// argument are written separately, so nothing but care keeps them the same. A new model needs a
// row here, and a new operation needs one in stockRequestCases.
std::vector<DomainModelCase> stockModelCases()
{
    // Sample values follow the type of the field. Text is v_ plus its own key, so a value stored
    // under the wrong key is visible: "v_name" can only belong to name. Fractional numbers are
    // 1.5, which a field held as an integer could not give back, since 1.5 would become 1. Whole
    // numbers are 7, flags are true, and times carry milliseconds and a Z. Transfer kinds and
    // status use the words "branch" and "requested" instead of the v_ form. Nested types such as
    // StockTransferLine appear inside their parent and also in a row of their own.
    return {
        {"OrgIngredient", &domainRoundTrip<OrgIngredient>,
         R"json({"category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"created_at":"2024-05-01T09:30:00.000Z","density_g_per_ml":1.5,"description":"v_description","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","unit":"v_unit","updated_at":"2024-05-01T09:30:00.000Z","yield_pct":1.5})json"},
        {"CreateCatalogItemRequest", &domainRoundTrip<CreateCatalogItemRequest>,
         R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json"},
        {"UpdateCatalogItemRequest", &domainRoundTrip<UpdateCatalogItemRequest>,
         R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","is_active":true,"name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json"},
        {"IngredientCategory", &domainRoundTrip<IngredientCategory>,
         R"json({"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_count":7,"is_packaging":true,"name":"v_name","org_id":"v_org_id","slug":"v_slug","sort_order":7,"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"CreateIngredientCategoryRequest", &domainRoundTrip<CreateIngredientCategoryRequest>,
         R"json({"is_packaging":true,"name":"v_name","slug":"v_slug","sort_order":7})json"},
        {"UpdateIngredientCategoryRequest", &domainRoundTrip<UpdateIngredientCategoryRequest>,
         R"json({"is_packaging":true,"name":"v_name","sort_order":7})json"},
        {"OrgInventorySettings", &domainRoundTrip<OrgInventorySettings>,
         R"json({"stocktake_variance_threshold_pct":1.5})json"},
        {"BranchStockRow", &domainRoundTrip<BranchStockRow>,
         R"json({"below_par":true,"branch_id":"v_branch_id","category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"description":"v_description","has_activity":true,"ingredient_name":"v_ingredient_name","last_counted_at":"2024-05-01T09:30:00.000Z","last_movement_at":"2024-05-01T09:30:00.000Z","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","par_max":1.5,"par_min":1.5,"unit":"v_unit"})json"},
        {"StockMovement", &domainRoundTrip<StockMovement>,
         R"json({"approved_by_name":"v_approved_by_name","balance_after":1.5,"below_zero":true,"branch_id":"v_branch_id","branch_name":"v_branch_name","branch_stock_id":"v_branch_stock_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","created_by_name":"v_created_by_name","device_id":"v_device_id","device_name":"v_device_name","id":"v_id","ingredient_name":"v_ingredient_name","movement_type":"v_movement_type","note":"v_note","occurred_at":"2024-05-01T09:30:00.000Z","order_display_number":"v_order_display_number","order_id":"v_order_id","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason","received_at":"2024-05-01T09:30:00.000Z","refund_id":"v_refund_id","source_id":"v_source_id","source_type":"v_source_type","till_id":"v_till_id","unit":"v_unit","unit_cost":7,"waste_quantity":1.5,"waste_size_label":"v_waste_size_label","waste_source":"v_waste_source","waste_subject_kind":"v_waste_subject_kind","waste_subject_name":"v_waste_subject_name","waste_unit":"v_waste_unit","waste_value_minor":7})json"},
        {"SetParRequest", &domainRoundTrip<SetParRequest>,
         R"json({"par_max":1.5,"par_min":1.5})json"},
        {"CreateWasteRequest", &domainRoundTrip<CreateWasteRequest>,
         R"json({"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason"})json"},
        {"StockTransfer", &domainRoundTrip<StockTransfer>,
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"StockTransferLine", &domainRoundTrip<StockTransferLine>,
         R"json({"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5})json"},
        {"TransferStamp", &domainRoundTrip<TransferStamp>,
         R"json({"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"})json"},
        {"TransferDifferenceRow", &domainRoundTrip<TransferDifferenceRow>,
         R"json({"destination_branch_name":"v_destination_branch_name","difference":1.5,"ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"received_at":"2024-05-01T09:30:00.000Z","reference":"v_reference","source_branch_name":"v_source_branch_name","transfer_id":"v_transfer_id","unit":"v_unit","unit_cost":1.5,"value_difference":7})json"},
        {"TransferLocation", &domainRoundTrip<TransferLocation>,
         R"json({"id":"v_id","kind":"v_kind","name":"v_name"})json"},
        {"ReplenishmentRow", &domainRoundTrip<ReplenishmentRow>,
         R"json({"available":1.5,"category_name":"v_category_name","in_transit":1.5,"ingredient_name":"v_ingredient_name","need":1.5,"on_hand":1.5,"open_inbound":1.5,"org_ingredient_id":"v_org_ingredient_id","par_max":1.5,"par_min":1.5,"suggested":1.5,"unit":"v_unit","warehouse_on_hand":1.5})json"},
        {"CreateTransferRequest", &domainRoundTrip<CreateTransferRequest>,
         R"json({"destination_branch_id":"v_destination_branch_id","lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note","request":true,"source_branch_id":"v_source_branch_id"})json"},
        {"ReceiveTransferLine", &domainRoundTrip<ReceiveTransferLine>,
         R"json({"line_id":"v_line_id","note":"v_note","qty_received":1.5})json"},
        {"TransferLineInput", &domainRoundTrip<TransferLineInput>,
         R"json({"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5})json"},
        {"Supplier", &domainRoundTrip<Supplier>,
         R"json({"contact_name":"v_contact_name","created_at":"2024-05-01T09:30:00.000Z","email":"v_email","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","phone":"v_phone","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"CreateSupplierRequest", &domainRoundTrip<CreateSupplierRequest>,
         R"json({"contact_name":"v_contact_name","email":"v_email","name":"v_name","phone":"v_phone"})json"},
        {"UpdateSupplierRequest", &domainRoundTrip<UpdateSupplierRequest>,
         R"json({"contact_name":"v_contact_name","email":"v_email","is_active":true,"name":"v_name","phone":"v_phone"})json"},
        {"PurchaseOrder",
         &domainRoundTrip<PurchaseOrder>, R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"PurchaseOrderFull", &domainRoundTrip<PurchaseOrderFull>,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_id":"v_purchase_order_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"quantity_received":1.5,"unit":"v_unit","unit_cost":7,"unit_cost_exact":1.5,"units_per_purchase_unit":1.5}]})json"},
        {"PurchaseOrderLine", &domainRoundTrip<PurchaseOrderLine>,
         R"json({"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_id":"v_purchase_order_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"quantity_received":1.5,"unit":"v_unit","unit_cost":7,"unit_cost_exact":1.5,"units_per_purchase_unit":1.5})json"},
        {"CreatePurchaseOrderRequest", &domainRoundTrip<CreatePurchaseOrderRequest>,
         R"json({"expected_at":"2024-05-01T09:30:00.000Z","lines":[{"line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"unit_cost":7,"units_per_purchase_unit":1.5}],"note":"v_note","reference":"v_reference","supplier_id":"v_supplier_id"})json"},
        {"POLineInput", &domainRoundTrip<POLineInput>,
         R"json({"line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"unit_cost":7,"units_per_purchase_unit":1.5})json"},
        {"ReceiveLineInput", &domainRoundTrip<ReceiveLineInput>,
         R"json({"line_cost":7,"line_id":"v_line_id","quantity_received":1.5,"unit_cost":7})json"},
        {"GoodsReceipt", &domainRoundTrip<GoodsReceipt>,
         R"json({"branch_id":"v_branch_id","id":"v_id","is_return":true,"lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_line_id":"v_purchase_order_line_id","quantity":1.5,"unit_cost":7,"unit_cost_exact":1.5}],"note":"v_note","purchase_order_id":"v_purchase_order_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","received_by_name":"v_received_by_name","reference":"v_reference","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name"})json"},
        {"GoodsReceiptLine", &domainRoundTrip<GoodsReceiptLine>,
         R"json({"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_line_id":"v_purchase_order_line_id","quantity":1.5,"unit_cost":7,"unit_cost_exact":1.5})json"},
        {"ReorderSuggestion", &domainRoundTrip<ReorderSuggestion>,
         R"json({"lines":[{"ingredient_name":"v_ingredient_name","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","suggested_qty":1.5,"unit":"v_unit"}],"supplier_id":"v_supplier_id","supplier_name":"v_supplier_name"})json"},
        {"ReorderLine", &domainRoundTrip<ReorderLine>,
         R"json({"ingredient_name":"v_ingredient_name","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","suggested_qty":1.5,"unit":"v_unit"})json"},
        {"Stocktake", &domainRoundTrip<Stocktake>,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7})json"},
        {"StocktakeFull", &domainRoundTrip<StocktakeFull>,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7,"items":[{"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"}],"variance_threshold_pct":1.5})json"},
        {"StocktakeItem", &domainRoundTrip<StocktakeItem>,
         R"json({"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"})json"},
        {"VarianceReport", &domainRoundTrip<VarianceReport>,
         R"json({"net_variance_value":7,"rows":[{"book_qty":1.5,"category_name":"v_category_name","counted_qty":1.5,"ingredient_name":"v_ingredient_name","is_flagged":true,"opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason","variance_value":7}],"stocktake_id":"v_stocktake_id","total_overage_value":7,"total_shrinkage_value":7,"unknown_cost_count":7,"variance_threshold_pct":1.5})json"},
        {"VarianceRow", &domainRoundTrip<VarianceRow>,
         R"json({"book_qty":1.5,"category_name":"v_category_name","counted_qty":1.5,"ingredient_name":"v_ingredient_name","is_flagged":true,"opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason","variance_value":7})json"},
        {"CreateStocktakeRequest", &domainRoundTrip<CreateStocktakeRequest>,
         R"json({"category_id":"v_category_id","note":"v_note","org_ingredient_ids":["v_org_ingredient_ids"]})json"},
        {"ItemCountInput", &domainRoundTrip<ItemCountInput>,
         R"json({"counted_qty":1.5,"note":"v_note","org_ingredient_id":"v_org_ingredient_id","variance_reason":"v_variance_reason"})json"},
        {"AcceptTransferRequest", &domainRoundTrip<AcceptTransferRequest>,
         R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}]})json"},
        {"UpdateTransferRequest", &domainRoundTrip<UpdateTransferRequest>,
         R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note"})json"},
        {"CloseTransferRequest", &domainRoundTrip<CloseTransferRequest>,
         R"json({"note":"v_note"})json"},
        {"ReceiveTransferRequest", &domainRoundTrip<ReceiveTransferRequest>,
         R"json({"lines":[{"line_id":"v_line_id","note":"v_note","qty_received":1.5}],"note":"v_note"})json"},
        {"UpdateInventorySettingsRequest", &domainRoundTrip<UpdateInventorySettingsRequest>,
         R"json({"stocktake_variance_threshold_pct":1.5})json"},
        {"ReceivePurchaseOrderRequest", &domainRoundTrip<ReceivePurchaseOrderRequest>,
         R"json({"lines":[{"line_cost":7,"line_id":"v_line_id","quantity_received":1.5,"unit_cost":7}]})json"},
        {"UpsertItemsRequest", &domainRoundTrip<UpsertItemsRequest>,
         R"json({"items":[{"counted_qty":1.5,"note":"v_note","org_ingredient_id":"v_org_ingredient_id","variance_reason":"v_variance_reason"}]})json"},
    };
}

// Builds one row per client operation. Each lambda captures nothing and gets the API object as a
// const reference through the alias below, so a row holds no connection or state and the call
// happens only when the lambda is invoked. Inside, the call goes through api.inventory(),
// api.purchasing() or api.stocktakes(), and failureOf turns the outcome into the lambda's return
// value. Rows do not depend on one another: updating "id/ 1" needs no earlier create, because the
// reply text is part of the row.
std::vector<DomainRequestCase> stockRequestCases()
{
    using A = const DashboardApi &;
    // Fields are positional: name, call, method, encoded path, query pairs, expected body, sample
    // reply. Swapping two neighbouring strings would still compile, so keep the order exactly. An
    // empty brace pair means no query, and nullptr in the sixth place means no body. Path
    // arguments have the form "org_id/ 1" on purpose: the slash must come out as %2F and the space
    // as %20, giving org_id%2F%201. A slash left as it is would split the id into two path
    // segments and address another route.
    return {
        {"list_catalog",
         [](A api) { return failureOf(api.inventory().listCatalog(QStringLiteral("org_id/ 1"))); },
         "GET",
         "/inventory/orgs/org_id%2F%201/catalog",
         {},
         nullptr,
         R"json([{"category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"created_at":"2024-05-01T09:30:00.000Z","density_g_per_ml":1.5,"description":"v_description","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","unit":"v_unit","updated_at":"2024-05-01T09:30:00.000Z","yield_pct":1.5}])json"},
        {"create_catalog_item",
         [](A api) {
             // The body comes first and the path id after it, which is the argument order of the
             // calls here that take both. The request JSON stands twice in this row, once as input
             // to requestOf and once as the expected body, so a key added to
             // CreateCatalogItemRequest has to be added in both places as well as in the model
             // table. The reply is a full OrgIngredient, which adds keys the caller does not send,
             // such as id, org_id, is_active and the two timestamps.
             return failureOf(api.inventory().createCatalogItem(
                 requestOf<CreateCatalogItemRequest>(
                     R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json"),
                 QStringLiteral("org_id/ 1")));
         },
         "POST",
         "/inventory/orgs/org_id%2F%201/catalog",
         {},
         R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json",
         R"json({"category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"created_at":"2024-05-01T09:30:00.000Z","density_g_per_ml":1.5,"description":"v_description","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","unit":"v_unit","updated_at":"2024-05-01T09:30:00.000Z","yield_pct":1.5})json"},
        {"update_catalog_item",
         [](A api) {
             // The item id is passed before the organisation id, although the path places them the
             // other way round. Both are plain strings, so the compiler cannot notice a swap; the
             // differing prefixes can. Exchanged arguments would give
             // /inventory/orgs/id%2F%201/catalog/org_id%2F%201, which does not match the expected
             // path. The body has the same keys as the create request plus is_active, so that flag
             // can be sent on an update but not on a create.
             return failureOf(api.inventory().updateCatalogItem(
                 requestOf<UpdateCatalogItemRequest>(
                     R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","is_active":true,"name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json"),
                 QStringLiteral("id/ 1"), QStringLiteral("org_id/ 1")));
         },
         "PATCH",
         "/inventory/orgs/org_id%2F%201/catalog/id%2F%201",
         {},
         R"json({"category_id":"v_category_id","cost_per_unit":1.5,"density_g_per_ml":1.5,"description":"v_description","is_active":true,"name":"v_name","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","unit":"v_unit","yield_pct":1.5})json",
         R"json({"category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"created_at":"2024-05-01T09:30:00.000Z","density_g_per_ml":1.5,"description":"v_description","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","pack_size":1.5,"pack_unit":"v_pack_unit","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","unit":"v_unit","updated_at":"2024-05-01T09:30:00.000Z","yield_pct":1.5})json"},
        {"list_ingredient_categories",
         [](A api) {
             // Shares its path with the create case that follows, so only GET against POST tells
             // the two operations apart. The reply is a JSON array with a single
             // IngredientCategory, while create and update reply with the bare object. Keep the
             // square brackets when copying a reply from one of those rows into a list row, or the
             // reply no longer has the shape of a list.
             return failureOf(
                 api.inventory().listIngredientCategories(QStringLiteral("org_id/ 1")));
         },
         "GET",
         "/inventory/orgs/org_id%2F%201/categories",
         {},
         nullptr,
         R"json([{"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_count":7,"is_packaging":true,"name":"v_name","org_id":"v_org_id","slug":"v_slug","sort_order":7,"updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"create_ingredient_category",
         [](A api) {
             // The caller supplies the slug here, next to the name, the packaging flag and the
             // sort order. The reply repeats these four and adds created_at, id, ingredient_count,
             // org_id and updated_at. The organisation is given only through the path argument and
             // is not a key of the body, so the expected body must stay free of org_id.
             return failureOf(api.inventory().createIngredientCategory(
                 requestOf<CreateIngredientCategoryRequest>(
                     R"json({"is_packaging":true,"name":"v_name","slug":"v_slug","sort_order":7})json"),
                 QStringLiteral("org_id/ 1")));
         },
         "POST",
         "/inventory/orgs/org_id%2F%201/categories",
         {},
         R"json({"is_packaging":true,"name":"v_name","slug":"v_slug","sort_order":7})json",
         R"json({"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_count":7,"is_packaging":true,"name":"v_name","org_id":"v_org_id","slug":"v_slug","sort_order":7,"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"update_ingredient_category",
         [](A api) {
             // The update body has no slug, unlike the create body, yet the reply still contains
             // one. A slug added to UpdateIngredientCategoryRequest would therefore change what is
             // sent and call for an edit to this row's expected body. As with catalog items, the
             // category id goes in before the organisation id, and the expected path reverses
             // them: orgs/org_id%2F%201 first, then categories/id%2F%201.
             return failureOf(api.inventory().updateIngredientCategory(
                 requestOf<UpdateIngredientCategoryRequest>(
                     R"json({"is_packaging":true,"name":"v_name","sort_order":7})json"),
                 QStringLiteral("id/ 1"), QStringLiteral("org_id/ 1")));
         },
         "PATCH",
         "/inventory/orgs/org_id%2F%201/categories/id%2F%201",
         {},
         R"json({"is_packaging":true,"name":"v_name","sort_order":7})json",
         R"json({"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_count":7,"is_packaging":true,"name":"v_name","org_id":"v_org_id","slug":"v_slug","sort_order":7,"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"delete_ingredient_category",
         [](A api) {
             // Three strings in a row, of which two end up in the path and the last in the query.
             // The query value "v reassign_to" contains a space that stays a space in the expected
             // pair, so query pairs are written here in plain text, while the path is written in
             // its encoded form. The delete carries no body, which is why the replacement category
             // travels as a query parameter. The last field is nullptr because this operation has
             // no sample reply.
             return failureOf(api.inventory().deleteIngredientCategory(
                 QStringLiteral("id/ 1"), QStringLiteral("org_id/ 1"),
                 QStringLiteral("v reassign_to")));
         },
         "DELETE",
         "/inventory/orgs/org_id%2F%201/categories/id%2F%201",
         {{"reassign_to", "v reassign_to"}},
         nullptr,
         nullptr},
        {"get_inventory_settings",
         [](A api) {
             // Reads settings that exist once per organisation, so the path ends in settings with
             // no further id and the reply is an object, not an array. The value 1.5 shows that
             // the threshold may be fractional: a percentage kept as an integer would lose the
             // half.
             return failureOf(api.inventory().getInventorySettings(QStringLiteral("org_id/ 1")));
         },
         "GET",
         "/inventory/orgs/org_id%2F%201/settings",
         {},
         nullptr,
         R"json({"stocktake_variance_threshold_pct":1.5})json"},
        {"update_inventory_settings",
         [](A api) {
             // PUT on the same path that the previous case reads with GET. Request, expected body
             // and reply are the same text in this row, because UpdateInventorySettingsRequest and
             // OrgInventorySettings have the same single key at present. They are still two types,
             // and a field added to only one of them makes the three strings differ. When that
             // happens, change the first two together for the request and the last one for the
             // reply.
             return failureOf(api.inventory().updateInventorySettings(
                 requestOf<UpdateInventorySettingsRequest>(
                     R"json({"stocktake_variance_threshold_pct":1.5})json"),
                 QStringLiteral("org_id/ 1")));
         },
         "PUT",
         "/inventory/orgs/org_id%2F%201/settings",
         {},
         R"json({"stocktake_variance_threshold_pct":1.5})json",
         R"json({"stocktake_variance_threshold_pct":1.5})json"},
        {"list_branch_stock",
         [](A api) {
             // From here on, several operations are scoped to a branch, and their path begins with
             // /inventory/branches and not with /inventory/orgs. The call names no organisation at
             // all. The reply is a list of BranchStockRow objects that identify the ingredient by
             // org_ingredient_id; that same id is the second path argument of setParLevels in the
             // next case.
             return failureOf(api.inventory().listBranchStock(QStringLiteral("branch_id/ 1")));
         },
         "GET",
         "/inventory/branches/branch_id%2F%201/stock",
         {},
         nullptr,
         R"json([{"below_par":true,"branch_id":"v_branch_id","category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"description":"v_description","has_activity":true,"ingredient_name":"v_ingredient_name","last_counted_at":"2024-05-01T09:30:00.000Z","last_movement_at":"2024-05-01T09:30:00.000Z","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","par_max":1.5,"par_min":1.5,"unit":"v_unit"}])json"},
        {"set_par_levels",
         [](A api) {
             // Two path ids follow the body, and here their order is the same as in the path:
             // branch first, then ingredient. The trailing par segment is a fixed part of the
             // route and comes after the encoded ingredient id. Only par_max and par_min are sent,
             // but the reply is the whole BranchStockRow with on_hand, below_par and the rest, so
             // a caller can replace its row without listing the stock again.
             return failureOf(api.inventory().setParLevels(
                 requestOf<SetParRequest>(R"json({"par_max":1.5,"par_min":1.5})json"),
                 QStringLiteral("branch_id/ 1"), QStringLiteral("org_ingredient_id/ 1")));
         },
         "PUT",
         "/inventory/branches/branch_id%2F%201/stock/org_ingredient_id%2F%201/par",
         {},
         R"json({"par_max":1.5,"par_min":1.5})json",
         R"json({"below_par":true,"branch_id":"v_branch_id","category_id":"v_category_id","category_name":"v_category_name","category_slug":"v_category_slug","cost_per_unit":1.5,"description":"v_description","has_activity":true,"ingredient_name":"v_ingredient_name","last_counted_at":"2024-05-01T09:30:00.000Z","last_movement_at":"2024-05-01T09:30:00.000Z","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","par_max":1.5,"par_min":1.5,"unit":"v_unit"})json"},
        {"list_movements",
         [](A api) {
             // The call passes a branch and an ingredient filter, yet the expected query has a
             // second pair, per_page with the value 50. That pair comes from the client and not
             // from this lambda, so a changed page size in the client must be matched here. The
             // order counts too: the filter is expected first and per_page after it. Note the two
             // forms of placeholder: "branch_id/ 1" goes into the path, "v org_ingredient_id" into
             // the query.
             return failureOf(api.inventory().listMovements(QStringLiteral("branch_id/ 1"),
                                                            QStringLiteral("v org_ingredient_id")));
         },
         "GET",
         "/inventory/branches/branch_id%2F%201/movements",
         {{"org_ingredient_id", "v org_ingredient_id"}, {"per_page", "50"}},
         nullptr,
         R"json([{"approved_by_name":"v_approved_by_name","balance_after":1.5,"below_zero":true,"branch_id":"v_branch_id","branch_name":"v_branch_name","branch_stock_id":"v_branch_stock_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","created_by_name":"v_created_by_name","device_id":"v_device_id","device_name":"v_device_name","id":"v_id","ingredient_name":"v_ingredient_name","movement_type":"v_movement_type","note":"v_note","occurred_at":"2024-05-01T09:30:00.000Z","order_display_number":"v_order_display_number","order_id":"v_order_id","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason","received_at":"2024-05-01T09:30:00.000Z","refund_id":"v_refund_id","source_id":"v_source_id","source_type":"v_source_type","till_id":"v_till_id","unit":"v_unit","unit_cost":7,"waste_quantity":1.5,"waste_size_label":"v_waste_size_label","waste_source":"v_waste_source","waste_subject_kind":"v_waste_subject_kind","waste_subject_name":"v_waste_subject_name","waste_unit":"v_waste_unit","waste_value_minor":7}])json"},
        {"list_waste",
         [](A api) {
             // The numbers are wrapped in qint64 so that the arguments have the 64-bit type and
             // not the int of a bare literal. In the expected query they are decimal text, so
             // qint64(7) appears as "7", with limit before offset. Waste entries have no model of
             // their own for reading: the reply is a list of StockMovement objects, whose waste_
             // keys hold the details, so a change to that model reaches this row, list_movements
             // and create_waste.
             return failureOf(
                 api.inventory().listWaste(QStringLiteral("branch_id/ 1"), qint64(7), qint64(7)));
         },
         "GET",
         "/inventory/branches/branch_id%2F%201/waste",
         {{"limit", "7"}, {"offset", "7"}},
         nullptr,
         R"json([{"approved_by_name":"v_approved_by_name","balance_after":1.5,"below_zero":true,"branch_id":"v_branch_id","branch_name":"v_branch_name","branch_stock_id":"v_branch_stock_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","created_by_name":"v_created_by_name","device_id":"v_device_id","device_name":"v_device_name","id":"v_id","ingredient_name":"v_ingredient_name","movement_type":"v_movement_type","note":"v_note","occurred_at":"2024-05-01T09:30:00.000Z","order_display_number":"v_order_display_number","order_id":"v_order_id","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason","received_at":"2024-05-01T09:30:00.000Z","refund_id":"v_refund_id","source_id":"v_source_id","source_type":"v_source_type","till_id":"v_till_id","unit":"v_unit","unit_cost":7,"waste_quantity":1.5,"waste_size_label":"v_waste_size_label","waste_source":"v_waste_source","waste_subject_kind":"v_waste_subject_kind","waste_subject_name":"v_waste_subject_name","waste_unit":"v_waste_unit","waste_value_minor":7}])json"},
        {"create_waste",
         [](A api) {
             // What is sent and what comes back are different types. The request has just the
             // ingredient, the quantity, a reason and a note, whereas the reply is a single
             // StockMovement with the resulting balance_after and the waste_ keys. The branch is
             // taken from the path and is not repeated in the body. The path equals that of the
             // list case before it, so the POST method is what marks this as a create.
             return failureOf(api.inventory().createWaste(
                 requestOf<CreateWasteRequest>(
                     R"json({"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason"})json"),
                 QStringLiteral("branch_id/ 1")));
         },
         "POST",
         "/inventory/branches/branch_id%2F%201/waste",
         {},
         R"json({"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason"})json",
         R"json({"approved_by_name":"v_approved_by_name","balance_after":1.5,"below_zero":true,"branch_id":"v_branch_id","branch_name":"v_branch_name","branch_stock_id":"v_branch_stock_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","created_by_name":"v_created_by_name","device_id":"v_device_id","device_name":"v_device_name","id":"v_id","ingredient_name":"v_ingredient_name","movement_type":"v_movement_type","note":"v_note","occurred_at":"2024-05-01T09:30:00.000Z","order_display_number":"v_order_display_number","order_id":"v_order_id","org_ingredient_id":"v_org_ingredient_id","quantity":1.5,"reason":"v_reason","received_at":"2024-05-01T09:30:00.000Z","refund_id":"v_refund_id","source_id":"v_source_id","source_type":"v_source_type","till_id":"v_till_id","unit":"v_unit","unit_cost":7,"waste_quantity":1.5,"waste_size_label":"v_waste_size_label","waste_source":"v_waste_source","waste_subject_kind":"v_waste_subject_kind","waste_subject_name":"v_waste_subject_name","waste_unit":"v_waste_unit","waste_value_minor":7})json"},
        {"list_transfers",
         [](A api) {
             // The query is expected in the order direction, status, limit, offset, the order in
             // which the call takes them after the branch id. This is not alphabetical: a client
             // that sorted its keys would send direction, limit, offset, status and fail to match
             // the listed order. The two text filters have distinct values, "v direction" and "v
             // status", so an exchange between them shows up at once.
             return failureOf(api.inventory().listTransfers(
                 QStringLiteral("branch_id/ 1"), QStringLiteral("v direction"),
                 QStringLiteral("v status"), qint64(7), qint64(7)));
         },
         "GET",
         "/inventory/branches/branch_id%2F%201/transfers",
         {{"direction", "v direction"}, {"status", "v status"}, {"limit", "7"}, {"offset", "7"}},
         nullptr,
         R"json([{"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"}])json"},
        {"create_transfer",
         [](A api) {
             // The one call in this table whose path has no id. Both branches are keys of the
             // body, so the path is the fixed text /inventory/transfers and no encoding is
             // involved. The boolean key named request is part of the body next to the two branch
             // ids, the note and the lines. Each line names an ingredient and a quantity, while
             // the lines in the reply have qty_sent, qty_received and an id of their own, which
             // receiving refers to later.
             return failureOf(api.inventory().createTransfer(requestOf<CreateTransferRequest>(
                 R"json({"destination_branch_id":"v_destination_branch_id","lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note","request":true,"source_branch_id":"v_source_branch_id"})json")));
         },
         "POST",
         "/inventory/transfers",
         {},
         R"json({"destination_branch_id":"v_destination_branch_id","lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note","request":true,"source_branch_id":"v_source_branch_id"})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"update_transfer",
         [](A api) {
             // Once a transfer exists it is addressed by its own id alone, without a branch or an
             // organisation in the path. The body can change only the lines and the note, since
             // UpdateTransferRequest has no keys for the two branches. Its lines have the same
             // form as on creation, with org_ingredient_id and quantity; they do not carry the
             // line ids found in the reply.
             return failureOf(api.inventory().updateTransfer(
                 requestOf<UpdateTransferRequest>(
                     R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/inventory/transfers/id%2F%201",
         {},
         R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}],"note":"v_note"})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"accept_transfer",
         [](A api) {
             // Each step in the life of a transfer is a POST to the transfer's path plus a verb,
             // here accept. The body repeats the lines with quantities, in the same
             // TransferLineInput form that create and update use. A note is possible on each line
             // but not on the request as a whole, so the expected body has no outer note key,
             // unlike the update body just before.
             return failureOf(api.inventory().acceptTransfer(
                 requestOf<AcceptTransferRequest>(
                     R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}]})json"),
                 QStringLiteral("id/ 1")));
         },
         "POST",
         "/inventory/transfers/id%2F%201/accept",
         {},
         R"json({"lines":[{"note":"v_note","org_ingredient_id":"v_org_ingredient_id","quantity":1.5}]})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"decline_transfer",
         [](A api) {
             // Uses CloseTransferRequest, whose only key is the note. The cancel case that follows
             // sends the same type with the same content to the same transfer id, so the last path
             // segment, decline against cancel, is the only thing in the request that separates
             // them. Check that segment first when copying one row to make the other.
             return failureOf(api.inventory().declineTransfer(
                 requestOf<CloseTransferRequest>(R"json({"note":"v_note"})json"),
                 QStringLiteral("id/ 1")));
         },
         "POST",
         "/inventory/transfers/id%2F%201/decline",
         {},
         R"json({"note":"v_note"})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"cancel_stock_transfer",
         [](A api) {
             // Counterpart of the decline case, with the same body type and the same reply shape.
             // If the client method were to post to the decline route by mistake, the method and
             // the body would still match, and only the expected path ending in cancel would
             // reveal it. The reply's status remains "requested" because it is a fixed sample
             // shared by the transfer rows; it does not model the state a cancelled transfer would
             // have.
             return failureOf(api.inventory().cancelStockTransfer(
                 requestOf<CloseTransferRequest>(R"json({"note":"v_note"})json"),
                 QStringLiteral("id/ 1")));
         },
         "POST",
         "/inventory/transfers/id%2F%201/cancel",
         {},
         R"json({"note":"v_note"})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"dispatch_transfer",
         [](A api) { return failureOf(api.inventory().dispatchTransfer(QStringLiteral("id/ 1"))); },
         "POST",
         "/inventory/transfers/id%2F%201/dispatch",
         {},
         nullptr,
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"receive_transfer",
         [](A api) {
             // Received quantities are reported against line_id, the id of a line within the
             // transfer, and not against org_ingredient_id as in create, update and accept. The
             // key is qty_received rather than quantity. Notes occur at two levels, one per line
             // and one for the whole receipt, so both have to be in the expected body. The
             // dispatch case before this one is different again: it takes only the transfer id,
             // and its body field is nullptr.
             return failureOf(api.inventory().receiveTransfer(
                 requestOf<ReceiveTransferRequest>(
                     R"json({"lines":[{"line_id":"v_line_id","note":"v_note","qty_received":1.5}],"note":"v_note"})json"),
                 QStringLiteral("id/ 1")));
         },
         "POST",
         "/inventory/transfers/id%2F%201/receive",
         {},
         R"json({"lines":[{"line_id":"v_line_id","note":"v_note","qty_received":1.5}],"note":"v_note"})json",
         R"json({"cancelled":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"created":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"destination_branch_id":"v_destination_branch_id","destination_branch_name":"v_destination_branch_name","destination_kind":"branch","dispatched":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"id":"v_id","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"unit":"v_unit","unit_cost":1.5}],"note":"v_note","org_id":"v_org_id","received":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"reference":"v_reference","requested":{"at":"2024-05-01T09:30:00.000Z","by":"v_by","by_name":"v_by_name"},"source_branch_id":"v_source_branch_id","source_branch_name":"v_source_branch_name","source_kind":"branch","status":"requested"})json"},
        {"transfer_differences",
         [](A api) {
             // The organisation id stands between the two times in the argument list, so the call
             // reads from, org_id, to, while the path takes the middle argument and the query the
             // outer two. sampleTime() has to be the moment that prints as
             // 2024-05-01T09:30:00.000Z, with three digits of milliseconds and a Z. A time written
             // without the milliseconds, as 2024-05-01T09:30:00Z, names the same instant but is a
             // different string and would not equal the expected pair.
             return failureOf(api.inventory().transferDifferences(
                 sampleTime(), QStringLiteral("org_id/ 1"), sampleTime()));
         },
         "GET",
         "/inventory/orgs/org_id%2F%201/transfer-differences",
         {{"from", "2024-05-01T09:30:00.000Z"}, {"to", "2024-05-01T09:30:00.000Z"}},
         nullptr,
         R"json([{"destination_branch_name":"v_destination_branch_name","difference":1.5,"ingredient_name":"v_ingredient_name","note":"v_note","org_ingredient_id":"v_org_ingredient_id","qty_received":1.5,"qty_sent":1.5,"received_at":"2024-05-01T09:30:00.000Z","reference":"v_reference","source_branch_name":"v_source_branch_name","transfer_id":"v_transfer_id","unit":"v_unit","unit_cost":1.5,"value_difference":7}])json"},
        {"transfer_locations",
         [](A api) {
             // Returns a short list of places with an id, a kind and a name. The kind is the
             // neutral text "v_kind" here, whereas source_kind and destination_kind in the
             // transfer replies are given as "branch". The fixtures therefore treat the two
             // differently, and the value should not be copied from one to the other without
             // looking at how the model reads it.
             return failureOf(api.inventory().transferLocations(QStringLiteral("org_id/ 1")));
         },
         "GET",
         "/inventory/orgs/org_id%2F%201/transfer-locations",
         {},
         nullptr,
         R"json([{"id":"v_id","kind":"v_kind","name":"v_name"}])json"},
        {"replenishment",
         [](A api) {
             // The first argument belongs to the query and the second to the path, the reverse of
             // how list calls such as listMovements take theirs. The placeholders make this
             // visible: "v branch_id" is the query form and "warehouse_id/ 1" the path form. In
             // the other inventory cases a branch id is part of the path, but here the path is
             // rooted at the warehouse and the branch only narrows the result.
             return failureOf(api.inventory().replenishment(QStringLiteral("v branch_id"),
                                                            QStringLiteral("warehouse_id/ 1")));
         },
         "GET",
         "/inventory/warehouses/warehouse_id%2F%201/replenishment",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json([{"available":1.5,"category_name":"v_category_name","in_transit":1.5,"ingredient_name":"v_ingredient_name","need":1.5,"on_hand":1.5,"open_inbound":1.5,"org_ingredient_id":"v_org_ingredient_id","par_max":1.5,"par_min":1.5,"suggested":1.5,"unit":"v_unit","warehouse_on_hand":1.5}])json"},
        {"list_suppliers",
         [](A api) {
             // The purchasing calls begin here, made through api.purchasing() and expected under
             // /purchasing instead of /inventory. Suppliers are listed per organisation, with the
             // same encoding of the id as before: "org_id/ 1" becomes org_id%2F%201. No filter is
             // sent, so the reply may contain inactive suppliers as far as this request is
             // concerned; the is_active key in each object lets the caller tell.
             return failureOf(api.purchasing().listSuppliers(QStringLiteral("org_id/ 1")));
         },
         "GET",
         "/purchasing/orgs/org_id%2F%201/suppliers",
         {},
         nullptr,
         R"json([{"contact_name":"v_contact_name","created_at":"2024-05-01T09:30:00.000Z","email":"v_email","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","phone":"v_phone","updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"create_supplier",
         [](A api) {
             // Four text keys are sent, and the reply adds created_at, id, is_active, org_id and
             // updated_at. A new supplier's active state cannot be chosen by the caller, because
             // CreateSupplierRequest has no is_active key; it appears first in the reply and can
             // be sent through the update case below. The request text must stay equal to the
             // expected body in this row.
             return failureOf(api.purchasing().createSupplier(
                 requestOf<CreateSupplierRequest>(
                     R"json({"contact_name":"v_contact_name","email":"v_email","name":"v_name","phone":"v_phone"})json"),
                 QStringLiteral("org_id/ 1")));
         },
         "POST",
         "/purchasing/orgs/org_id%2F%201/suppliers",
         {},
         R"json({"contact_name":"v_contact_name","email":"v_email","name":"v_name","phone":"v_phone"})json",
         R"json({"contact_name":"v_contact_name","created_at":"2024-05-01T09:30:00.000Z","email":"v_email","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","phone":"v_phone","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"update_supplier",
         [](A api) {
             // Creation addresses the supplier list under the organisation, but an existing
             // supplier is reached directly at /purchasing/suppliers with its own id. The call
             // therefore takes one id after the body, where updateCatalogItem takes two. The
             // delete case below uses the same path without a body and, like the category delete,
             // has nullptr for its reply.
             return failureOf(api.purchasing().updateSupplier(
                 requestOf<UpdateSupplierRequest>(
                     R"json({"contact_name":"v_contact_name","email":"v_email","is_active":true,"name":"v_name","phone":"v_phone"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/purchasing/suppliers/id%2F%201",
         {},
         R"json({"contact_name":"v_contact_name","email":"v_email","is_active":true,"name":"v_name","phone":"v_phone"})json",
         R"json({"contact_name":"v_contact_name","created_at":"2024-05-01T09:30:00.000Z","email":"v_email","id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","phone":"v_phone","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"delete_supplier",
         [](A api) { return failureOf(api.purchasing().deleteSupplier(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/purchasing/suppliers/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"list_purchase_orders",
         [](A api) {
             // Orders of one branch, narrowed by a status that is sent as a query pair. The filter
             // text is "v status" with a space, while the status inside the reply is "v_status"
             // with an underscore, so the two cannot be mixed up when a comparison fails. The
             // reply holds PurchaseOrder objects, which have no lines; a caller that needs them
             // has to fetch the single order through getPurchaseOrder.
             return failureOf(api.purchasing().listPurchaseOrders(QStringLiteral("branch_id/ 1"),
                                                                  QStringLiteral("v status")));
         },
         "GET",
         "/purchasing/branches/branch_id%2F%201/orders",
         {{"status", "v status"}},
         nullptr,
         R"json([{"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"list_org_purchase_orders",
         [](A api) {
             // The time comes first in the call although it is the query part, and the
             // organisation id that builds the path comes second. Its query key is
             // expected_before, which is not the name of a field in the reply; the order itself
             // has expected_at. The time is printed in the same millisecond form as in the
             // transfer-differences case, so both rows depend on what sampleTime() returns.
             return failureOf(
                 api.purchasing().listOrgPurchaseOrders(sampleTime(), QStringLiteral("org_id/ 1")));
         },
         "GET",
         "/purchasing/orgs/org_id%2F%201/orders",
         {{"expected_before", "2024-05-01T09:30:00.000Z"}},
         nullptr,
         R"json([{"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"create_purchase_order",
         [](A api) {
             // The body nests one order line, so this row covers a list of objects inside a
             // request as well as a time written as JSON text. Costs such as line_cost and
             // unit_cost are whole numbers, 7, while quantity_ordered and units_per_purchase_unit
             // may be fractional, 1.5. The reply is a PurchaseOrderFull: its lines add keys that
             // the input lacks, among them id, quantity_received and unit_cost_exact, so request
             // lines and reply lines are not interchangeable.
             return failureOf(api.purchasing().createPurchaseOrder(
                 requestOf<CreatePurchaseOrderRequest>(
                     R"json({"expected_at":"2024-05-01T09:30:00.000Z","lines":[{"line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"unit_cost":7,"units_per_purchase_unit":1.5}],"note":"v_note","reference":"v_reference","supplier_id":"v_supplier_id"})json"),
                 QStringLiteral("branch_id/ 1")));
         },
         "POST",
         "/purchasing/branches/branch_id%2F%201/orders",
         {},
         R"json({"expected_at":"2024-05-01T09:30:00.000Z","lines":[{"line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"unit_cost":7,"units_per_purchase_unit":1.5}],"note":"v_note","reference":"v_reference","supplier_id":"v_supplier_id"})json",
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_id":"v_purchase_order_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"quantity_received":1.5,"unit":"v_unit","unit_cost":7,"unit_cost_exact":1.5,"units_per_purchase_unit":1.5}]})json"},
        {"get_purchase_order",
         [](A api) {
             // Reads one order by its id alone; the branch that was needed to create it is no
             // longer part of the path. The reply is the full form with lines, the same text as in
             // the create and receive cases. A key added to PurchaseOrderLine therefore has to be
             // entered in these three replies, in the PurchaseOrderFull row of the model table and
             // in the row for the line itself.
             return failureOf(api.purchasing().getPurchaseOrder(QStringLiteral("id/ 1")));
         },
         "GET",
         "/purchasing/orders/id%2F%201",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_id":"v_purchase_order_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"quantity_received":1.5,"unit":"v_unit","unit_cost":7,"unit_cost_exact":1.5,"units_per_purchase_unit":1.5}]})json"},
        {"submit_purchase_order",
         [](A api) {
             // Submitting is a bare state change: a POST with an id in the path, no query and
             // nullptr for the body, so the client must not attach even an empty JSON object. The
             // reply is the short PurchaseOrder without lines, unlike get, create and receive. A
             // caller that shows the lines has to keep the ones it already holds or read the order
             // again.
             return failureOf(api.purchasing().submitPurchaseOrder(QStringLiteral("id/ 1")));
         },
         "POST",
         "/purchasing/orders/id%2F%201/submit",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"cancel_purchase_order",
         [](A api) {
             // Same form as submit, with cancel as the last segment. Transfers and purchase orders
             // differ at this point: cancelling a transfer sends a CloseTransferRequest with a
             // note, but cancelling an order takes no request object, so there is nowhere to give
             // a reason. Do not copy the body from the transfer row, since the expected body here
             // is nullptr.
             return failureOf(api.purchasing().cancelPurchaseOrder(QStringLiteral("id/ 1")));
         },
         "POST",
         "/purchasing/orders/id%2F%201/cancel",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"receive_purchase_order",
         [](A api) {
             // Each received line refers to the order line by line_id and states the quantity
             // together with the costs, so a price can be given again at delivery. Costs are whole
             // numbers and the quantity is fractional, as on creation. The reply is the full
             // purchase order, not a receipt: GoodsReceipt objects are obtained by the separate
             // list_po_receipts case that follows, where is_return and purchase_order_line_id are
             // found.
             return failureOf(api.purchasing().receivePurchaseOrder(
                 requestOf<ReceivePurchaseOrderRequest>(
                     R"json({"lines":[{"line_cost":7,"line_id":"v_line_id","quantity_received":1.5,"unit_cost":7}]})json"),
                 QStringLiteral("id/ 1")));
         },
         "POST",
         "/purchasing/orders/id%2F%201/receive",
         {},
         R"json({"lines":[{"line_cost":7,"line_id":"v_line_id","quantity_received":1.5,"unit_cost":7}]})json",
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","expected_at":"2024-05-01T09:30:00.000Z","id":"v_id","note":"v_note","org_id":"v_org_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","reference":"v_reference","status":"v_status","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name","updated_at":"2024-05-01T09:30:00.000Z","lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_id":"v_purchase_order_id","purchase_unit":"v_purchase_unit","quantity_ordered":1.5,"quantity_received":1.5,"unit":"v_unit","unit_cost":7,"unit_cost_exact":1.5,"units_per_purchase_unit":1.5}]})json"},
        {"list_po_receipts",
         [](A api) { return failureOf(api.purchasing().listPoReceipts(QStringLiteral("id/ 1"))); },
         "GET",
         "/purchasing/orders/id%2F%201/receipts",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","id":"v_id","is_return":true,"lines":[{"id":"v_id","ingredient_name":"v_ingredient_name","line_cost":7,"org_ingredient_id":"v_org_ingredient_id","purchase_order_line_id":"v_purchase_order_line_id","quantity":1.5,"unit_cost":7,"unit_cost_exact":1.5}],"note":"v_note","purchase_order_id":"v_purchase_order_id","received_at":"2024-05-01T09:30:00.000Z","received_by":"v_received_by","received_by_name":"v_received_by_name","reference":"v_reference","supplier_id":"v_supplier_id","supplier_name":"v_supplier_name"}])json"},
        {"reorder_suggestions",
         [](A api) {
             // Suggestions come grouped: the outer array has one entry per supplier, and each
             // entry holds its own lines with the ingredient, the stock on hand and the suggested
             // quantity. The reply sample keeps one element at both levels so that the nested
             // ReorderLine is read too. The request is a plain GET for a branch and sends no
             // filter.
             return failureOf(api.purchasing().reorderSuggestions(QStringLiteral("branch_id/ 1")));
         },
         "GET",
         "/purchasing/branches/branch_id%2F%201/reorder-suggestions",
         {},
         nullptr,
         R"json([{"lines":[{"ingredient_name":"v_ingredient_name","on_hand":1.5,"org_ingredient_id":"v_org_ingredient_id","suggested_qty":1.5,"unit":"v_unit"}],"supplier_id":"v_supplier_id","supplier_name":"v_supplier_name"}])json"},
        {"list_stocktakes",
         [](A api) {
             // Stocktake calls go through api.stocktakes() and have /stocktakes as their root. The
             // list has no segment after the branch id, so the encoded id is the end of the path.
             // The entries are of the short Stocktake form with the counters counted_items and
             // total_items but without the items. The key scope is an object here, {"ar":"x"}, and
             // not text, so it has to be read and written as nested JSON.
             return failureOf(api.stocktakes().listStocktakes(QStringLiteral("branch_id/ 1")));
         },
         "GET",
         "/stocktakes/branches/branch_id%2F%201",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7}])json"},
        {"create_stocktake",
         [](A api) {
             // What is to be counted can be described by a category and by a list of ingredient
             // ids, which is an array of plain strings and not of objects as in the transfer and
             // order requests. The same path as in the list case is used with POST. The reply is
             // already the full form with items and variance_threshold_pct, so a client can begin
             // counting without a second request to getStocktake.
             return failureOf(api.stocktakes().createStocktake(
                 requestOf<CreateStocktakeRequest>(
                     R"json({"category_id":"v_category_id","note":"v_note","org_ingredient_ids":["v_org_ingredient_ids"]})json"),
                 QStringLiteral("branch_id/ 1")));
         },
         "POST",
         "/stocktakes/branches/branch_id%2F%201",
         {},
         R"json({"category_id":"v_category_id","note":"v_note","org_ingredient_ids":["v_org_ingredient_ids"]})json",
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7,"items":[{"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"}],"variance_threshold_pct":1.5})json"},
        {"get_stocktake",
         [](A api) { return failureOf(api.stocktakes().getStocktake(QStringLiteral("id/ 1"))); },
         "GET",
         "/stocktakes/id%2F%201",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7,"items":[{"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"}],"variance_threshold_pct":1.5})json"},
        {"upsert_items",
         [](A api) {
             // The counts are wrapped in an object under the key items; a bare array would not
             // match the expected body. An entry is tied to its row by org_ingredient_id and not
             // by the id of the stocktake item. Book and opening quantities are not part of the
             // input, and they appear only in the reply. The whole StocktakeFull comes back rather
             // than just the entries sent, so the caller can replace everything it shows.
             return failureOf(api.stocktakes().upsertItems(
                 requestOf<UpsertItemsRequest>(
                     R"json({"items":[{"counted_qty":1.5,"note":"v_note","org_ingredient_id":"v_org_ingredient_id","variance_reason":"v_variance_reason"}]})json"),
                 QStringLiteral("id/ 1")));
         },
         "PUT",
         "/stocktakes/id%2F%201/items",
         {},
         R"json({"items":[{"counted_qty":1.5,"note":"v_note","org_ingredient_id":"v_org_ingredient_id","variance_reason":"v_variance_reason"}]})json",
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7,"items":[{"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"}],"variance_threshold_pct":1.5})json"},
        {"finalize_stocktake",
         [](A api) {
             // Finalizing sends no body, since the counts have been stored before through
             // upsertItems. It replies with the full form including the items, whereas the cancel
             // case after it replies with the short Stocktake, so the two reply texts are not
             // interchangeable even though the requests differ only in their last segment. The
             // values inside, such as "v_status" and finalized_at, are fixed samples and say
             // nothing about the state that a real call would leave behind.
             return failureOf(api.stocktakes().finalizeStocktake(QStringLiteral("id/ 1")));
         },
         "POST",
         "/stocktakes/id%2F%201/finalize",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7,"items":[{"book_qty":1.5,"category_id":"v_category_id","category_name":"v_category_name","counted_by":"v_counted_by","counted_qty":1.5,"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","ingredient_name":"v_ingredient_name","is_new":true,"note":"v_note","opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","stocktake_id":"v_stocktake_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason"}],"variance_threshold_pct":1.5})json"},
        {"cancel_stocktake",
         [](A api) { return failureOf(api.stocktakes().cancelStocktake(QStringLiteral("id/ 1"))); },
         "POST",
         "/stocktakes/id%2F%201/cancel",
         {},
         nullptr,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","counted_items":7,"created_at":"2024-05-01T09:30:00.000Z","finalized_at":"2024-05-01T09:30:00.000Z","finalized_by":"v_finalized_by","id":"v_id","note":"v_note","org_id":"v_org_id","scope":{"ar":"x"},"started_at":"2024-05-01T09:30:00.000Z","started_by":"v_started_by","started_by_name":"v_started_by_name","status":"v_status","total_items":7})json"},
        {"variance_report",
         [](A api) { return failureOf(api.stocktakes().varianceReport(QStringLiteral("id/ 1"))); },
         "GET",
         "/stocktakes/id%2F%201/variance-report",
         {},
         nullptr,
         R"json({"net_variance_value":7,"rows":[{"book_qty":1.5,"category_name":"v_category_name","counted_qty":1.5,"ingredient_name":"v_ingredient_name","is_flagged":true,"opening_qty":1.5,"org_ingredient_id":"v_org_ingredient_id","unit":"v_unit","unit_cost":7,"variance":1.5,"variance_reason":"v_variance_reason","variance_value":7}],"stocktake_id":"v_stocktake_id","total_overage_value":7,"total_shrinkage_value":7,"unknown_cost_count":7,"variance_threshold_pct":1.5})json"},
    };
}

} // namespace velto::api::testing
