// Sales reports of a branch and the branch comparison. Money in minor units.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Holds the figures of the sales reports as plain structs: nothing here adds, averages or checks a
// number, so each total is stored beside its rows as a value of its own. ItemSales rows nest in
// CategorySales and in BranchSalesReport, while DeliverySalesReport and OrgComparisonReport hold
// lists of channel and branch rows. A std::optional figure can be absent, which is not the same as
// zero.
struct ItemSales
{
    QString itemName;
    JsonObject itemNameTranslations;
    QString menuItemId;
    qint64 quantitySold = 0;
    Piastres revenue;
    VELTO_API_MODEL(ItemSales)
};

struct CategorySales
{
    // Id and name can both be empty, so code that groups or labels by category needs a case for a
    // row without them.
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;
    JsonObject categoryNameTranslations;
    // Stored apart from items: filtering or extending that list leaves itemCount, quantitySold and
    // revenue as they were.
    qint64 itemCount = 0;
    QList<ItemSales> items;
    qint64 quantitySold = 0;
    Piastres revenue;
    VELTO_API_MODEL(CategorySales)
};

struct BranchSalesReport
{
    QString branchId;
    QString branchName;
    QList<CategorySales> byCategory;
    // Test an optional amount before reading it: value() on an empty one throws
    // std::bad_optional_access, and value_or() with zero hides the difference between no figure
    // and a figure of zero.
    std::optional<Piastres> cashTips;
    std::optional<ApiDateTime> from;
    std::optional<Piastres> grossSales;
    std::optional<Piastres> refundedAmount;
    JsonValue revenueByMethod;
    std::optional<Piastres> serviceChargeWaivedAmount;
    std::optional<qint64> serviceChargeWaivedCount;
    Piastres subtotal;
    std::optional<ApiDateTime> to;
    QList<ItemSales> topItems;
    std::optional<Piastres> totalDeliveryFees;
    Piastres totalDiscount;
    std::optional<qint64> totalLineItems;
    qint64 totalOrders = 0;
    Piastres totalRevenue;
    std::optional<Piastres> totalServiceCharge;
    Piastres totalTax;
    std::optional<Piastres> totalTips;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(BranchSalesReport)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(BranchSalesReport)
};

struct TimeseriesPoint
{
    qint64 addons = 0;
    Piastres discount;
    qint64 lineItems = 0;
    qint64 orders = 0;
    ApiPeriod period;
    // A plain qint64, unlike the Piastres of refundedAmount in the branch reports, so it must not
    // be subtracted from revenue or formatted as money.
    std::optional<qint64> refunded;
    Piastres revenue;
    JsonValue revenueByMethod;
    Piastres tax;
    qint64 voided = 0;
    VELTO_API_MODEL(TimeseriesPoint)
};

struct PeakDayPoint
{
    qint64 addons = 0;
    // An average count needs the double: 7 orders over 2 days are 3.5, which a qint64 would cut to
    // 3.
    double avgOrdersPerDay = 0;
    Piastres avgRevenuePerDay;
    qint64 dayOfWeek = 0;
    Piastres discount;
    qint64 lineItems = 0;
    qint64 orders = 0;
    double ordersPct = 0;
    Piastres revenue;
    double revenuePct = 0;
    Piastres tax;
    qint64 voided = 0;
    VELTO_API_MODEL(PeakDayPoint)
};

struct ChannelBreakdownRow
{
    Piastres avgOrderValue;
    QString channel;
    qint64 orders = 0;
    Piastres revenue;
    VELTO_API_MODEL(ChannelBreakdownRow)
};

struct DeliveryChannelSales
{
    Piastres avgOrderValue;
    qint64 cancelledOrders = 0;
    QString channel;
    Piastres deliveryFees;
    std::optional<Piastres> goodsRevenue;
    qint64 orders = 0;
    Piastres revenue;
    VELTO_API_MODEL(DeliveryChannelSales)
};

struct DeliverySalesReport
{
    Piastres avgOrderValue;
    qint64 cancelledOrders = 0;
    QList<DeliveryChannelSales> channels;
    std::optional<ApiDateTime> from;
    std::optional<ApiDateTime> to;
    Piastres totalDeliveryFees;
    std::optional<Piastres> totalGoodsRevenue;
    qint64 totalOrders = 0;
    Piastres totalRevenue;
    VELTO_API_MODEL(DeliverySalesReport)
};

struct BranchComparison
{
    Piastres avgOrderValue;
    QString branchId;
    QString branchName;
    std::optional<Piastres> cashTips;
    std::optional<Piastres> grossSales;
    std::optional<Piastres> refundedAmount;
    JsonValue revenueByMethod;
    qint64 totalOrders = 0;
    Piastres totalRevenue;
    std::optional<Piastres> totalTips;
    double voidRatePct = 0;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(BranchComparison)
};

struct OrgComparisonReport
{
    QList<BranchComparison> branches;
    std::optional<ApiDateTime> from;
    QString orgId;
    std::optional<ApiDateTime> to;
    VELTO_API_MODEL(OrgComparisonReport)
};

struct PeakHourPoint
{
    qint64 addons = 0;
    double avgOrdersPerDay = 0;
    Piastres avgRevenuePerDay;
    Piastres discount;
    // Starts at 0, so a default-built point looks the same as a row for hour 0 until it is filled.
    qint64 hour = 0;
    qint64 lineItems = 0;
    qint64 orders = 0;
    double ordersPct = 0;
    Piastres revenue;
    double revenuePct = 0;
    Piastres tax;
    qint64 voided = 0;
    VELTO_API_MODEL(PeakHourPoint)
};

} // namespace velto::api
