/*
 * Copies the service's delivery report into the block's own structure and fills in goods revenue
 * where it is absent.
 */
#include "state/blocks/delivery_report.h"

namespace velto::state {

DeliverySalesReport deliverySalesOf(const api::DeliverySalesReport &report)
{
    DeliverySalesReport out;
    out.avgOrderValue = report.avgOrderValue;
    out.cancelledOrders = report.cancelledOrders;
    out.totalDeliveryFees = report.totalDeliveryFees;
    // Revenue of 10000 with fees of 1500 gives goods revenue of 8500; a value the service sent is
    // kept, even zero.
    out.totalGoodsRevenue
        = report.totalGoodsRevenue.value_or(report.totalRevenue - report.totalDeliveryFees);
    out.totalOrders = report.totalOrders;
    out.totalRevenue = report.totalRevenue;
    // The braces fill DeliveryChannelSales by position, so this order must follow the order of its
    // fields.
    for (const auto &channel : report.channels)
        out.channels.append({channel.avgOrderValue, channel.cancelledOrders, channel.channel,
                             channel.deliveryFees,
                             channel.goodsRevenue.value_or(channel.revenue - channel.deliveryFees),
                             channel.orders, channel.revenue});
    return out;
}

} // namespace velto::state
