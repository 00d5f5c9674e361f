// Tills, cash movements and till reports.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class TillsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
