// Reservations and the floor layout: sections and tables.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class ReservationsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
