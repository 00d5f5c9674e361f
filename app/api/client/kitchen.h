// Kitchen set-up of a branch: stations (each with an optional network printer), the routes that
// send a category or a single menu item to a station, and the routing mode.
#pragma once

#include "api/client/branches.h"
#include "api/client/call.h"

namespace velto::api {

struct KitchenStation
{
    QString branchId;
    ApiDateTime createdAt;
    QString id;
    bool isActive = false;
    bool isDefault = false; // the branch's default station
    QString name;
    JsonValue nameTranslations; // any value, kept as it came; the app shows "name"
    QString orgId;
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    qint64 sortOrder = 0;
    ApiDateTime updatedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(KitchenStation)
};

// A station saved without a printer lists the three printer keys in its explicit nulls.
struct CreateStationRequest
{
    QString branchId;
    std::optional<bool> isActive;
    std::optional<bool> isDefault;
    QString name;
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    std::optional<qint64> sortOrder;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateStationRequest)
};

// Only the keys set or listed as explicit nulls are sent.
struct UpdateStationRequest
{
    std::optional<bool> isActive;
    std::optional<bool> isDefault;
    std::optional<QString> name;
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    std::optional<qint64> sortOrder;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateStationRequest)
};

struct CategoryRoute
{
    QString categoryId;
    QString stationId;
    VELTO_API_MODEL(CategoryRoute)
};

struct ItemRoute
{
    QString menuItemId;
    QString stationId;
    VELTO_API_MODEL(ItemRoute)
};

// An item goes to its own route's station, else to its category's; with neither it is
// unassigned.
struct StationRoutes
{
    QList<CategoryRoute> categories;
    QList<ItemRoute> items;
    VELTO_API_MODEL(StationRoutes)
};

struct CategoryRouteInput
{
    QString branchId;
    QString categoryId;
    QString stationId;
    VELTO_API_MODEL(CategoryRouteInput)
};

struct ItemRouteInput
{
    QString branchId;
    QString menuItemId;
    QString stationId;
    VELTO_API_MODEL(ItemRouteInput)
};

// Modes: "kds", "till", "both" or "off".
struct RoutingModeResponse
{
    QString effective;           // the mode in force
    std::optional<QString> mode; // the branch's own choice; none: the service chooses
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RoutingModeResponse)
};

// "mode" listed as an explicit null returns the branch to the service's choice.
struct SetRoutingModeRequest
{
    QString branchId;
    std::optional<QString> mode;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SetRoutingModeRequest)
};

class KitchenApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<KitchenStation> createStation(CreateStationRequest request) const;
    // The answers of the deletes and of setting a route are not read.
    [[nodiscard]] QCoro::Task<void> deleteCategoryRoute(QString branchId, QString categoryId) const;
    [[nodiscard]] QCoro::Task<void> deleteItemRoute(QString branchId, QString menuItemId) const;
    [[nodiscard]] QCoro::Task<void> deleteStation(QString id) const;
    [[nodiscard]] QCoro::Task<RoutingModeResponse> getRoutingMode(QString branchId) const;
    [[nodiscard]] QCoro::Task<StationRoutes> listRoutes(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<KitchenStation>> listStations(QString branchId) const;
    [[nodiscard]] QCoro::Task<void> putCategoryRoute(CategoryRouteInput request) const;
    [[nodiscard]] QCoro::Task<void> putItemRoute(ItemRouteInput request) const;
    [[nodiscard]] QCoro::Task<RoutingModeResponse>
    setRoutingMode(SetRoutingModeRequest request) const;
    [[nodiscard]] QCoro::Task<KitchenStation> updateStation(QString id,
                                                            UpdateStationRequest request) const;
};

} // namespace velto::api
