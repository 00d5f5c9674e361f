// Orders: the paged list with its summary, one order in full, the period export and voiding.
// Money keys are piastres. Every selling model with a key that may be null holds the explicit
// nulls its writer sends; the answers read here leave them empty.
#pragma once

#include "api/client/authz.h"
#include "api/client/call.h"
#include "api/client/name_translations_codec.h"
#include "api/client/stock_deductions.h"

namespace velto::api {

// One payment of an order; an absent "is_cash" counts as not cash.
struct PaymentLeg
{
    Piastres amount;
    std::optional<bool> isCash;
    QString method; // the payment method's key, as in an order's "payment_method"
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PaymentLeg)
};

struct Order
{
    std::optional<Piastres> amountTendered;
    QString branchId;
    std::optional<Piastres> changeGiven;
    ApiDateTime createdAt;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<QString> deliveryChannel; // "in_mall" or "outside" for a delivery order
    Piastres deliveryFee;
    std::optional<double> deliveryLat;
    std::optional<double> deliveryLng;
    std::optional<QString> deliveryOrderId;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    Piastres discountAmount;
    std::optional<QString> discountAppliedBy;
    std::optional<QString> discountAppliedByName;
    std::optional<QString> discountApprovalId;
    std::optional<QString> discountApprovedByName;
    std::optional<QString> discountId;
    std::optional<QString> discountKind; // "preset", "manual_amount" or "manual_percent"
    std::optional<qint64> discountPercentBps;
    std::optional<double> discountRate;
    std::optional<QString> discountType;
    qint64 discountValue = 0;
    std::optional<QString> displayNumber; // shown in place of the order number
    QString id;
    std::optional<QString> idempotencyKey;
    std::optional<QString> loyaltyCustomerId;
    std::optional<QString> loyaltyMemberName;
    std::optional<QString> notes;
    std::optional<QString> openTicketId;
    qint64 orderNumber = 0;
    std::optional<QString> orderRef; // the printed reference, shown in place of the number
    QString orderType;               // "dine_in" or "delivery"
    QList<PaymentLeg> paymentLegs;
    QString paymentMethod;
    std::optional<Piastres>
        priceExpectedTotal; // what the service expected of an order priced offline
    std::optional<bool> priceFlagged;
    std::optional<Piastres> serviceChargeAmount;
    std::optional<double> serviceChargeRateApplied;
    std::optional<bool> serviceChargeTaxableApplied;
    std::optional<Piastres> serviceChargeWaivedAmount;
    std::optional<ApiDateTime> serviceChargeWaivedAt;
    std::optional<QString> serviceChargeWaivedBy;
    std::optional<QString> serviceChargeWaivedByName;
    QString shiftId;
    std::optional<QString> startedBy;
    std::optional<QString> startedByName;
    QString status; // "completed", "voided" or "refunded"
    Piastres subtotal;
    Piastres taxAmount;
    std::optional<bool> taxInclusive;
    std::optional<double> taxRateApplied; // a fraction: 0.14 for 14 %
    QString tellerId;
    QString tellerName;
    QString tillId;
    std::optional<QString> timezone;
    std::optional<Piastres> tipAmount;
    std::optional<QString> tipPaymentMethod;
    Piastres totalAmount;
    std::optional<QString> verification;
    std::optional<QString> voidNote;
    std::optional<QString> voidReason;
    std::optional<ApiDateTime> voidedAt;
    std::optional<QString> voidedBy;
    std::optional<QString> waiterId;
    std::optional<QString> waiterName;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Order)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(Order)
};

// Figures over every order that matches the filters, not only one page.
struct OrderSummary
{
    qint64 completed = 0; // neither voided nor refunded
    std::optional<Piastres> deliveryFees;
    std::optional<qint64> deliveryOrders;
    std::optional<Piastres> deliveryRevenue;
    Piastres discounts;
    std::optional<Piastres> inMallFees;
    std::optional<qint64> inMallOrders;
    std::optional<Piastres> inMallRevenue;
    std::optional<qint64> lineItems; // units on the completed orders' lines
    std::optional<Piastres> outsideFees;
    std::optional<qint64> outsideOrders;
    std::optional<Piastres> outsideRevenue;
    Piastres revenue;
    Piastres tips;
    qint64 voided = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderSummary)
};

struct PaginatedOrders
{
    QList<Order> data;
    qint64 page = 0;
    qint64 perPage = 0;
    OrderSummary summary;
    qint64 total = 0;
    qint64 totalPages = 0;
    VELTO_API_MODEL(PaginatedOrders)
};

struct VoidOrderRequest
{
    std::optional<ReplayApproval> liveApproval;
    std::optional<QString> note;
    QString reason; // "customer_request", "wrong_order", "quality_issue" or "other"
    std::optional<bool> restoreInventory;
    std::optional<ApiDateTime> voidedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(VoidOrderRequest)
};

// An add-on on an order line.
struct OrderItemAddon
{
    QString addonItemId;
    QString addonName;
    QString id;
    std::optional<Piastres> lineCost;
    Piastres lineTotal;
    NameTranslations nameTranslations;
    QString orderItemId;
    qint64 quantity = 0;
    std::optional<Piastres> staffCompMinor;
    Piastres unitPrice;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderItemAddon)
};

// An option picked on an order line.
struct OrderItemOptional
{
    std::optional<Piastres> cost;
    QString fieldName;
    QString id;
    std::optional<QString> ingredientName;
    std::optional<QString> ingredientUnit;
    NameTranslations nameTranslations;
    std::optional<QString> optionalFieldId;
    QString orderItemId;
    std::optional<QString> orgIngredientId;
    Piastres price;
    std::optional<double> quantityDeducted;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderItemOptional)
};

// One order line: its own keys alphabetically, then "addons" and "optionals".
struct OrderItemFull
{
    std::optional<QString> comboLineId; // a combo part's header line
    std::optional<Piastres> comboShare;
    std::optional<QString> comboSlotId;
    std::optional<QString> comboSlotName;
    std::optional<NameTranslations> comboSlotNameTranslations;
    std::optional<Piastres> comboSurcharge;
    std::optional<Piastres> comboUnitPrice;
    bool costMissing = false;
    std::optional<Piastres> dealMinor;
    DeductionsSnapshot deductionsSnapshot;
    QString id;
    std::optional<bool> isReward;
    QString itemName;
    std::optional<Piastres> lineCost;
    std::optional<QString> lineKind; // "combo" or "combo_part"
    Piastres lineTotal;              // without the add-ons
    std::optional<QString> menuItemId;
    NameTranslations nameTranslations;
    std::optional<QString> notes;
    QString orderId;
    qint64 quantity = 0;
    std::optional<Piastres> rewardCovered;
    std::optional<qint64> rewardUnits;
    std::optional<QString> sizeLabel;
    std::optional<Piastres> staffCompMinor;
    std::optional<QString> staffDrinkId;
    std::optional<Piastres> unitCost;
    Piastres unitPrice;
    QList<OrderItemAddon> addons;
    QList<OrderItemOptional> optionals;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderItemFull)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(OrderItemFull)
};

struct OrderDealLine
{
    Piastres discount;
    QString orderItemId;
    qint64 units = 0;
    VELTO_API_MODEL(OrderDealLine)
};

// A deal applied to an order.
struct OrderDeal
{
    QString dealRuleId;
    Piastres discount;
    std::optional<Piastres> discountServer;
    QString id;
    QList<OrderDealLine> lines;
    QString name;
    JsonObject nameTranslations;
    qint64 times = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderDeal)
};

struct OrderDeliveryInfo
{
    std::optional<QString> addressLine;
    QString channel;
    QString customerPhone;
    std::optional<QString> deliveryNotes;
    std::optional<QString> deliveryRef;
    std::optional<QString> floor;
    std::optional<QString> landmark;
    std::optional<QString> paymentMethodHint;
    std::optional<QString> placeName;
    std::optional<qint64> roadDistanceMeters;
    std::optional<QString> unitNumber;
    std::optional<QString> zoneName;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderDeliveryInfo)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(OrderDeliveryInfo)
};

// An order with its lines: the keys of Order first, then its own, alphabetically.
struct OrderFull : Order
{
    std::optional<QList<OrderDeal>> deals;
    std::optional<OrderDeliveryInfo> delivery;
    QList<OrderItemFull> items;
    std::optional<QString> loyaltyRedemptionRefused;
    std::optional<QList<QString>> warnings;
    VELTO_API_MODEL(OrderFull)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(OrderFull)
};

// One payment of an exported order.
struct OrderPayment
{
    Piastres amount;
    QString id;
    QString method;
    QString orderId;
    std::optional<QString> reference;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(OrderPayment)
};

// One exported order: the keys of Order first, then "items" and "payments".
struct OrderExport : Order
{
    QList<OrderItemFull> items;
    QList<OrderPayment> payments;
    VELTO_API_MODEL(OrderExport)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(OrderExport)
};

struct ExportResponse
{
    QList<OrderExport> data; // empty: nothing to export
    ApiDateTime generatedAt;
    ApiMap<Piastres> ingredientCosts; // an ingredient's cost a unit, by its id
    OrderSummary summary;
    qint64 total = 0;
    VELTO_API_MODEL(ExportResponse)
};

// The filters that the orders list and the export share.
struct OrderFilters
{
    std::optional<QString> branchId;
    std::optional<QString> tillId;
    std::optional<QString> tellerName;
    std::optional<QString> waiterName;
    std::optional<QString> paymentMethod;
    std::optional<QString> status;
    ApiDateTime from;
    ApiDateTime to;
};

// The list's filters: the shared ones and the list's own.
struct OrderListFilters : OrderFilters
{
    std::optional<QString> orderType;
    std::optional<QString> channel;      // with the type "delivery"
    std::optional<QString> excludeItems; // comma-separated menu item ids the summary leaves out
};

class OrdersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Pages of 20, counted from 1.
    [[nodiscard]] QCoro::Task<PaginatedOrders> listOrders(qint64 page,
                                                          OrderListFilters filters) const;
    [[nodiscard]] QCoro::Task<OrderFull> getOrder(QString orderId) const;
    [[nodiscard]] QCoro::Task<Order> voidOrder(QString orderId, VoidOrderRequest request) const;
    [[nodiscard]] QCoro::Task<ExportResponse> exportOrders(OrderFilters filters) const;
};

} // namespace velto::api
