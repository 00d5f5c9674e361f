// Orders: lists, details, export and voids. So far the order models: an order, its payment legs
// and the full order with its lines.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

// One payment of an order; an absent "is_cash" counts as not cash.
struct PaymentLeg
{
    qint64 amount = 0;
    std::optional<bool> isCash;
    QString method;
    VELTO_API_MODEL(PaymentLeg)
};

// Amounts are piastres.
struct Order
{
    std::optional<qint64> amountTendered;
    QString branchId;
    std::optional<qint64> changeGiven;
    ApiDateTime createdAt;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<QString> deliveryChannel; // "in_mall" or "outside" for a delivery order
    qint64 deliveryFee = 0;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    qint64 discountAmount = 0;
    std::optional<QString> discountAppliedBy;
    std::optional<QString> discountAppliedByName;
    std::optional<QString> discountKind;
    std::optional<qint64> discountPercentBps;
    std::optional<QString> discountType;
    qint64 discountValue = 0;
    std::optional<QString> displayNumber;
    QString id;
    qint64 orderNumber = 0;
    std::optional<QString> orderRef;
    QString orderType; // "dine_in", "takeaway" or "delivery"
    QList<PaymentLeg> paymentLegs;
    QString paymentMethod;
    std::optional<qint64> serviceChargeAmount;
    QString shiftId;
    QString status; // "completed" or "voided"
    qint64 subtotal = 0;
    qint64 taxAmount = 0;
    std::optional<bool> taxInclusive;
    std::optional<double> taxRateApplied; // a fraction: 0.14 for 14 %
    QString tellerId;
    QString tellerName;
    QString tillId;
    std::optional<QString> timezone;
    std::optional<qint64> tipAmount;
    std::optional<QString> tipPaymentMethod;
    qint64 totalAmount = 0;
    std::optional<QString> verification;
    std::optional<QString> voidReason;
    std::optional<ApiDateTime> voidedAt;
    std::optional<QString> voidedBy;
    VELTO_API_MODEL(Order)
};

// An add-on on an order line.
struct OrderItemAddon
{
    QString addonItemId;
    QString addonName;
    QString id;
    qint64 lineTotal = 0;
    JsonObject nameTranslations;
    QString orderItemId;
    qint64 quantity = 0;
    qint64 unitPrice = 0;
    VELTO_API_MODEL(OrderItemAddon)
};

// An option picked on an order line.
struct OrderItemOptional
{
    std::optional<qint64> cost;
    QString fieldName;
    QString id;
    std::optional<QString> ingredientName;
    std::optional<QString> ingredientUnit;
    JsonObject nameTranslations;
    std::optional<QString> optionalFieldId;
    QString orderItemId;
    std::optional<QString> orgIngredientId;
    qint64 price = 0;
    std::optional<double> quantityDeducted;
    VELTO_API_MODEL(OrderItemOptional)
};

// One order line: its own keys alphabetically, then "addons" and "optionals".
struct OrderItemFull
{
    bool costMissing = false;
    JsonValue deductionsSnapshot; // held as it came, null included
    QString id;
    QString itemName;
    qint64 lineTotal = 0; // without the add-ons
    std::optional<QString> menuItemId;
    JsonObject nameTranslations;
    QString orderId;
    qint64 quantity = 0;
    std::optional<QString> sizeLabel;
    qint64 unitPrice = 0;
    QList<OrderItemAddon> addons;
    QList<OrderItemOptional> optionals;
    VELTO_API_MODEL(OrderItemFull)
};

// An order with its lines: the keys of Order first, then "items".
struct OrderFull : Order
{
    QList<OrderItemFull> items;
    VELTO_API_MODEL(OrderFull)
};

class OrdersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
