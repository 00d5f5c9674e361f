// Transfers between floor tables.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class FloorTransfersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
