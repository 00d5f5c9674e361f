/*
 * Builds the app's list of areas by calling one factory function from each area's header and
 * appending its result.
 */
#include "velto_dashboard/areas/areas.h"

#include "admin/area.h"
#include "bookings/area.h"
#include "customers/area.h"
#include "floor/area.h"
#include "home/area.h"
#include "inventory/area.h"
#include "menu/area.h"
#include "offers/area.h"
#include "orders/area.h"
#include "reports/area.h"
#include "settings/area.h"
#include "team/area.h"
#include "tills/area.h"

namespace velto::app {

// Nothing is kept between calls: a caller gets its own vector, filled anew from the factories.
std::vector<shell::DashArea> dashAreas()
{
    std::vector<shell::DashArea> areas;
    // The order of these lines is the order of the returned list, so moving one changes the boot
    // order.
    areas.push_back(home::homeArea());
    areas.push_back(orders::ordersArea());
    areas.push_back(tills::tillsArea());
    areas.push_back(customers::customersArea());
    areas.push_back(bookings::bookingsArea());
    areas.push_back(floor::floorArea());
    areas.push_back(menu::menuArea());
    areas.push_back(offers::offersArea());
    areas.push_back(inventory::inventoryArea());
    areas.push_back(reports::reportsArea());
    areas.push_back(team::teamArea());
    areas.push_back(settings::settingsArea());
    areas.push_back(admin::adminArea());
    return areas;
}

} // namespace velto::app
