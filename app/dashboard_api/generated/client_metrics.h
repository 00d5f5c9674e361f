// Metrics queries.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class MetricsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
