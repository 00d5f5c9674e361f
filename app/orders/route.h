// The orders page's entry in the route table ("/orders") and its prefetch.
#pragma once

#include "shell/area.h"

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::orders {

// When the orders queries run for the scope, warms the first page without filters.
void prefetchOrders(state::DashPrefetcher &prefetcher, const state::Scope &scope);
[[nodiscard]] shell::DashRoute ordersRoute();

} // namespace velto::orders
