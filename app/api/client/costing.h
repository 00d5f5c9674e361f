// Costs and margins of add-ons.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct AddonCost
{
    QString addonItemId;
    QString addonType;
    std::optional<Piastres> cost;
    // A default-built object has this false while cost is empty, so the flag says something only
    // once it is filled from an answer.
    bool costMissing = false;
    std::optional<double> marginPct;
    QString name;
    Piastres price;
    VELTO_API_MODEL(AddonCost)
};

class CostingApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<AddonCost>> listAddonCosts(QString orgId) const;
};

} // namespace velto::api
