// Customers, their addresses and bookings.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class CustomersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
