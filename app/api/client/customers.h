// Customers: the searchable list, one customer with recent orders and merge history, edits,
// merging a duplicate into the customer that stays, erasing, and a customer's addresses and
// bookings.
#pragma once

#include "api/client/bookings.h"
#include "api/client/call.h"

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
    Piastres totalSpent;           // piastres
    ApiDateTime updatedAt;
    std::optional<qint64> visitsBalance;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Customer)
};

struct CustomerOrder
{
    QString branchId;
    std::optional<QString> branchName;
    ApiDateTime createdAt;
    QString id;
    std::optional<QString> orderRef;
    QString status;
    Piastres totalAmount;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CustomerOrder)
};

struct CustomerDetail
{
    Customer customer;
    QList<QString> mergedFrom; // customers merged into this one
    QList<CustomerOrder> recentOrders;
    std::optional<QString> resolvedFrom; // the id asked for, when it was merged into this one
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CustomerDetail)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(CustomerDetail)
};

struct CustomerAddress
{
    std::optional<QString> addressLine;
    std::optional<QString> branchId;
    QString channel; // "in_mall", "outside", "umbrella" or "pickup"
    ApiDateTime createdAt;
    QString customerId;
    std::optional<QString> deliveryNotes;
    std::optional<QString> deliveryZoneId;
    std::optional<QString> floor;
    QString id;
    std::optional<QString> label;
    std::optional<QString> landmark;
    ApiDateTime lastUsedAt;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<QString> placeName;
    std::optional<QString> unitNumber;
    qint64 useCount = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CustomerAddress)
};

struct CreateCustomerRequest
{
    std::optional<QString> branchId;
    std::optional<QString> id; // chosen by the caller for the new customer
    std::optional<QString> loyaltyCustomerId;
    QString name;
    std::optional<QString> notes;
    std::optional<QString> phone;
    std::optional<QString> source;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateCustomerRequest)
};

// "name", "notes" and "phone" are always sent, an empty text as "".
struct UpdateCustomerRequest
{
    std::optional<QString> locale;
    std::optional<QString> loyaltyCustomerId;
    std::optional<bool> marketingOptOut;
    QString name;
    QString notes;
    QString phone;
    std::optional<bool> unlinkLoyalty;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateCustomerRequest)
};

struct MergeCustomerRequest
{
    QString into; // the customer that stays
    VELTO_API_MODEL(MergeCustomerRequest)
};

struct CustomerListOptions
{
    bool member = false; // loyalty members only: sent as "true", never as "false"
    std::optional<QString> source;
    std::optional<qint64> offset;
};

class CustomersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // q is matched against names and phone numbers.
    [[nodiscard]] QCoro::Task<QList<Customer>>
    listCustomers(std::optional<QString> q, qint64 limit, CustomerListOptions options = {}) const;
    [[nodiscard]] QCoro::Task<CustomerDetail> createCustomer(CreateCustomerRequest request) const;
    [[nodiscard]] QCoro::Task<CustomerDetail> getCustomer(QString id) const;
    [[nodiscard]] QCoro::Task<CustomerDetail> updateCustomer(QString id,
                                                             UpdateCustomerRequest request) const;
    // id goes away into request.into.
    [[nodiscard]] QCoro::Task<CustomerDetail> mergeCustomer(QString id,
                                                            MergeCustomerRequest request) const;
    // The answer is not read.
    [[nodiscard]] QCoro::Task<void> eraseCustomer(QString id) const;
    [[nodiscard]] QCoro::Task<QList<CustomerAddress>> listCustomerAddresses(QString id) const;
    // The first page of the given size.
    [[nodiscard]] QCoro::Task<QList<BookingView>> listCustomerBookings(QString id,
                                                                       qint64 limit) const;
};

} // namespace velto::api
