// Floor transfers: requests to move a seated party to another table or section, waiting until
// the party is moved or the request dropped.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct TransferView
{
    QString branchId;
    ApiDateTime createdAt;
    std::optional<QString> fromTableId;
    std::optional<QString> fulfilledTableId; // set once fulfilled
    QString id;
    std::optional<QString> note;
    QString occupantId;   // for "open_ticket", the open ticket's id
    QString occupantKind; // "open_ticket"
    std::optional<QString> occupantLabel;
    std::optional<QString> requestedBy;
    std::optional<ApiDateTime> resolvedAt;
    QString status; // "waiting", "fulfilled" or "cancelled"
    std::optional<QString> targetSectionId;
    std::optional<QString> targetTableId;
    ApiDateTime updatedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TransferView)
};

struct TransfersSyncResponse
{
    ApiDateTime serverTime;
    QList<TransferView> transfers; // the waiting ones, oldest first
    VELTO_API_MODEL(TransfersSyncResponse)
};

struct FulfillTransferRequest
{
    QString tableId; // the table the party moves to
    VELTO_API_MODEL(FulfillTransferRequest)
};

class FloorTransfersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Sends no body.
    [[nodiscard]] QCoro::Task<TransferView> cancelTransfer(QString id) const;
    [[nodiscard]] QCoro::Task<TransferView> fulfillTransfer(QString id,
                                                            FulfillTransferRequest request) const;
    [[nodiscard]] QCoro::Task<TransfersSyncResponse> listFloorTransfers(QString branchId) const;
};

} // namespace velto::api
