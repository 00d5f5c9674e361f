// Kitchen stations, routes and the routing mode. So far the station record.
#pragma once

#include "dashboard_api/generated/client_branches.h"
#include "dashboard_api/generated/client_call.h"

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
    VELTO_API_MODEL(KitchenStation)
};

class KitchenApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
