/*
 * Pairs the members of stock transfers, their lines and stamps, the difference and replenishment
 * rows, and the transfer requests with their JSON keys. The structs nest: a StockTransfer holds
 * StockTransferLine entries, and a TransferStamp for each step that has been recorded. The
 * requests that create, accept and update a transfer share TransferLineInput, whereas receiving
 * uses ReceiveTransferLine, which points at a line by its id. Neither the order of the statuses
 * nor any sum over quantities is handled here.
 */
#include "api/client/inventory_transfers.h"

namespace velto::api {

// Each table stands alone, so a key used by several structs has to be kept alike by hand.
// "qty_received", for instance, occurs in this table, in TransferDifferenceRow and in
// ReceiveTransferLine. The amount of a line is named by its stage, "qty_sent" or "qty_received",
// while TransferLineInput has just one amount and calls it "quantity". Code that turns an existing
// line into an input therefore has to choose which of the two amounts to copy. Note too that "id"
// here names the line, and "org_ingredient_id" the ingredient on it.
VELTO_API_FIELDS(StockTransferLine, field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::note>("note"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::qtyReceived>("qty_received"), field<&M::qtySent>("qty_sent"),
                 field<&M::unit>("unit"), field<&M::unitCost>("unit_cost"))

VELTO_API_FIELDS(TransferStamp, field<&M::at>("at"), field<&M::by>("by"),
                 field<&M::byName>("by_name"))

VELTO_API_FIELDS(StockTransfer, field<&M::cancelled>("cancelled"), field<&M::created>("created"),
                 field<&M::destinationBranchId>("destination_branch_id"),
                 field<&M::destinationBranchName>("destination_branch_name"),
                 field<&M::destinationKind>("destination_kind"),
                 field<&M::dispatched>("dispatched"), field<&M::id>("id"),
                 field<&M::lines>("lines"), field<&M::note>("note"), field<&M::orgId>("org_id"),
                 field<&M::received>("received"), field<&M::reference>("reference"),
                 field<&M::requested>("requested"), field<&M::sourceBranchId>("source_branch_id"),
                 field<&M::sourceBranchName>("source_branch_name"),
                 field<&M::sourceKind>("source_kind"), field<&M::status>("status"))

VELTO_API_FIELDS(TransferDifferenceRow, field<&M::destinationBranchName>("destination_branch_name"),
                 field<&M::difference>("difference"), field<&M::ingredientName>("ingredient_name"),
                 field<&M::note>("note"), field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::qtyReceived>("qty_received"), field<&M::qtySent>("qty_sent"),
                 field<&M::receivedAt>("received_at"), field<&M::reference>("reference"),
                 field<&M::sourceBranchName>("source_branch_name"),
                 field<&M::transferId>("transfer_id"), field<&M::unit>("unit"),
                 field<&M::unitCost>("unit_cost"), field<&M::valueDifference>("value_difference"))

VELTO_API_FIELDS(TransferLocation, field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::name>("name"))

VELTO_API_FIELDS(ReplenishmentRow, field<&M::available>("available"),
                 field<&M::categoryName>("category_name"), field<&M::inTransit>("in_transit"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::need>("need"),
                 field<&M::onHand>("on_hand"), field<&M::openInbound>("open_inbound"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::parMax>("par_max"),
                 field<&M::parMin>("par_min"), field<&M::suggested>("suggested"),
                 field<&M::unit>("unit"), field<&M::warehouseOnHand>("warehouse_on_hand"))

VELTO_API_FIELDS(TransferLineInput, field<&M::note>("note"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::quantity>("quantity"))

VELTO_API_FIELDS(CreateTransferRequest, field<&M::destinationBranchId>("destination_branch_id"),
                 field<&M::lines>("lines"), field<&M::note>("note"), field<&M::request>("request"),
                 field<&M::sourceBranchId>("source_branch_id"))

VELTO_API_FIELDS(ReceiveTransferLine, field<&M::lineId>("line_id"), field<&M::note>("note"),
                 field<&M::qtyReceived>("qty_received"))

VELTO_API_FIELDS(AcceptTransferRequest, field<&M::lines>("lines"))

VELTO_API_FIELDS(UpdateTransferRequest, field<&M::lines>("lines"), field<&M::note>("note"))

VELTO_API_FIELDS(CloseTransferRequest, field<&M::note>("note"))

VELTO_API_FIELDS(ReceiveTransferRequest, field<&M::lines>("lines"), field<&M::note>("note"))

} // namespace velto::api
