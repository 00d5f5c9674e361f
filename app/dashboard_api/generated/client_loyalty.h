// The loyalty programme, its members and settings.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class LoyaltyApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
