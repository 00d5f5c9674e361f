// Stock, movements, waste, the ingredient catalogue and transfers.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class InventoryApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
