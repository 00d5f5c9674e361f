// Open tickets of the floor.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class OpenTicketsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
