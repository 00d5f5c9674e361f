// Discounts.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

// Adds only ClientApi's constructors, through which DashboardApi::lazy() hands over the transport.
class DiscountsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
