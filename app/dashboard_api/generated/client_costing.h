// Costs of menu items and add-ons.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class CostingApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
