/*
 * Ties the members of the sales structs to their snake_case API keys, covering item and category
 * sales, the branch report, time series, peak days and hours, channels, delivery and the branch
 * comparison. Tables for the smaller types come before the report they relate to: items and
 * categories before BranchSalesReport, DeliveryChannelSales before DeliverySalesReport,
 * BranchComparison before OrgComparisonReport. BranchSalesReport has a VELTO_API_MEMBERWISE line
 * after its table, which the other types here do not. The tables are independent declarations, and
 * no code in them computes or converts a figure.
 */
#include "api/client/reports_sales.h"

namespace velto::api {

// Similar figures go by different keys from one table to the next, so do not copy entries across
// without checking. The branch report uses total_orders, total_tax and voided_orders, where the
// time series and peak tables use orders, tax and voided. The peak day and peak hour tables match
// except for day_of_week against hour, so a field added to one probably belongs in the other. Keys
// ending in _translations sit beside the plain name: item_name and item_name_translations are two
// separate entries, and one does not stand in for the other.
VELTO_API_FIELDS(ItemSales, field<&M::itemName>("item_name"),
                 field<&M::itemNameTranslations>("item_name_translations"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::quantitySold>("quantity_sold"),
                 field<&M::revenue>("revenue"))

VELTO_API_FIELDS(CategorySales, field<&M::categoryId>("category_id"),
                 field<&M::categoryName>("category_name"),
                 field<&M::categoryNameTranslations>("category_name_translations"),
                 field<&M::itemCount>("item_count"), field<&M::items>("items"),
                 field<&M::quantitySold>("quantity_sold"), field<&M::revenue>("revenue"))

VELTO_API_FIELDS(
    BranchSalesReport, field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
    field<&M::byCategory>("by_category"), field<&M::cashTips>("cash_tips"), field<&M::from>("from"),
    field<&M::grossSales>("gross_sales"), field<&M::refundedAmount>("refunded_amount"),
    field<&M::revenueByMethod>("revenue_by_method"),
    field<&M::serviceChargeWaivedAmount>("service_charge_waived_amount"),
    field<&M::serviceChargeWaivedCount>("service_charge_waived_count"),
    field<&M::subtotal>("subtotal"), field<&M::to>("to"), field<&M::topItems>("top_items"),
    field<&M::totalDeliveryFees>("total_delivery_fees"), field<&M::totalDiscount>("total_discount"),
    field<&M::totalLineItems>("total_line_items"), field<&M::totalOrders>("total_orders"),
    field<&M::totalRevenue>("total_revenue"), field<&M::totalServiceCharge>("total_service_charge"),
    field<&M::totalTax>("total_tax"), field<&M::totalTips>("total_tips"),
    field<&M::voidedOrders>("voided_orders"))
VELTO_API_MEMBERWISE(BranchSalesReport)

VELTO_API_FIELDS(TimeseriesPoint, field<&M::addons>("addons"), field<&M::discount>("discount"),
                 field<&M::lineItems>("line_items"), field<&M::orders>("orders"),
                 field<&M::period>("period"), field<&M::refunded>("refunded"),
                 field<&M::revenue>("revenue"), field<&M::revenueByMethod>("revenue_by_method"),
                 field<&M::tax>("tax"), field<&M::voided>("voided"))

VELTO_API_FIELDS(PeakDayPoint, field<&M::addons>("addons"),
                 field<&M::avgOrdersPerDay>("avg_orders_per_day"),
                 field<&M::avgRevenuePerDay>("avg_revenue_per_day"),
                 field<&M::dayOfWeek>("day_of_week"), field<&M::discount>("discount"),
                 field<&M::lineItems>("line_items"), field<&M::orders>("orders"),
                 field<&M::ordersPct>("orders_pct"), field<&M::revenue>("revenue"),
                 field<&M::revenuePct>("revenue_pct"), field<&M::tax>("tax"),
                 field<&M::voided>("voided"))

VELTO_API_FIELDS(ChannelBreakdownRow, field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::channel>("channel"), field<&M::orders>("orders"),
                 field<&M::revenue>("revenue"))

VELTO_API_FIELDS(DeliveryChannelSales, field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::cancelledOrders>("cancelled_orders"), field<&M::channel>("channel"),
                 field<&M::deliveryFees>("delivery_fees"), field<&M::goodsRevenue>("goods_revenue"),
                 field<&M::orders>("orders"), field<&M::revenue>("revenue"))

VELTO_API_FIELDS(DeliverySalesReport, field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::cancelledOrders>("cancelled_orders"), field<&M::channels>("channels"),
                 field<&M::from>("from"), field<&M::to>("to"),
                 field<&M::totalDeliveryFees>("total_delivery_fees"),
                 field<&M::totalGoodsRevenue>("total_goods_revenue"),
                 field<&M::totalOrders>("total_orders"), field<&M::totalRevenue>("total_revenue"))

VELTO_API_FIELDS(BranchComparison, field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
                 field<&M::cashTips>("cash_tips"), field<&M::grossSales>("gross_sales"),
                 field<&M::refundedAmount>("refunded_amount"),
                 field<&M::revenueByMethod>("revenue_by_method"),
                 field<&M::totalOrders>("total_orders"), field<&M::totalRevenue>("total_revenue"),
                 field<&M::totalTips>("total_tips"), field<&M::voidRatePct>("void_rate_pct"),
                 field<&M::voidedOrders>("voided_orders"))

VELTO_API_FIELDS(OrgComparisonReport, field<&M::branches>("branches"), field<&M::from>("from"),
                 field<&M::orgId>("org_id"), field<&M::to>("to"))

VELTO_API_FIELDS(PeakHourPoint, field<&M::addons>("addons"),
                 field<&M::avgOrdersPerDay>("avg_orders_per_day"),
                 field<&M::avgRevenuePerDay>("avg_revenue_per_day"),
                 field<&M::discount>("discount"), field<&M::hour>("hour"),
                 field<&M::lineItems>("line_items"), field<&M::orders>("orders"),
                 field<&M::ordersPct>("orders_pct"), field<&M::revenue>("revenue"),
                 field<&M::revenuePct>("revenue_pct"), field<&M::tax>("tax"),
                 field<&M::voided>("voided"))

} // namespace velto::api
