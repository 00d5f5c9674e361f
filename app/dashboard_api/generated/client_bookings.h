// Table bookings and their settings.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class BookingsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
