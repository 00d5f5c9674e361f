/*
 * Maps floor transfers to their JSON keys and wraps the operations that list, fulfil and cancel
 * them. Fulfilling and cancelling both return the TransferView, so a caller can replace its copy
 * from the reply without listing again.
 */
#include "api/client/floor_transfers.h"

namespace velto::api {

// The target keys hold what was asked for, a table or a section, and fulfilled_table_id where the
// party went, so the two may differ.
VELTO_API_FIELDS(TransferView, field<&M::branchId>("branch_id"), field<&M::createdAt>("created_at"),
                 field<&M::fromTableId>("from_table_id"),
                 field<&M::fulfilledTableId>("fulfilled_table_id"), field<&M::id>("id"),
                 field<&M::note>("note"), field<&M::occupantId>("occupant_id"),
                 field<&M::occupantKind>("occupant_kind"),
                 field<&M::occupantLabel>("occupant_label"), field<&M::requestedBy>("requested_by"),
                 field<&M::resolvedAt>("resolved_at"), field<&M::status>("status"),
                 field<&M::targetSectionId>("target_section_id"),
                 field<&M::targetTableId>("target_table_id"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(TransfersSyncResponse, field<&M::serverTime>("server_time"),
                 field<&M::transfers>("transfers"))

VELTO_API_FIELDS(FulfillTransferRequest, field<&M::tableId>("table_id"))

QCoro::Task<TransferView> FloorTransfersApi::cancelTransfer(QString id) const
{
    return call<TransferView>(operation("cancel_transfer"), {pathSegment(id)});
}

QCoro::Task<TransferView> FloorTransfersApi::fulfillTransfer(QString id,
                                                             FulfillTransferRequest request) const
{
    // Two ids are in play: the path takes the transfer's id, the body the id of the table.
    return call<TransferView>(operation("fulfill_transfer"), {pathSegment(id)}, {},
                              jsonBody(request));
}

QCoro::Task<TransfersSyncResponse> FloorTransfersApi::listFloorTransfers(QString branchId) const
{
    // The reply is an object that holds server_time beside the list, not a bare array.
    return call<TransfersSyncResponse>(operation("list_floor_transfers"), {},
                                       Query().add("branch_id", branchId));
}

} // namespace velto::api
