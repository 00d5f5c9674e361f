/*
 * Defines the provider that hands out the OrdersRulesPort, with no default port behind it.
 */
#include "orders/data/rules.h"

namespace velto::orders {

const platform::Provider<std::shared_ptr<OrdersRulesPort>> ordersRulesProvider
    = platform::Provider<std::shared_ptr<OrdersRulesPort>>::mustOverride("ordersRulesProvider");

} // namespace velto::orders
