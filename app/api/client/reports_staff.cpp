/*
 * Binds the members of the staff, bundle and till report structs to the JSON keys they travel
 * under, with one table per struct. The tables are data for the shared model code: no request is
 * made and no figure is computed here. Report types nest, so a WaiterStatsReport relies on the
 * WaiterStats table for its rows, and a ComboMix goes through MixSlot to MixPick; a wrong key in
 * an inner table therefore shows up in the report around it. Keys are local to their table, which
 * is why "revenue" or "name" can recur.
 */
#include "api/client/reports_staff.h"

namespace velto::api {

// The compiler checks the member pointer but not the key: renaming a member without its entry
// fails to build, while a mistyped key builds and no longer matches the JSON. A new struct member
// needs an entry here too, since its declaration gives it no key. Keys are the member names in
// snake case, so avgOrderValue pairs with "avg_order_value". The exception is ComboMix::slots_,
// whose key is "slots": Qt by default defines slots as an empty macro, so a member of that name
// would vanish in preprocessing.
VELTO_API_FIELDS(TellerStats, field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::orders>("orders"), field<&M::revenue>("revenue"),
                 field<&M::shifts>("shifts"), field<&M::tellerId>("teller_id"),
                 field<&M::tellerName>("teller_name"), field<&M::voided>("voided"))

VELTO_API_FIELDS(WaiterStats, field<&M::avgItemsPerOrder>("avg_items_per_order"),
                 field<&M::avgOrderValue>("avg_order_value"), field<&M::lineItems>("line_items"),
                 field<&M::orders>("orders"), field<&M::revenue>("revenue"),
                 field<&M::voided>("voided"), field<&M::waiterId>("waiter_id"),
                 field<&M::waiterName>("waiter_name"))

VELTO_API_FIELDS(WaiterStatsReport, field<&M::attributedOrders>("attributed_orders"),
                 field<&M::totalOrders>("total_orders"), field<&M::waiters>("waiters"))

VELTO_API_FIELDS(AddonSalesRow, field<&M::addonItemId>("addon_item_id"),
                 field<&M::addonName>("addon_name"),
                 field<&M::addonNameTranslations>("addon_name_translations"),
                 field<&M::addonType>("addon_type"), field<&M::quantitySold>("quantity_sold"),
                 field<&M::revenue>("revenue"))

VELTO_API_FIELDS(CombinedItemSalesRow, field<&M::itemId>("item_id"),
                 field<&M::itemName>("item_name"),
                 field<&M::itemNameTranslations>("item_name_translations"),
                 field<&M::standaloneQty>("standalone_qty"), field<&M::totalQty>("total_qty"))

VELTO_API_FIELDS(BundlesRow, field<&M::cost>("cost"), field<&M::costMissing>("cost_missing"),
                 field<&M::id>("id"), field<&M::kind>("kind"), field<&M::listValue>("list_value"),
                 field<&M::margin>("margin"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::orders>("orders"),
                 field<&M::revenue>("revenue"), field<&M::saving>("saving"),
                 field<&M::sold>("sold"))

VELTO_API_FIELDS(BundlesTotals, field<&M::cost>("cost"), field<&M::listValue>("list_value"),
                 field<&M::revenue>("revenue"), field<&M::saving>("saving"),
                 field<&M::sold>("sold"))

VELTO_API_FIELDS(BundlesReport, field<&M::from>("from"), field<&M::rows>("rows"),
                 field<&M::to>("to"), field<&M::totals>("totals"))

VELTO_API_FIELDS(MixPick, field<&M::count>("count"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::sizeLabel>("size_label"), field<&M::surchargeTotal>("surcharge_total"))

VELTO_API_FIELDS(MixSlot, field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::picks>("picks"), field<&M::slotId>("slot_id"))

VELTO_API_FIELDS(ComboMix, field<&M::comboId>("combo_id"), field<&M::from>("from"),
                 field<&M::slots_>("slots"), field<&M::to>("to"))

VELTO_API_FIELDS(TillSessionRow, field<&M::branchCode>("branch_code"),
                 field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
                 field<&M::businessDate>("business_date"),
                 field<&M::cashAdjustments>("cash_adjustments"),
                 field<&M::cashDiscrepancy>("cash_discrepancy"), field<&M::cashDrops>("cash_drops"),
                 field<&M::closedAt>("closed_at"),
                 field<&M::closingCashDeclared>("closing_cash_declared"),
                 field<&M::closingCashSystem>("closing_cash_system"),
                 field<&M::netCashPayment>("net_cash_payment"), field<&M::netSales>("net_sales"),
                 field<&M::openedAt>("opened_at"), field<&M::openingCash>("opening_cash"),
                 field<&M::ordersCount>("orders_count"), field<&M::payIns>("pay_ins"),
                 field<&M::payOuts>("pay_outs"), field<&M::status>("status"),
                 field<&M::tellerId>("teller_id"), field<&M::tellerName>("teller_name"),
                 field<&M::tillId>("till_id"))

} // namespace velto::api
