// Margin watch, repricing and decisions.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class InsightsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
