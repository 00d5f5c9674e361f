// The delivery sales report as the service answers it, in the fields the delivery channels block
// reads: the home card and the orders page's strip show the same figures.
#pragma once

#include "state/blocks/delivery_channels.h"

#include "api/client/reports_sales.h"

namespace velto::state {

// Goods revenue the report leaves out is its revenue less the delivery fees, in total and per
// channel.
[[nodiscard]] DeliverySalesReport deliverySalesOf(const api::DeliverySalesReport &report);

} // namespace velto::state
