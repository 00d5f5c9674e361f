// Staff: employees, attendance, payroll, roster, schedules and requests.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class StaffApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
