// The menu catalogue: items, categories, combos, deals, groups and bases.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class MenuApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
