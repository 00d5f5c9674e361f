// Open tickets: the bills still running at a branch's tables. Money keys are piastres.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// One line of an open ticket.
struct OpenTicketItemView
{
    QString id;
    JsonValue line; // the line as the ticket holds it, kept as it came
    Piastres lineTotal;
    std::optional<QString> menuItemId;
    ApiDateTime roundFiredAt;
    qint64 roundNumber = 0;
    bool voided = false;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OpenTicketItemView)
};

// The running bill of an open ticket.
struct TicketBill
{
    Piastres discountAmount;
    Piastres serviceChargeAmount;
    double serviceChargeRate = 0;
    std::optional<bool> serviceChargeTaxable;
    Piastres subtotal;
    Piastres taxAmount;
    bool taxInclusive = false;
    double taxRate = 0;
    Piastres total;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TicketBill)
};

struct OpenTicketView
{
    std::optional<TicketBill> bill;
    std::optional<QString> bookingId;
    QString branchId;
    std::optional<QString> customerId;
    std::optional<QString> customerName; // the table's label when there is no ticket reference
    std::optional<QString> discountId;
    std::optional<QString> discountType;
    std::optional<double> discountValue;
    std::optional<qint64> guestCount;
    QString id;
    QList<OpenTicketItemView> items;
    std::optional<QString> notes;
    ApiDateTime openedAt;
    QString openedBy;
    std::optional<QString> openedByName;
    std::optional<QString> orderId;
    std::optional<bool> ready;
    std::optional<ApiDateTime> readyAt;
    std::optional<ApiDateTime> settledAt;
    QString status; // live while "open" or "ready"
    Piastres subtotal;
    std::optional<QString> tableId;
    std::optional<QString> ticketRef; // the table's label on the floor
    std::optional<QString> timezone;
    std::optional<QString> voidNote;
    std::optional<QString> voidReason;
    std::optional<ApiDateTime> voidedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OpenTicketView)
};

class OpenTicketsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<OpenTicketView>> listOpenTickets(QString branchId) const;
};

} // namespace velto::api
