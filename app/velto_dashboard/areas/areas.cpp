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
    std::vector<shell::DashArea> areas;
    areas.push_back(home::overviewArea(bridge));
    areas.push_back(orders::ordersArea(bridge));
    areas.push_back(tills::tillsArea(bridge));
    areas.push_back(customers::customersArea(bridge));
    areas.push_back(bookings::bookingsArea(bridge));
    areas.push_back(floor::floorArea(bridge));
    areas.push_back(menu::catalogMenuArea(bridge));
    areas.push_back(offers::offersArea(bridge));
    areas.push_back(team::teamArea(bridge));
    return areas;
}

} // namespace velto::app
