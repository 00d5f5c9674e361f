// Customers, their addresses and bookings. So far the customer record.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

struct Customer
{
    std::optional<qint64> birthDay; // day of the month
    std::optional<qint64> birthMonth;
    ApiDateTime createdAt;
    QString id;
    std::optional<bool> isMember; // a loyalty member
    std::optional<ApiDateTime> lastOrderAt;
    std::optional<QString> locale; // "ar" or "en"
    std::optional<QString> loyaltyCustomerId;
    std::optional<bool> marketingOptOut;
    QString name;
    std::optional<QString> notes;
    qint64 ordersCount = 0;
    std::optional<QString> phone;
    std::optional<qint64> pointsBalance;
    std::optional<QString> source; // where the record came from, as the service names it
    qint64 totalSpent = 0; // piastres
    ApiDateTime updatedAt;
    std::optional<qint64> visitsBalance;
    VELTO_API_MODEL(Customer)
};

class CustomersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
