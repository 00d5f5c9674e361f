// Branch and organisation reports and audits. So far the delivery sales of a branch, which the
// delivery channels block shows.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

// One delivery channel; amounts in minor units.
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

class ReportsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<DeliverySalesReport> branchDeliverySales(QString branchId, ApiDateTime from,
                                                                       ApiDateTime to) const;
};

} // namespace velto::api
