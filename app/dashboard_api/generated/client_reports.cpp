/*
 * Maps the delivery sales report and its per-channel rows to their JSON keys, and makes the one
 * call that fetches the report for a branch and a period.
 */
#include "dashboard_api/generated/client_reports.h"

namespace velto::api {

// The row and the report name similar figures differently: "revenue" belongs to one channel,
// "total_revenue" to the whole report, while "avg_order_value" is the same key in both.
VELTO_API_FIELDS(DeliveryChannelSales,
                 field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::cancelledOrders>("cancelled_orders"),
                 field<&M::channel>("channel"),
                 field<&M::deliveryFees>("delivery_fees"),
                 field<&M::goodsRevenue>("goods_revenue"),
                 field<&M::orders>("orders"),
                 field<&M::revenue>("revenue"))

VELTO_API_FIELDS(DeliverySalesReport,
                 field<&M::avgOrderValue>("avg_order_value"),
                 field<&M::cancelledOrders>("cancelled_orders"),
                 field<&M::channels>("channels"),
                 field<&M::from>("from"),
                 field<&M::to>("to"),
                 field<&M::totalDeliveryFees>("total_delivery_fees"),
                 field<&M::totalGoodsRevenue>("total_goods_revenue"),
                 field<&M::totalOrders>("total_orders"),
                 field<&M::totalRevenue>("total_revenue"))

QCoro::Task<DeliverySalesReport> ReportsApi::branchDeliverySales(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const
{
    // The branch goes into the path and the period into the query. Neither the order of the two
    // times nor an empty branch id is checked here.
    return call<DeliverySalesReport>(operation("branch_delivery_sales"), {pathSegment(branchId)},
                                     Query().add("from", from).add("to", to));
}

} // namespace velto::api
