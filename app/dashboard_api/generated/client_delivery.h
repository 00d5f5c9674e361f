// Delivery orders, zones, branch settings and channel overrides.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class DeliveryApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
