// Kitchen stations, routes and the routing mode.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class KitchenApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
