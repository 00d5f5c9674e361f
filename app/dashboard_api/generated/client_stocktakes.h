// Stocktakes and their variance.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class StocktakesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
