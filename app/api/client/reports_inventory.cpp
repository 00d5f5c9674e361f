/*
 * Ties the members of the inventory row and report structs to their snake_case API keys, one table
 * per struct. The row types used inside a report, ValuationRow and PoLeadTimeRow, have their
 * tables just before the report that lists them. Every member declared in the header has an entry,
 * and a new one needs both its declaration there and a key here.
 */
#include "api/client/reports_inventory.h"

namespace velto::api {

// Current and cheaper supplier fields differ by a single word in both member and key, and several
// share a type, so a crossed pair such as cheaper_cost on currentCost is easy to miss in the long
// lists. Keep the entries in alphabetical order of key, as they stand in these tables: that makes
// it quick to compare a table with its struct and to spot a gap. Shared keys like
// org_ingredient_id and ingredient_name are repeated per table, so a change to such a key has to
// be made in each table that uses it.
VELTO_API_FIELDS(MaterialCostTrendRow, field<&M::baseCost>("base_cost"),
                 field<&M::cheaperCost>("cheaper_cost"),
                 field<&M::cheaperSupplierId>("cheaper_supplier_id"),
                 field<&M::cheaperSupplierName>("cheaper_supplier_name"),
                 field<&M::currentCost>("current_cost"),
                 field<&M::currentSupplierId>("current_supplier_id"),
                 field<&M::currentSupplierName>("current_supplier_name"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::pctIncrease>("pct_increase"), field<&M::streakLength>("streak_length"))

VELTO_API_FIELDS(SupplierSpendRow, field<&M::orders>("orders"),
                 field<&M::supplierId>("supplier_id"), field<&M::supplierName>("supplier_name"),
                 field<&M::totalSpend>("total_spend"))

VELTO_API_FIELDS(ValuationRow, field<&M::costPerUnit>("cost_per_unit"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::onHand>("on_hand"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::unit>("unit"),
                 field<&M::value>("value"))

VELTO_API_FIELDS(InventoryValuationReport, field<&M::items>("items"),
                 field<&M::totalValue>("total_value"),
                 field<&M::unknownCostCount>("unknown_cost_count"))

VELTO_API_FIELDS(LowStockRow, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::ingredientName>("ingredient_name"),
                 field<&M::onHand>("on_hand"), field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::parMax>("par_max"), field<&M::parMin>("par_min"),
                 field<&M::suggestedQty>("suggested_qty"), field<&M::supplierId>("supplier_id"),
                 field<&M::supplierName>("supplier_name"), field<&M::unit>("unit"))

VELTO_API_FIELDS(PoLeadTimeRow, field<&M::avgLeadTimeDays>("avg_lead_time_days"),
                 field<&M::ordersReceived>("orders_received"), field<&M::supplierId>("supplier_id"),
                 field<&M::supplierName>("supplier_name"))

VELTO_API_FIELDS(PoLeadTimeReport, field<&M::bySupplier>("by_supplier"), field<&M::from>("from"),
                 field<&M::overallAvgDays>("overall_avg_days"), field<&M::to>("to"))

VELTO_API_FIELDS(WasteReportRow, field<&M::ingredientName>("ingredient_name"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::reason>("reason"),
                 field<&M::unit>("unit"), field<&M::wasteQty>("waste_qty"),
                 field<&M::wasteValue>("waste_value"))

VELTO_API_FIELDS(ShrinkageRow, field<&M::ingredientName>("ingredient_name"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::reason>("reason"),
                 field<&M::shrinkageQty>("shrinkage_qty"),
                 field<&M::shrinkageValue>("shrinkage_value"), field<&M::unit>("unit"))

VELTO_API_FIELDS(ConsumptionRow, field<&M::consumedQty>("consumed_qty"),
                 field<&M::consumedValue>("consumed_value"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::unit>("unit"))

} // namespace velto::api
