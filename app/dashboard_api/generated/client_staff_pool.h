// The staff drinks pool.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class StaffPoolApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
