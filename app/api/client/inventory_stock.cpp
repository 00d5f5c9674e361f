/*
 * Pairs the members of the branch stock, movement, par and waste structs with their snake_case
 * keys in the JSON exchanged with the service. Two tables describe records about stock, and the
 * other two describe requests that set par levels or record waste. No value is worked out here:
 * the below-par flag, the below-zero flag and the balance after a movement are members like the
 * others. The explicitNulls member of the requests has no entry, because it is not a key itself.
 */
#include "api/client/inventory_stock.h"

namespace velto::api {

// The quoted text is the wire name and the pointer picks the member, so a member can be renamed
// without touching the wire format, while an edit to the quoted text changes it. For example,
// onHand goes by "on_hand". A member added to a struct has no key until it gets an entry in that
// struct's table.
VELTO_API_FIELDS(BranchStockRow, field<&M::belowPar>("below_par"), field<&M::branchId>("branch_id"),
                 field<&M::categoryId>("category_id"), field<&M::categoryName>("category_name"),
                 field<&M::categorySlug>("category_slug"), field<&M::costPerUnit>("cost_per_unit"),
                 field<&M::description>("description"), field<&M::hasActivity>("has_activity"),
                 field<&M::ingredientName>("ingredient_name"),
                 field<&M::lastCountedAt>("last_counted_at"),
                 field<&M::lastMovementAt>("last_movement_at"), field<&M::onHand>("on_hand"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::parMax>("par_max"),
                 field<&M::parMin>("par_min"), field<&M::unit>("unit"))

VELTO_API_FIELDS(
    StockMovement, field<&M::approvedByName>("approved_by_name"),
    field<&M::balanceAfter>("balance_after"), field<&M::belowZero>("below_zero"),
    field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
    field<&M::branchStockId>("branch_stock_id"), field<&M::createdAt>("created_at"),
    field<&M::createdBy>("created_by"), field<&M::createdByName>("created_by_name"),
    field<&M::deviceId>("device_id"), field<&M::deviceName>("device_name"), field<&M::id>("id"),
    field<&M::ingredientName>("ingredient_name"), field<&M::movementType>("movement_type"),
    field<&M::note>("note"), field<&M::occurredAt>("occurred_at"),
    field<&M::orderDisplayNumber>("order_display_number"), field<&M::orderId>("order_id"),
    field<&M::orgIngredientId>("org_ingredient_id"), field<&M::quantity>("quantity"),
    field<&M::reason>("reason"), field<&M::receivedAt>("received_at"),
    field<&M::refundId>("refund_id"), field<&M::sourceId>("source_id"),
    field<&M::sourceType>("source_type"), field<&M::tillId>("till_id"), field<&M::unit>("unit"),
    field<&M::unitCost>("unit_cost"), field<&M::wasteQuantity>("waste_quantity"),
    field<&M::wasteSizeLabel>("waste_size_label"), field<&M::wasteSource>("waste_source"),
    field<&M::wasteSubjectKind>("waste_subject_kind"),
    field<&M::wasteSubjectName>("waste_subject_name"), field<&M::wasteUnit>("waste_unit"),
    field<&M::wasteValueMinor>("waste_value_minor"))

VELTO_API_FIELDS(SetParRequest, field<&M::parMax>("par_max"), field<&M::parMin>("par_min"))

VELTO_API_FIELDS(CreateWasteRequest, field<&M::note>("note"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::quantity>("quantity"),
                 field<&M::reason>("reason"))

} // namespace velto::api
