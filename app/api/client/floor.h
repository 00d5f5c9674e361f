// The floor: one table's history of sittings over a time window.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct TableSitting
{
    std::optional<ApiDateTime> closedAt;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<qint64> guestCount;
    qint64 minutes = 0;
    QString openTicketId;
    ApiDateTime openedAt;
    std::optional<QString> orderId;
    std::optional<qint64> orderNumber;
    ApiDateTime seatedAt;
    QString status; // "open" or "ready" while live; "settled" or "voided" once closed
    std::optional<QString> ticketRef;
    std::optional<Piastres> totalAmount; // absent while open and for a voided sitting
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TableSitting)
};

struct TableHistory
{
    Piastres averageBillMinor;
    qint64 averageMinutes = 0;
    qint64 covers = 0;
    ApiDateTime from; // the window the service used
    QString label;
    qint64 settledCount = 0;
    QList<TableSitting> sittings; // newest first
    QString tableId;
    ApiDateTime to;
    Piastres totalMinor;
    qint64 turnsPerDayX100 = 0; // settled sittings per day, times 100
    VELTO_API_MODEL(TableHistory)
};

class FloorApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Without "to" the service takes now, without "from" 30 days before "to".
    [[nodiscard]] QCoro::Task<TableHistory>
    tableHistory(QString id, std::optional<ApiDateTime> from = std::nullopt,
                 std::optional<ApiDateTime> to = std::nullopt) const;
};

} // namespace velto::api
