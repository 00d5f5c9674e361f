// Stock transfers between branches and warehouses, and warehouse replenishment.
#pragma once

#include "api/client/branches.h"
#include "api/client/enum.h"
#include "api/client/model.h"

namespace velto::api {

// The amount sent is a plain number, but the amount received can be empty. With qtySent at 10, an
// empty qtyReceived means no figure is given, whereas 0 means that none of the 10 arrived.
struct StockTransferLine
{
    QString id;
    QString ingredientName;
    std::optional<QString> note;
    QString orgIngredientId;
    std::optional<double> qtyReceived;
    double qtySent = 0;
    QString unit;
    std::optional<double> unitCost;
    VELTO_API_MODEL(StockTransferLine)
};

struct TransferStamp
{
    ApiDateTime at;
    QString by;
    QString byName;
    VELTO_API_MODEL(TransferStamp)
};

// Passes itself to OpenEnum as the template argument and lists its words in kValues, which are
// spelled as on the wire.
struct TransferStatus : OpenEnum<TransferStatus>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[]
        = {"requested", "draft", "dispatched", "received", "cancelled"};
};

struct StockTransfer
{
    // Only the created stamp is a plain member; the other four are optional. Check a stamp before
    // reading its time or person.
    std::optional<TransferStamp> cancelled;
    TransferStamp created;
    QString destinationBranchId;
    QString destinationBranchName;
    BranchKind destinationKind;
    std::optional<TransferStamp> dispatched;
    QString id;
    QList<StockTransferLine> lines;
    std::optional<QString> note;
    QString orgId;
    std::optional<TransferStamp> received;
    QString reference;
    std::optional<TransferStamp> requested;
    QString sourceBranchId;
    QString sourceBranchName;
    BranchKind sourceKind;
    TransferStatus status;
    VELTO_API_MODEL(StockTransfer)
};

// Unlike a transfer line, a row here has a plain qtyReceived and receivedAt, so it has no way to
// express goods not yet received.
struct TransferDifferenceRow
{
    QString destinationBranchName;
    // A stored member, not a calculation: changing qtySent or qtyReceived on a row leaves it as it
    // was.
    double difference = 0;
    QString ingredientName;
    std::optional<QString> note;
    QString orgIngredientId;
    double qtyReceived = 0;
    double qtySent = 0;
    ApiDateTime receivedAt;
    QString reference;
    QString sourceBranchName;
    QString transferId;
    QString unit;
    std::optional<double> unitCost;
    // Optional like unitCost, so a total over rows has to decide how to treat those without a
    // value.
    std::optional<Piastres> valueDifference;
    VELTO_API_MODEL(TransferDifferenceRow)
};

struct TransferLocation
{
    QString id;
    QString kind;
    QString name;
    VELTO_API_MODEL(TransferLocation)
};

// The stock figures and the suggestion are independent members, and nothing here keeps them in
// step with one another.
struct ReplenishmentRow
{
    double available = 0;
    QString categoryName;
    double inTransit = 0;
    QString ingredientName;
    double need = 0;
    double onHand = 0;
    double openInbound = 0;
    QString orgIngredientId;
    std::optional<double> parMax;
    // Plain here though optional in BranchStockRow, while parMax is optional in both.
    double parMin = 0;
    double suggested = 0;
    QString unit;
    double warehouseOnHand = 0;
    VELTO_API_MODEL(ReplenishmentRow)
};

struct TransferLineInput
{
    std::optional<QString> note;
    QString orgIngredientId;
    double quantity = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TransferLineInput)
};

struct CreateTransferRequest
{
    QString destinationBranchId;
    QList<TransferLineInput> lines;
    std::optional<QString> note;
    // Off unless the caller turns it on.
    bool request = false;
    QString sourceBranchId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateTransferRequest)
};

struct ReceiveTransferLine
{
    // Names the line and not the ingredient, so two lines with the same ingredient stay distinct.
    QString lineId;
    std::optional<QString> note;
    double qtyReceived = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReceiveTransferLine)
};

// Has no explicitNulls because it has no optional member; each of its lines carries its own.
struct AcceptTransferRequest
{
    QList<TransferLineInput> lines;
    VELTO_API_MODEL(AcceptTransferRequest)
};

struct UpdateTransferRequest
{
    // A plain list cannot tell "not given" from "no lines", so fill it even when only the note
    // changes.
    QList<TransferLineInput> lines;
    std::optional<QString> note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateTransferRequest)
};

struct CloseTransferRequest
{
    std::optional<QString> note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CloseTransferRequest)
};

struct ReceiveTransferRequest
{
    QList<ReceiveTransferLine> lines;
    std::optional<QString> note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReceiveTransferRequest)
};

} // namespace velto::api
