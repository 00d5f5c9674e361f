#include "velto_dashboard/areas/areas.h"

#include "bookings/area.h"
#include "customers/area.h"
#include "floor/area.h"
#include "home/area.h"
#include "menu/area.h"
#include "offers/area.h"
#include "orders/area.h"
#include "team/area.h"
#include "tills/area.h"

namespace velto::app {

std::vector<shell::DashArea> dashAreas(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    return {
        home::overviewArea(bridge),       orders::ordersArea(bridge),     tills::tillsArea(bridge),
        customers::customersArea(bridge), bookings::bookingsArea(bridge), floor::floorArea(bridge),
        menu::catalogMenuArea(bridge),    offers::offersArea(bridge),     team::teamArea(),
    };
}

} // namespace velto::app
