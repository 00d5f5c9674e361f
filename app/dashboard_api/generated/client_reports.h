// Branch and organisation reports and audits.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class ReportsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
