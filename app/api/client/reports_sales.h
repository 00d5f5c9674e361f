// Sales reports of a branch and the branch comparison. Money in minor units.
#pragma once

#include "api/client/model.h"

namespace velto::api {

struct ItemSales
{
    QString itemName;
    JsonObject itemNameTranslations;
    QString menuItemId;
    qint64 quantitySold = 0;
    qint64 revenue = 0;
    VELTO_API_MODEL(ItemSales)
};

struct CategorySales
{
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;
    JsonObject categoryNameTranslations;
    qint64 itemCount = 0;
    QList<ItemSales> items;
    qint64 quantitySold = 0;
    qint64 revenue = 0;
    VELTO_API_MODEL(CategorySales)
};

struct BranchSalesReport
{
    QString branchId;
    QString branchName;
    QList<CategorySales> byCategory;
    std::optional<qint64> cashTips;
    std::optional<ApiDateTime> from;
    std::optional<qint64> grossSales;
    std::optional<qint64> refundedAmount;
    JsonValue revenueByMethod;
    std::optional<qint64> serviceChargeWaivedAmount;
    std::optional<qint64> serviceChargeWaivedCount;
    qint64 subtotal = 0;
    std::optional<ApiDateTime> to;
    QList<ItemSales> topItems;
    std::optional<qint64> totalDeliveryFees;
    qint64 totalDiscount = 0;
    std::optional<qint64> totalLineItems;
    qint64 totalOrders = 0;
    qint64 totalRevenue = 0;
    std::optional<qint64> totalServiceCharge;
    qint64 totalTax = 0;
    std::optional<qint64> totalTips;
    qint64 voidedOrders = 0;
    VELTO_API_MODEL(BranchSalesReport)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(BranchSalesReport)
};

struct TimeseriesPoint
{
    qint64 addons = 0;
    qint64 discount = 0;
    qint64 lineItems = 0;
    qint64 orders = 0;
    ApiPeriod period;
    std::optional<qint64> refunded;
    qint64 revenue = 0;
    JsonValue revenueByMethod;
    qint64 tax = 0;
    qint64 voided = 0;
    VELTO_API_MODEL(TimeseriesPoint)
};

struct PeakDayPoint
{
    qint64 addons = 0;
    double avgOrdersPerDay = 0;
    qint64 avgRevenuePerDay = 0;
    qint64 dayOfWeek = 0;
    qint64 discount = 0;
    qint64 lineItems = 0;
    qint64 orders = 0;
    double ordersPct = 0;
    qint64 revenue = 0;
    double revenuePct = 0;
    qint64 tax = 0;
    qint64 voided = 0;
    VELTO_API_MODEL(PeakDayPoint)
};

struct ChannelBreakdownRow
{
    qint64 avgOrderValue = 0;
    QString channel;
    qint64 orders = 0;
    qint64 revenue = 0;
    VELTO_API_MODEL(ChannelBreakdownRow)
};

struct DeliveryChannelSales
{
    qint64 avgOrderValue = 0;
    qint64 cancelledOrders = 0;
    QString channel;
    qint64 deliveryFees = 0;
    std::optional<qint64> goodsRevenue;
    qint64 orders = 0;
    qint64 revenue = 0;
    VELTO_API_MODEL(DeliveryChannelSales)
};

struct DeliverySalesReport
{
    qint64 avgOrderValue = 0;
    qint64 cancelledOrders = 0;
    QList<DeliveryChannelSales> channels;
    std::optional<ApiDateTime> from;
    std::optional<ApiDateTime> to;
    qint64 totalDeliveryFees = 0;
    std::optional<qint64> totalGoodsRevenue;
    qint64 totalOrders = 0;
    qint64 totalRevenue = 0;
    VELTO_API_MODEL(DeliverySalesReport)
};

struct BranchComparison
{
    qint64 avgOrderValue = 0;
    QString branchId;
    QString branchName;
    std::optional<qint64> cashTips;
    std::optional<qint64> grossSales;
    std::optional<qint64> refundedAmount;
    JsonValue revenueByMethod;
    qint64 totalOrders = 0;
    qint64 totalRevenue = 0;
    std::optional<qint64> totalTips;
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
    qint64 avgRevenuePerDay = 0;
    qint64 discount = 0;
    qint64 hour = 0;
    qint64 lineItems = 0;
    qint64 orders = 0;
    double ordersPct = 0;
    qint64 revenue = 0;
    double revenuePct = 0;
    qint64 tax = 0;
    qint64 voided = 0;
    VELTO_API_MODEL(PeakHourPoint)
};

} // namespace velto::api
