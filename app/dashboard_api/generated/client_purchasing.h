// Purchase orders, receipts and suppliers.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

class PurchasingApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
