// Orders: lists, details, export and voids.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class OrdersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
