// The floor: table history.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class FloorApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
