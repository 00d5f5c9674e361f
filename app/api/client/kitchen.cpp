/*
 * Pairs the kitchen structs with their JSON keys and implements the KitchenApi methods on top of
 * them. Each method makes one call: it names an operation, adds path segments, a query or a JSON
 * body as needed, and hands back the task that call returns. The template argument of call sets
 * the answer type, with void where no answer is read. The object keeps no station or route between
 * calls, so after a change to a route the caller has to list the routes again to see the result.
 */
#include "api/client/kitchen.h"

namespace velto::api {

// Compare the three station tables before adding a key. Creating sends "branch_id" but updating
// does not, so an update cannot move a station to another branch. "name_translations" is in the
// answer only and cannot be set through either request.
VELTO_API_FIELDS(KitchenStation, field<&M::branchId>("branch_id"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::isDefault>("is_default"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"), field<&M::printerBrand>("printer_brand"),
                 field<&M::printerIp>("printer_ip"), field<&M::printerPort>("printer_port"),
                 field<&M::sortOrder>("sort_order"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(CreateStationRequest, field<&M::branchId>("branch_id"),
                 field<&M::isActive>("is_active"), field<&M::isDefault>("is_default"),
                 field<&M::name>("name"), field<&M::printerBrand>("printer_brand"),
                 field<&M::printerIp>("printer_ip"), field<&M::printerPort>("printer_port"),
                 field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(UpdateStationRequest, field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::printerBrand>("printer_brand"), field<&M::printerIp>("printer_ip"),
                 field<&M::printerPort>("printer_port"), field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(CategoryRoute, field<&M::categoryId>("category_id"),
                 field<&M::stationId>("station_id"))

VELTO_API_FIELDS(ItemRoute, field<&M::menuItemId>("menu_item_id"),
                 field<&M::stationId>("station_id"))

VELTO_API_FIELDS(StationRoutes, field<&M::categories>("categories"), field<&M::items>("items"))

VELTO_API_FIELDS(CategoryRouteInput, field<&M::branchId>("branch_id"),
                 field<&M::categoryId>("category_id"), field<&M::stationId>("station_id"))

VELTO_API_FIELDS(ItemRouteInput, field<&M::branchId>("branch_id"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::stationId>("station_id"))

VELTO_API_FIELDS(RoutingModeResponse, field<&M::effective>("effective"), field<&M::mode>("mode"))

VELTO_API_FIELDS(SetRoutingModeRequest, field<&M::branchId>("branch_id"), field<&M::mode>("mode"))

QCoro::Task<KitchenStation> KitchenApi::createStation(CreateStationRequest request) const
{
    // The empty braces fill the path and query positions, which come before the body in the
    // arguments of call. The request is a by-value parameter that ends with this method, so the
    // body is built from it before the task is returned.
    return call<KitchenStation>(operation("create_station"), {}, {}, jsonBody(request));
}

QCoro::Task<void> KitchenApi::deleteCategoryRoute(QString branchId, QString categoryId) const
{
    // A route has no id of its own; the branch and the category together identify it. Both are
    // strings, so the compiler does not notice if a caller swaps them.
    return call<void>(operation("delete_category_route"), {},
                      Query().add("branch_id", branchId).add("category_id", categoryId));
}

QCoro::Task<void> KitchenApi::deleteItemRoute(QString branchId, QString menuItemId) const
{
    return call<void>(operation("delete_item_route"), {},
                      Query().add("branch_id", branchId).add("menu_item_id", menuItemId));
}

QCoro::Task<void> KitchenApi::deleteStation(QString id) const
{
    // The id becomes part of the path, hence pathSegment instead of a query entry.
    return call<void>(operation("delete_station"), {pathSegment(id)});
}

QCoro::Task<RoutingModeResponse> KitchenApi::getRoutingMode(QString branchId) const
{
    return call<RoutingModeResponse>(operation("get_routing_mode"), {},
                                     Query().add("branch_id", branchId));
}

QCoro::Task<StationRoutes> KitchenApi::listRoutes(QString branchId) const
{
    // Fetches both kinds of route in one answer, so the item routes and the category routes they
    // override come from the same reply.
    return call<StationRoutes>(operation("list_routes"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<QList<KitchenStation>> KitchenApi::listStations(QString branchId) const
{
    return call<QList<KitchenStation>>(operation("list_stations"), {},
                                       Query().add("branch_id", branchId));
}

// The station is part of the body along with the branch and category, and the task yields nothing
// to confirm what was stored.
QCoro::Task<void> KitchenApi::putCategoryRoute(CategoryRouteInput request) const
{
    return call<void>(operation("put_category_route"), {}, {}, jsonBody(request));
}

QCoro::Task<void> KitchenApi::putItemRoute(ItemRouteInput request) const
{
    return call<void>(operation("put_item_route"), {}, {}, jsonBody(request));
}

// Unlike setting a route, this returns the resulting mode, so the caller can show the effective
// one without calling getRoutingMode.
QCoro::Task<RoutingModeResponse> KitchenApi::setRoutingMode(SetRoutingModeRequest request) const
{
    return call<RoutingModeResponse>(operation("set_routing_mode"), {}, {}, jsonBody(request));
}

QCoro::Task<KitchenStation> KitchenApi::updateStation(QString id,
                                                      UpdateStationRequest request) const
{
    // Uses path and body together: the id says which station, and the request, which has no id
    // member, says what changes.
    return call<KitchenStation>(operation("update_station"), {pathSegment(id)}, {},
                                jsonBody(request));
}

} // namespace velto::api
